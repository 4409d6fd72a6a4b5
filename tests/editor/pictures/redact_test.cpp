// The redact tool through the pointer path, with a picture port that answers when told: what a
// release asks the port for, what lands and what does not, redactions that follow one another,
// and the tool without a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "../caret_support.h"
#include "../host_doubles.h"
#include "editor/chrome/chrome.h"
#include "editor/chrome/commands.h"
#include "editor/drawing/gestures.h"
#include "editor/host/host_bridge.h"
#include "editor/host/json.h"
#include "editor/pictures/redact_pixels.h"
#include "editor/repaint/paint.h"
#include "model/scene.h"

namespace nestrel {
namespace {

using editortest::CaretHarness;

// Tests compare the backdrop's source with this text to tell the untouched picture from a
// rewritten one.
constexpr const char* SHOT = "data:image/png;base64,U0hPVA==";

// A harness over a 1920 by 1080 screenshot with a red box over it, the view at zoom 1 with
// document (0, 0) at the canvas's corner, and the redact tool armed.
struct RedactHarness : CaretHarness {
  std::string box;
  // The backdrop goes into the document before the tool is armed, because arming without a picture
  // is refused and would leave the select tool in place.
  RedactHarness() {
    State& s = state();
    s.doc = withBackdrop(ImageSource(SHOT), 1920, 1080);
    box = place(s.doc, editortest::square(40), editortest::red()).id;
    s.view = View{0, 0, 1};
    arm(*editor, "redact");
  }
  // Takes a point in document units and gives the event in window pixels. At zoom 1 with the
  // origin at the canvas's corner the two differ only by the canvas's top, 48 px down, so document
  // (300, 200) is sent as (300, 248). No button is down any more in the Up event.
  PointerEvent at(PointerPhase phase, Point p, bool shift = false) {
    PointerEvent e = editortest::pointerAt(phase, 1, p.x, p.y + 48);
    e.kind = "mouse";
    e.buttons = phase == PointerPhase::Up ? 0 : 1;
    e.modifiers.shift = shift;
    return e;
  }
  // Runs a whole gesture in one call, with shift the same in all three phases. The port's answer
  // is not part of it: the request stays in held.edits until a test calls its done.
  void drag(Point from, Point to, bool shift = false) {
    pointer(*editor, at(PointerPhase::Down, from, shift));
    pointer(*editor, at(PointerPhase::Move, to, shift));
    pointer(*editor, at(PointerPhase::Up, to, shift));
  }
  // Answers the request with that index, counted in the order the port was asked. If no such
  // request was made, at() throws and the test fails there instead of reading past the end.
  void land(std::size_t edit, const std::string& uri) {
    held.edits.at(edit).done({PictureCut::Status::Done, uri});
  }
};

TEST(EditorRedact, AReleaseRewritesThePixelsUnderTheRectangleAsOneStep) {
  RedactHarness h;
  State& s = h.state();
  // A copy, not a reference, so that the comparison after the landing can show that the redaction
  // left the mark itself unchanged.
  const Primitive mark = *find(s.doc, h.box);
  // Dragged up and to the left on purpose: the corners (300, 200) and (100, 100) must still give a
  // rectangle with a positive size, at (100, 100) and 200 by 100.
  h.drag({300, 200}, {100, 100});
  // The preview was the crop's two-colour frame; the release empties it and asks the port.
  EXPECT_TRUE(h.surface.keys("ghost").empty());
  ASSERT_EQ(h.held.edits.size(), 1u);
  EXPECT_EQ(h.held.edits[0].source.str(), SHOT);
  EXPECT_FALSE(s.history.canUndo()) << "nothing is committed before the pixels are rewritten";

  // The plan is worked out only when it is given the picture's own pixel size. Here that equals
  // the document's size, so the area has the same numbers as the drag.
  const std::optional<PixelEdit> plan = h.held.edits[0].plan({1920, 1080});
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->area, (PixelCut{100, 100, 200, 100}));
  h.land(0, "data:image/png;base64,UkVEQUNURUQ=");
  const Primitive& backdrop = s.doc.scene.front();
  EXPECT_EQ(backdrop.source.str(), "data:image/png;base64,UkVEQUNURUQ=");
  EXPECT_TRUE(isBackdrop(s.doc, &backdrop));
  EXPECT_EQ(*find(s.doc, h.box), mark);
  EXPECT_EQ(s.history.past().size(), 1u);
  EXPECT_EQ(s.tool, "redact");
  EXPECT_EQ(h.status.messageText,
            "redacted — what was under it is gone from anything saved, exported or copied");
  run(*h.editor, "undo");
  EXPECT_EQ(s.doc.scene.front().source.str(), SHOT);
}

TEST(EditorRedact, TheRewrittenBlocksShowOverThePictureUntilItLands) {
  RedactHarness h;
  h.state().solidRedaction = true;
  h.state().colour = "#0091ff";
  // A capture at twice the document's resolution: the blocks are drawn in document units.
  h.drag({10, 20}, {110, 70});
  // At twice the resolution, the drag from (10, 20) to (110, 70) covers picture pixels from (20,
  // 40), 200 by 100, while the patch checked below must still read 10, 20, 100 and 50.
  const std::optional<PixelEdit> plan = h.held.edits.at(0).plan({3840, 2160});
  ASSERT_TRUE(plan);
  // Holds the cut area alone, four bytes to a pixel, not the whole picture. The rewrite runs
  // before the layer is looked at, so the test sees the moment when the pixels are done but the
  // port has not answered.
  std::vector<std::uint8_t> rgba(
      static_cast<std::size_t>(plan->area.width * plan->area.height * 4));
  plan->rewrite(rgba);
  const std::vector<std::string> keys = h.surface.keys("art");
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys[0], "a1");
  EXPECT_EQ(keys[1], "redacting") << "above the picture, beneath every mark";
  EXPECT_EQ(keys[2], h.box);
  // The child is JSON text in which attribute names and values alternate, so one search checks
  // position, size and fill together, and depends on their order.
  const std::string patch = h.surface.layers["art"][1].second;
  EXPECT_NE(
      patch.find(
          "\"x\",\"10\",\"y\",\"20\",\"width\",\"100\",\"height\",\"50\",\"fill\",\"#0091ff\""),
      std::string::npos)
      << patch;

  h.land(0, "data:image/png;base64,UkVEQUNURUQ=");
  const std::vector<std::string> after = h.surface.keys("art");
  EXPECT_EQ(std::count(after.begin(), after.end(), "redacting"), 0);
}

TEST(EditorRedact, WhatIsWrittenOutWaitsForTheRedactionAndIsDroppedIfItFails) {
  for (const bool fails : {false, true}) {
    RedactHarness h;
    editortest::FakeFiles files;
    attachHost(*h.editor, files, nullptr);
    h.drag({10, 10}, {100, 100});
    // Both commands are given while the redaction is still pending, so neither may produce a
    // download yet.
    run(*h.editor, "save");
    run(*h.editor, "export-svg");
    EXPECT_TRUE(files.downloads.empty()) << "nothing leaves before the pixels are hidden";
    if (fails) {
      h.held.edits.at(0).done({PictureCut::Status::Failed, "the canvas is too large"});
      EXPECT_TRUE(files.downloads.empty());
      EXPECT_EQ(h.status.messageText, "could not redact the picture: the canvas is too large");
      run(*h.editor, "save");
      // The count of exactly one also shows that the save and the export asked for earlier were
      // dropped, not kept to run later.
      EXPECT_EQ(files.downloads.size(), 1u) << "asked again, it is written at once";
      continue;
    }
    h.land(0, "data:image/png;base64,UkVEQUNURUQ=");
    // Both files come out of the landing itself, without a second command, and carry the rewritten
    // picture.
    ASSERT_EQ(files.downloads.size(), 2u);
    EXPECT_NE(files.downloads[0].bytes.find("UkVEQUNURUQ="), std::string::npos);
    EXPECT_EQ(files.downloads[0].bytes.find("U0hPVA=="), std::string::npos);
    EXPECT_NE(files.downloads[1].bytes.find("UkVEQUNURUQ="), std::string::npos);
  }
}

TEST(EditorRedact, TheStyleIsTheOneArmedAtTheRelease) {
  for (const bool solid : {false, true}) {
    RedactHarness h;
    // The style is set before the drag and never handed to plan or rewrite, so the request has to
    // carry it from the gesture.
    h.state().solidRedaction = solid;
    h.state().colour = "#0091ff";
    h.drag({10, 10}, {30, 22});
    const std::optional<PixelEdit> plan = h.held.edits.at(0).plan({1920, 1080});
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->area, (PixelCut{10, 10, 20, 12}));
    // Opaque black and white stripes, one block's worth: one flat colour comes back either way,
    // their grey when pixelated and the armed colour when solid.
    std::vector<std::uint8_t> rgba(20 * 12 * 4);
    // The condition groups as (alpha byte or odd pixel) ? 255 : 0. Pixel 0 becomes 0, 0, 0, 255
    // and pixel 1 becomes 255 throughout. With an even width of 20, each row starts on black,
    // which makes the stripes vertical.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 || i / 4 % 2 ? 255 : 0;
    plan->rewrite(rgba);
    // Compares each later byte with the same channel of the first pixel, which proves the whole
    // area is one colour.
    for (std::size_t i = 4; i < rgba.size(); ++i) ASSERT_EQ(rgba[i], rgba[i % 4]) << i;
    if (solid) {
      EXPECT_EQ((std::vector<std::uint8_t>(rgba.begin(), rgba.begin() + 4)),
                (std::vector<std::uint8_t>{0x00, 0x91, 0xff, 255}));
    } else {
      // Half the pixels are 0 and half 255, a mean of 127.5. The tolerance allows for BLOCK_JITTER
      // and one more for rounding.
      EXPECT_NEAR(rgba[0], 128, BLOCK_JITTER + 1);
    }
  }
}

TEST(EditorRedact, WhatTheReleaseRefusesCostsNothing) {
  struct Case {
    const char* why;
    Point from, to;
    const char* message;
  };
  // The click is half a unit wide and has no height. The second drag starts at x = 1930, past the
  // picture's right edge at 1920, so no part of it overlaps.
  const Case cases[] = {
      {"a click", {100, 100}, {100.5, 100}, "that was too small to redact, so nothing was hidden"},
      {"beside the picture",
       {1930, 10},
       {2000, 50},
       "there is no picture under that, so nothing was redacted"},
  };
  for (const Case& c : cases) {
    RedactHarness h;
    h.drag(c.from, c.to);
    EXPECT_EQ(h.status.messageText, c.message) << c.why;
    EXPECT_EQ(h.status.kind, "info") << c.why;
    EXPECT_TRUE(h.held.edits.empty()) << c.why;
    EXPECT_FALSE(h.state().history.canUndo()) << c.why;
  }

  // Partly beside it: what lies outside is clamped away before the port is asked.
  RedactHarness h;
  // Clamped to 1920 by 1080, the drag keeps 20 by 80 document units from (1900, 1000). A picture
  // of twice that size doubles every number, giving (3800, 2000) and 40 by 160.
  h.drag({1900, 1000}, {2100, 1200});
  ASSERT_EQ(h.held.edits.size(), 1u);
  EXPECT_EQ(h.held.edits[0].plan({3840, 2160})->area, (PixelCut{3800, 2000, 40, 160}));
}

TEST(EditorRedact, RedactionsFollowOneAnotherOverThePictureTheLastOneLeft) {
  RedactHarness h;
  State& s = h.state();
  h.drag({10, 10}, {100, 100});
  h.drag({200, 10}, {300, 100});
  ASSERT_EQ(h.held.edits.size(), 1u) << "the second waits for the first";
  h.land(0, "data:image/png;base64,T05F");
  // Landing the first redaction is what sends the second, and it starts from the first one's
  // result. Starting from the original picture would bring back what the first had hidden.
  ASSERT_EQ(h.held.edits.size(), 2u);
  EXPECT_EQ(h.held.edits[1].source.str(), "data:image/png;base64,T05F");
  h.land(1, "data:image/png;base64,VFdP");
  EXPECT_EQ(s.doc.scene.front().source.str(), "data:image/png;base64,VFdP");
  // Each redaction is its own undo step, even though the second was drawn before the first had
  // landed.
  EXPECT_EQ(s.history.past().size(), 2u);
}

TEST(EditorRedact, APictureReplacedOrUnwritableMeanwhileIsLeftAlone) {
  struct Case {
    const char* why;
    PictureCut outcome;
    bool replace;  // another screenshot arrives before the port answers
    const char* message;
  };
  // The text beside the status is used only for Failed: Undecodable has a fixed message and must
  // not show "ignored", and an empty reason falls back to a general one.
  const Case cases[] = {
      {"replaced",
       {PictureCut::Status::Done, "data:image/png;base64,T0xE"},
       true,
       "the picture changed before it was redacted, so nothing was hidden"},
      {"undecodable",
       {PictureCut::Status::Undecodable, "ignored"},
       false,
       "could not redact the picture: the browser could not decode it"},
      {"the platform's reason",
       {PictureCut::Status::Failed, "the canvas is too large"},
       false,
       "could not redact the picture: the canvas is too large"},
      {"no reason given",
       {PictureCut::Status::Failed, ""},
       false,
       "could not redact the picture: the picture could not be encoded"},
  };
  for (const Case& c : cases) {
    RedactHarness h;
    State& s = h.state();
    h.drag({10, 10}, {100, 100});
    h.drag({200, 10}, {300, 100});  // waits, and goes with the first
    // Assigned directly, without a commit, so the history stays empty and the canUndo check below
    // speaks for the redaction alone.
    if (c.replace) s.doc = withBackdrop(ImageSource("data:image/png;base64,TkVX"), 1920, 1080);
    const GraphicDocument before = s.doc;
    h.held.edits.at(0).done(c.outcome);
    EXPECT_EQ(h.status.messageText, c.message) << c.why;
    EXPECT_EQ(h.status.kind, "warn") << c.why;
    EXPECT_EQ(s.doc, before) << c.why;
    EXPECT_FALSE(s.history.canUndo()) << c.why;
    // A failure leaves the picture as it was, so the next one still goes ahead over it.
    EXPECT_EQ(h.held.edits.size(), c.replace ? 1u : 2u) << c.why;
  }
}

TEST(EditorRedact, WithoutAPictureTheToolIsDisabledAndSaysWhy) {
  CaretHarness h;
  const std::string why =
      "redacting needs a picture underneath: capture, open or paste a screenshot first";
  // Gives the redact button's attributes by name, or an empty map if there is no such button. In
  // the parsed tree, element 2 of a node lists its children and element 1 its attributes, names
  // and values alternating.
  const auto button = [&] {
    // The tree is copied out of the temporary map that parsed returns; the references taken in the
    // loop point into this copy.
    const Json tree = h.chrome.parsed("bar").at("g-tools");
    for (const Json& b : *(*tree.array())[2].array()) {
      const JsonArray& attributes = *(*b.array())[1].array();
      std::map<std::string, std::string> out;
      for (std::size_t i = 0; i + 1 < attributes.size(); i += 2) {
        out[*attributes[i].text()] = *attributes[i + 1].text();
      }
      if (out["id"] == "redact") return out;
    }
    return std::map<std::string, std::string>{};
  };
  EXPECT_TRUE(button().count("disabled"));
  EXPECT_EQ(button()["title"], "Redact (b) — " + why);
  arm(*h.editor, "redact");
  EXPECT_EQ(h.state().tool, "select");
  EXPECT_EQ(h.status.messageText, why);

  h.state().doc = withBackdrop(ImageSource(SHOT), 640, 480);
  // The document was assigned directly, so the bar has to be repainted by hand before the button
  // can change.
  paint(*h.editor);
  EXPECT_FALSE(button().count("disabled"));
  EXPECT_EQ(button()["title"], "Redact (b)");
  arm(*h.editor, "redact");
  EXPECT_EQ(h.state().tool, "redact");

  // The picture goes while the tool is armed (undo to before the capture): a drag says why.
  h.state().doc = newDocument();
  paint(*h.editor);
  h.state().view = View{0, 0, 1};
  // Window y 58 and 158 are document y 10 and 110, below the canvas's top at 48.
  pointer(*h.editor, editortest::pointerAt(PointerPhase::Down, 1, 10, 58));
  pointer(*h.editor, editortest::pointerAt(PointerPhase::Up, 1, 100, 158));
  EXPECT_EQ(h.status.messageText, why);
  EXPECT_TRUE(h.held.edits.empty());
}

TEST(EditorRedact, ThePortHoldsThePictureDecodedWhileTheToolIsArmed) {
  RedactHarness h;
  // Arming the tool in the harness is what asked for this first hold.
  ASSERT_EQ(h.held.holds.size(), 1u);
  EXPECT_EQ(h.held.holds[0].str(), SHOT);
  h.drag({10, 10}, {100, 100});
  h.land(0, "data:image/png;base64,T05F");
  // The drag itself adds no hold; only the landing, which changes the picture, does.
  ASSERT_EQ(h.held.holds.size(), 2u) << "the new picture, once";
  EXPECT_EQ(h.held.holds[1].str(), "data:image/png;base64,T05F");
  // A failed edit took the picture from the port: it is asked to hold it again.
  h.drag({10, 10}, {100, 100});
  h.held.edits.at(1).done({PictureCut::Status::Failed, "the canvas is too large"});
  ASSERT_EQ(h.held.holds.size(), 3u);
  EXPECT_EQ(h.held.holds[2].str(), "data:image/png;base64,T05F");
  arm(*h.editor, "pen");
  ASSERT_EQ(h.held.holds.size(), 4u);
  EXPECT_FALSE(h.held.holds[3]) << "nothing is held for the other tools";
}

TEST(EditorRedact, ItsOptionIsShownOnlyWhileItIsArmed) {
  RedactHarness h;
  // Collects the ids of the buttons in the toggles group in the order they are shown, so the
  // comparisons below check order as well as presence.
  const auto toggles = [&] {
    std::vector<std::string> ids;
    const Json tree = h.chrome.parsed("bar").at("g-toggles");
    for (const Json& b : *(*tree.array())[2].array()) {
      const JsonArray& attributes = *(*b.array())[1].array();
      for (std::size_t i = 0; i + 1 < attributes.size(); i += 2) {
        if (*attributes[i].text() == "id") ids.push_back(*attributes[i + 1].text());
      }
    }
    return ids;
  };
  EXPECT_EQ(toggles(), (std::vector<std::string>{"t-fill", "t-solid"}));
  EXPECT_TRUE(activateChrome(*h.editor, "t-solid"));
  EXPECT_TRUE(h.state().solidRedaction);
  EXPECT_FALSE(h.state().history.canUndo()) << "flipping the style changes no mark";
  arm(*h.editor, "select");
  EXPECT_EQ(toggles(), (std::vector<std::string>{"t-fill"}));
}

}  // namespace
}  // namespace nestrel
