// The overlay's picker: gestures on a table of cases, what is sent in capture pixels, where the
// label and the bar go, and window lists and sizes that are not what they should be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/picker.h"
#include "core/picker_commands.h"
#include "core/picker_gestures.h"
#include "core/picker_view.h"

namespace nestrel {
namespace {

// A 1000 by 800 window over a desktop of the same size: window A in front of window B, and C
// hanging off the bottom-left corner.
const PickRect A{100, 100, 300, 200};
// Surrounds A completely, so a point in A is in both windows and the order of the list decides.
const PickRect B{50, 50, 600, 500};
// Reaches from -50 to 150 and from 700 to 900, so the part on the screen is 0, 700, 150, 100.
const PickRect C{-50, 700, 200, 200};

// The windows are listed front to back, so their indices 0, 1 and 2 are what hovering and windowAt
// report. Selection and pick are set directly, which lets a case start in the middle of things
// without playing the gestures that lead there.
Picker desktop(std::optional<PickRect> sel = std::nullopt, bool picked = false) {
  Picker p = startPicker(1000, 800, {A, B, C}, 1000, 800);
  p.sel = sel;
  p.picked = picked;
  return p;
}

// Target and grip count for a press alone; moves and releases leave them at their defaults.
struct Step {
  char kind;  // 'd' press, 'm' move, 'u' release
  double x = 0;
  double y = 0;
  PickTarget target = PickTarget::Elsewhere;
  const char* grip = "";
};

// The target is given by the case, not looked up from the point, so these tests do not depend on
// where the layout puts the bar and the grips. hitTest has its own tests.
Step down(double x, double y, PickTarget t = PickTarget::Elsewhere, const char* grip = "") {
  return {'d', x, y, t, grip};
}
Step to(double x, double y) {
  return {'m', x, y};
}
Step up() {
  return {'u'};
}
// The name is passed on as it is, so a case can also send one that no grip has.
Step grip(const char* name, double x, double y) {
  return down(x, y, PickTarget::Grip, name);
}

// Changes the picker it is given and drops what the gesture functions return. Steps may end
// without a release, which is how other tests look at a picker in mid-gesture.
void run(Picker& p, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (s.kind == 'd') press(p, PickPress{{s.x, s.y}, s.target, s.grip});
    if (s.kind == 'm') move(p, {s.x, s.y});
    if (s.kind == 'u') release(p);
  }
}

TEST(Picker, Gestures) {
  // Starts at A's corner but is smaller, so a press at 300, 250 is on a window and beside the
  // selection at once.
  const PickRect box{100, 100, 100, 100};
  // Holds its own picker, so no case sees what an earlier one did.
  struct Case {
    const char* why;
    Picker start;
    std::vector<Step> steps;
    std::optional<PickRect> sel;
    bool picked;
  };
  // The slack of a click is 3 px on each axis, not 3 px of distance: a move by 3 and -3 is 4.2 px
  // long and still a click. Grips move their edges by the distance pulled while the opposite edge
  // stays. The w grip of 100 to 200 pulled by 150 puts the left edge at 250, past the fixed 200,
  // and the two are put in order: 200, 50 wide. The e grip pulled by -98 leaves 2 px, less than
  // the 4 a selection needs, so it is cleared.
  const Case cases[] = {
      {"a click on a window picks the front-most of the windows under it",
       desktop(),
       {down(150, 150), up()},
       A,
       true},
      {"a click where only the window behind is picks that one",
       desktop(),
       {down(60, 60), up()},
       B,
       true},
      {"edges belong to the window", desktop(), {down(400, 300), up()}, A, true},
      {"a drag of 3 px over a window is still a click",
       desktop(),
       {down(150, 150), to(153, 147), up()},
       A,
       true},
      {"a drag of 3 px over empty desktop leaves nothing",
       desktop(),
       {down(900, 40), to(903, 43), up()},
       std::nullopt,
       false},
      {"a window hanging off the screen is picked as far as it is on it",
       desktop(),
       {down(10, 750), up()},
       PickRect{0, 700, 150, 100},
       true},
      {"more than 3 px draws, even over a window",
       desktop(),
       {down(150, 150), to(154, 150), to(250, 220), up()},
       PickRect{150, 150, 100, 70},
       false},
      {"drawing up and left gives the same rectangle",
       desktop(),
       {down(760, 650), to(700, 600), up()},
       PickRect{700, 600, 60, 50},
       false},
      {"once a drag, coming back within 3 px does not make it a click",
       desktop(),
       {down(150, 150), to(200, 200), to(151, 151), up()},
       std::nullopt,
       false},
      {"a selection 3 px high is a change of mind",
       desktop(),
       {down(700, 600), to(760, 603), up()},
       std::nullopt,
       false},
      {"a press outside a selection and a release keep the selection",
       desktop(box),
       {down(900, 700), up()},
       box,
       false},
      {"so does a click with a pixel of jitter",
       desktop(box),
       {down(900, 700), to(902, 701), up()},
       box,
       false},
      {"a click on a window beside a selection keeps the selection",
       desktop(box),
       {down(300, 250), up()},
       box,
       false},
      {"a drag elsewhere draws anew and forgets the pick",
       desktop(A, true),
       {down(600, 500), to(700, 600), up()},
       PickRect{600, 500, 100, 100},
       false},
      {"moving a picked window keeps it picked",
       desktop(A, true),
       {down(200, 200, PickTarget::Hole), to(250, 230), up()},
       PickRect{150, 130, 300, 200},
       true},
      {"pulling a grip of a picked window makes it a drawn region",
       desktop(A, true),
       {grip("e", 400, 200), to(410, 200), up()},
       PickRect{100, 100, 310, 200},
       false},
      {"nw",
       desktop(box),
       {grip("nw", 100, 100), to(90, 80), up()},
       PickRect{90, 80, 110, 120},
       false},
      {"n",
       desktop(box),
       {grip("n", 150, 100), to(170, 120), up()},
       PickRect{100, 120, 100, 80},
       false},
      {"ne",
       desktop(box),
       {grip("ne", 200, 100), to(210, 90), up()},
       PickRect{100, 90, 110, 110},
       false},
      {"e",
       desktop(box),
       {grip("e", 200, 150), to(230, 170), up()},
       PickRect{100, 100, 130, 100},
       false},
      {"se",
       desktop(box),
       {grip("se", 200, 200), to(180, 230), up()},
       PickRect{100, 100, 80, 130},
       false},
      {"s",
       desktop(box),
       {grip("s", 150, 200), to(150, 190), up()},
       PickRect{100, 100, 100, 90},
       false},
      {"sw",
       desktop(box),
       {grip("sw", 100, 200), to(110, 220), up()},
       PickRect{110, 100, 90, 120},
       false},
      {"w",
       desktop(box),
       {grip("w", 100, 150), to(70, 150), up()},
       PickRect{70, 100, 130, 100},
       false},
      {"w pulled 50 px past the right edge flips to the right of it",
       desktop(box),
       {grip("w", 100, 150), to(250, 150), up()},
       PickRect{200, 100, 50, 100},
       false},
      {"n pulled past the bottom edge flips below it",
       desktop(box),
       {grip("n", 150, 100), to(150, 260), up()},
       PickRect{100, 200, 100, 60},
       false},
      {"se pulled past both opposite edges flips both ways",
       desktop(box),
       {grip("se", 200, 200), to(40, 30), up()},
       PickRect{40, 30, 60, 70},
       false},
      {"a grip pulled onto its opposite edge leaves too little: cleared",
       desktop(box),
       {grip("e", 200, 150), to(102, 150), up()},
       std::nullopt,
       false},
      {"a name that is no grip draws instead",
       desktop(box),
       {grip("x", 600, 500), to(700, 600), up()},
       PickRect{600, 500, 100, 100},
       false},
      // Each edge: moves stop with their size, grips and drawing stop at the edge.
      {"moved past the left edge it stops there",
       desktop(box),
       {down(150, 150, PickTarget::Hole), to(-400, 150), up()},
       PickRect{0, 100, 100, 100},
       false},
      {"moved past the top edge it stops there",
       desktop(box),
       {down(150, 150, PickTarget::Hole), to(150, -400), up()},
       PickRect{100, 0, 100, 100},
       false},
      {"moved past the right edge it stops there, as wide as it was",
       desktop(box),
       {down(150, 150, PickTarget::Hole), to(1500, 150), up()},
       PickRect{900, 100, 100, 100},
       false},
      {"moved past the bottom edge it stops there, as high as it was",
       desktop(box),
       {down(150, 150, PickTarget::Hole), to(150, 1500), up()},
       PickRect{100, 700, 100, 100},
       false},
      {"the w grip pulled off the left edge keeps the right edge",
       desktop(box),
       {grip("w", 95, 150), to(-20, 150), up()},
       PickRect{0, 100, 200, 100},
       false},
      {"the n grip pulled off the top edge keeps the bottom edge",
       desktop(box),
       {grip("n", 150, 95), to(150, -20), up()},
       PickRect{100, 0, 100, 200},
       false},
      {"the e grip pulled off the right edge stops there",
       desktop(box),
       {grip("e", 200, 150), to(1200, 150), up()},
       PickRect{100, 100, 900, 100},
       false},
      {"the s grip pulled off the bottom edge stops there",
       desktop(box),
       {grip("s", 150, 200), to(150, 1200), up()},
       PickRect{100, 100, 100, 700},
       false},
      {"drawing off the screen stops at its edges",
       desktop(),
       {down(900, 700), to(1100, 900), up()},
       PickRect{900, 700, 100, 100},
       false},
      {"a press on the bar starts nothing",
       desktop(box),
       {down(150, 150, PickTarget::Bar), to(600, 600), up()},
       box,
       false},
  };
  for (const Case& c : cases) {
    // The table is const and the gestures change the picker, so they work on a copy.
    Picker p = c.start;
    run(p, c.steps);
    EXPECT_EQ(p.sel, c.sel) << c.why;
    EXPECT_EQ(p.picked, c.picked) << c.why;
    // Holds for the press on the bar too, where no drag began. One left behind would make the next
    // plain move pull the selection about.
    EXPECT_FALSE(p.drag) << c.why;
  }
}

TEST(Picker, HoverFollowsThePointerOnlyWhileNothingIsSelected) {
  Picker p = desktop();
  // What move returns says whether something must be repainted, so it is tested along with the
  // hovered index.
  EXPECT_TRUE(move(p, {150, 150}));
  EXPECT_EQ(p.hovered, 0u);
  EXPECT_FALSE(move(p, {160, 160})) << "the same window again repaints nothing";
  // At 60, 60 the pointer is in B but short of A, which starts at 100, so the answer goes from 0
  // to 1.
  EXPECT_TRUE(move(p, {60, 60}));
  EXPECT_EQ(p.hovered, 1u);
  // Leaving every window is a change as well: the old frame has to be wiped.
  EXPECT_TRUE(move(p, {900, 40}));
  EXPECT_EQ(p.hovered, std::nullopt);

  run(p, {down(150, 150), up()});
  EXPECT_EQ(p.hovered, std::nullopt) << "a picked window is not highlighted as well";
  // With a selection standing, B under the pointer is neither highlighted nor a reason to repaint.
  EXPECT_FALSE(move(p, {60, 60}));
  EXPECT_EQ(p.hovered, std::nullopt);
}

TEST(Picker, WindowAtAndClamp) {
  const Picker p = desktop();
  // The corner itself belongs to the window, and A wins over B because it comes first.
  EXPECT_EQ(windowAt(p, {100, 100}), 0u);
  EXPECT_EQ(windowAt(p, {50, 50}), 1u);
  EXPECT_EQ(windowAt(p, {49.9, 50}), std::nullopt);
  EXPECT_EQ(windowAt(p, {0, 799}), 2u) << "the frame reaches past the left edge";

  // clamp shifts a rectangle back and keeps its size, as moving a selection needs. At the far
  // edges the origin becomes 1000 - 100 = 900 and 800 - 50 = 750.
  EXPECT_EQ(clamp(p, {-30, -40, 100, 50}), (PickRect{0, 0, 100, 50}));
  EXPECT_EQ(clamp(p, {950, 790, 100, 50}), (PickRect{900, 750, 100, 50}));
  EXPECT_EQ(clamp(p, {-5, 10, 1200, 50}), (PickRect{0, 10, 1000, 50}))
      << "larger than the window: cut to it";
  // within cuts instead of shifting: -30 to 70 leaves 70 px, and 790 to 840 leaves 10.
  EXPECT_EQ(within(p, {-30, 790, 100, 50}), (PickRect{0, 790, 70, 10}));
  // Wholly outside, the result has no width and sits on the edge. The width stops at zero and does
  // not turn negative.
  EXPECT_EQ(within(p, {1200, 10, 100, 50}), (PickRect{1000, 10, 0, 50}));
}

// The page is 1920 by 1080; `capture` pixels across make the display's scale.
Picker scaled(double captureWidth, double captureHeight, PickRect sel, bool picked = false) {
  // The page size is fixed, so the capture's width over 1920 is the scale: 3840 gives 2, 2880
  // gives 1.5.
  Picker p = startPicker(captureWidth, captureHeight, {}, 1920, 1080);
  p.sel = sel;
  p.picked = picked;
  return p;
}

// All numbers are capture pixels. A drawn region has no corner radius, so nullopt is expected
// there and not 0.
PickerCommand chosen(double x, double y, double w, double h, std::optional<double> rounded) {
  return {PickerCommand::Kind::Chosen, x, y, w, h, rounded};
}

TEST(Picker, ConfirmSendsCapturePixels) {
  // Names just the kind, so a cancellation must leave the other fields at their defaults to
  // compare equal.
  const PickerCommand cancelled{PickerCommand::Kind::Cancelled};
  // The label is tested beside the command because the two may differ: the command is fitted to
  // the picture, while the label shows the plain rounded size.
  struct Case {
    const char* why;
    Picker picker;
    PickerCommand sent;
    std::string label;
  };
  // At 1.5 a left edge of 1 becomes 1.5 and then 2, and a width of 1919 becomes 2878.5 and then
  // 2879. Together that is 2881 in a picture of 2880, so the command's width is cut to 2878. At
  // 0.1 a side of 4 becomes 0.4, rounds to 0 and is raised to 1. The limit of 4 is tested before
  // scaling and rounding: 3.9 cancels although its label reads 4.
  const Case cases[] = {
      {"scale 1 sends page pixels", scaled(1920, 1080, {10, 20, 100, 50}),
       chosen(10, 20, 100, 50, std::nullopt), "100 \xC3\x97 50"},
      {"scale 2 doubles everything", scaled(3840, 2160, {10, 20, 100, 50}),
       chosen(20, 40, 200, 100, std::nullopt), "200 \xC3\x97 100"},
      {"a picked window gets corners of 8 page pixels", scaled(3840, 2160, {10, 20, 100, 50}, true),
       chosen(20, 40, 200, 100, 16), "200 \xC3\x97 100"},
      {"at 1.5 halves go up: 15.75, 4.5, 151.5, 76.5", scaled(2880, 1620, {10.5, 3, 101, 51}),
       chosen(16, 5, 152, 77, std::nullopt), "152 \xC3\x97 77"},
      {"at 1.5 a picked window's corners are 12", scaled(2880, 1620, {0, 0, 400, 300}, true),
       chosen(0, 0, 600, 450, 12), "600 \xC3\x97 450"},
      {"two halves rounded up never reach past the picture", scaled(2880, 1620, {1, 0, 1919, 1080}),
       chosen(2, 0, 2878, 1620, std::nullopt), "2879 \xC3\x97 1620"},
      {"4 page pixels at scale 0.1 still send one pixel", scaled(192, 108, {50, 50, 4, 4}),
       chosen(5, 5, 1, 1, std::nullopt), "0 \xC3\x97 0"},
      {"nothing selected cancels", scaled(1920, 1080, {}), cancelled, ""},
      {"less than 4 wide cancels", scaled(1920, 1080, {10, 10, 3.9, 100}), cancelled,
       "4 \xC3\x97 100"},
  };
  for (const Case& c : cases) {
    Picker p = c.picker;
    // scaled takes a rectangle and cannot say that there is none, so an empty label marks that
    // case and the selection is removed here.
    if (c.label.empty()) p.sel.reset();
    // Confirming leaves the selection in place, which is why the label can still be read from the
    // same picker on the next line.
    EXPECT_EQ(takeIt(p), c.sent) << c.why;
    EXPECT_EQ(paintPicker(p).sizeText, c.label) << c.why;
  }
}

TEST(Picker, InputsThatConfirmAndCancel) {
  using K = PickerCommand::Kind;
  Picker none = desktop();
  // The same picker answers one input after another. Escape returns Cancelled and the double click
  // after it still chooses, so these calls report a command and do not clear the selection.
  Picker some = desktop(PickRect{100, 100, 100, 100});
  EXPECT_EQ(pickerKey(some, "Enter").kind, K::Chosen);
  EXPECT_EQ(pickerKey(none, "Enter").kind, K::None) << "Enter with nothing selected waits";
  EXPECT_EQ(pickerKey(some, "Escape").kind, K::Cancelled);
  EXPECT_EQ(pickerKey(none, "Escape").kind, K::Cancelled);
  EXPECT_EQ(pickerKey(some, "a").kind, K::None);
  EXPECT_EQ(doubleClick(some, {150, 150}).kind, K::Chosen);
  // Right and top edge at once: the border counts as part of the selection, as it does for
  // windows.
  EXPECT_EQ(doubleClick(some, {200, 100}).kind, K::Chosen) << "on its border";
  EXPECT_EQ(doubleClick(some, {250, 150}).kind, K::None) << "beside the selection";
  EXPECT_EQ(doubleClick(none, {150, 150}).kind, K::None);
  EXPECT_EQ(contextMenu(some).kind, K::Cancelled);
  EXPECT_EQ(dropIt(some).kind, K::Cancelled) << "a selection nobody wanted leaves nothing";

  Picker drawing = desktop();
  // There is no release, so the 3 px high selection still stands when Enter arrives. It is too
  // small to send, and Enter then cancels, whereas with no selection at all it waits.
  run(drawing, {down(700, 600), to(760, 603)});
  EXPECT_EQ(pickerKey(drawing, "Enter").kind, K::Cancelled)
      << "Enter while a 3 px selection is being drawn";

  EXPECT_EQ(commandName(takeIt(some)), "region_chosen");
  EXPECT_EQ(commandName(dropIt(some)), "region_cancelled");
  // An input that means nothing has an empty name, so a caller can tell that there is no command
  // to send.
  EXPECT_EQ(commandName(pickerKey(some, "a")), "");
}

TEST(Picker, WithoutAPictureOnlyCancellingWorks) {
  using K = PickerCommand::Kind;
  // Two ways to have no picture: a capture of no width, and a good one that then fails to show.
  // Both must act alike.
  for (Picker p : {startPicker(0, 1080, {A}, 1920, 1080), desktop()}) {
    pickerFailed(p);
    // The point is inside A, so a working picker would have started a gesture here.
    EXPECT_FALSE(press(p, PickPress{{150, 150}}));
    EXPECT_FALSE(move(p, {300, 300}));
    EXPECT_FALSE(release(p));
    EXPECT_EQ(p.sel, std::nullopt);
    EXPECT_EQ(pickerKey(p, "Escape").kind, K::Cancelled);
    EXPECT_EQ(contextMenu(p).kind, K::Cancelled);
    // Enter waits as it does when nothing is selected, while asking for the region outright
    // cancels.
    EXPECT_EQ(pickerKey(p, "Enter").kind, K::None);
    EXPECT_EQ(takeIt(p).kind, K::Cancelled);
    const PickerView v = paintPicker(p);
    // The veil and the tip remain, so the overlay is never blank while it waits to be cancelled.
    EXPECT_TRUE(v.veil && v.tip);
    EXPECT_FALSE(v.hole.shown || v.bar.shown || v.frame.shown);
  }
  // A picture whose selection was under way when it failed to show forgets it.
  Picker p = desktop();
  // Left unreleased, so both a selection of 200 by 200 and a drag exist when the failure comes.
  run(p, {down(100, 100), to(300, 300)});
  pickerFailed(p);
  EXPECT_EQ(p.sel, std::nullopt);
  EXPECT_EQ(takeIt(p).kind, K::Cancelled);
}

TEST(Picker, LabelAndBarStayOnTheScreen) {
  // Label and bar are compared as whole boxes, and sizes left out here must be at their defaults
  // in the view too.
  struct Case {
    const char* why;
    PickRect sel;
    PickBox size;
    PickBox bar;
  };
  // The window is 1000 by 800.
  const Case cases[] = {
      {"room below: the bar under the selection's right end",
       {300, 200, 200, 100},
       {true, 300, 174},
       {true, 372, 308}},
      {"bottom within 48 px of the window's: the bar above",
       {300, 500, 200, 253},
       {true, 300, 474},
       {true, 372, 452}},
      {"exactly 48 px short is still too close (less than, not at most)",
       {300, 500, 200, 252},
       {true, 300, 474},
       {true, 372, 452}},
      {"49 px short fits below", {300, 500, 200, 251}, {true, 300, 474}, {true, 372, 759}},
      {"no room above either: 4 px from the top",
       {300, 20, 200, 760},
       {true, 300, 2},
       {true, 372, 4}},
      {"near the left border the bar keeps 4 px",
       {0, 200, 50, 100},
       {true, 0, 174},
       {true, 4, 308}},
      {"near the right border it never starts past inner width - 132",
       {900, 200, 100, 100},
       {true, 900, 174},
       {true, 868, 308}},
  };
  for (const Case& c : cases) {
    Picker p = desktop(c.sel);
    const PickerView v = paintPicker(p);
    EXPECT_EQ(v.size, c.size) << c.why;
    EXPECT_EQ(v.bar, c.bar) << c.why;
    // A selection and the veil exclude each other: once there is a hole, the tip and the hover
    // frame are gone as well.
    EXPECT_TRUE(v.hole.shown && !v.veil && !v.tip && !v.frame.shown) << c.why;
  }
  Picker adjusting = desktop(PickRect{300, 200, 200, 100});
  // Held without a release. The pointer went 10 px right, so the hole is at 310 while the bar
  // stays away.
  run(adjusting, {down(350, 250, PickTarget::Hole), to(360, 250)});
  EXPECT_FALSE(paintPicker(adjusting).bar.shown) << "no bar while a gesture is under way";
  EXPECT_EQ(paintPicker(adjusting).hole, (PickBox{true, 310, 200, 200, 100}));

  Picker hovering = desktop();
  move(hovering, {150, 150});
  EXPECT_EQ(paintPicker(hovering).frame, (PickBox{true, 100, 100, 300, 200}));
}

TEST(Picker, WindowsAndSizesThatAreNotWhatTheyShouldBe) {
  // Frames without area, or wholly off the desktop, can never be picked.
  const Picker p = startPicker(1000, 800,
                               {{10, 10, 0, 50},
                                {10, 10, 50, -5},
                                {-100, 0, 100, 50},
                                {1000, 0, 10, 10},
                                {0, 800, 10, 10},
                                {990, 790, 50, 50}},
                               1000, 800);
  // Touching an edge is not enough: the frame from -100 to 0 and the one at 1000 share no area
  // with the desktop. The last frame is kept uncut at 50 by 50, although 10 by 10 of it shows.
  EXPECT_EQ(p.windows, (std::vector<PickRect>{{990, 790, 50, 50}}));

  // Hundreds of windows: still the front-most one under the pointer.
  std::vector<PickRect> many;
  // Window i covers i to i + 200 on both axes, and a lower index is further in front. Under 450
  // lie 250 to 450, and 250 wins because its far edge, exactly 450, still belongs to it.
  for (int i = 0; i < 600; ++i) many.push_back({i * 1.0, i * 1.0, 200, 200});
  Picker crowd = startPicker(1000, 800, many, 1000, 800);
  run(crowd, {down(450, 450), up()});
  EXPECT_EQ(crowd.sel, (PickRect{250, 250, 200, 200}));

  // A desktop of no size, or of none at all, is no picture.
  EXPECT_FALSE(startPicker(0, 800, {}, 1000, 800).usable);
  EXPECT_FALSE(startPicker(1000, -1, {}, 1000, 800).usable);
  // Half a pixel is more than zero and still too little to be a picture.
  EXPECT_FALSE(startPicker(0.5, 800, {}, 1000, 800).usable);
  // A window without a size yet cannot send anything off the picture.
  Picker unsized = startPicker(1000, 800, {A}, 0, 0);
  // The selection would be large enough to send, so the page's missing size alone is what cancels
  // it.
  unsized.sel = PickRect{0, 0, 10, 10};
  EXPECT_EQ(takeIt(unsized).kind, PickerCommand::Kind::Cancelled);
}

TEST(Picker, ResizingKeepsTheSelectionOnThePicture) {
  // The window comes in capture pixels, two to a page pixel at first, while the selection set
  // below is in page pixels.
  Picker p = startPicker(2000, 1000, {{200, 100, 400, 300}}, 1000, 500);
  p.sel = PickRect{100, 50, 200, 150};
  resizePicker(p, 2000, 1000);
  // The page doubled, so the selection doubles with it and covers the same part of the picture.
  EXPECT_EQ(p.sel, (PickRect{200, 100, 400, 300}));
  // The frames are in page pixels and are worked out again. At the new scale of 1 they equal the
  // capture's own numbers.
  EXPECT_EQ(p.frames, (std::vector<PickRect>{{200, 100, 400, 300}}));
  // The old selection at scale 2 would have sent the same rectangle, so resizing does not change
  // what is captured.
  EXPECT_EQ(takeIt(p), chosen(200, 100, 400, 300, std::nullopt));
}

}  // namespace
}  // namespace nestrel
