// Anything but the pointer's own move or release arriving while a gesture is live: the gesture
// ends as its release would where the pointer was last seen, then the command applies.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../drawing.h"
#include "editor/chrome/commands.h"
#include "editor/chrome/controls.h"
#include "editor/host/adopt.h"
#include "editor/pictures/crop.h"
#include "model/scene.h"

namespace nestrel {
namespace {

using editortest::DrawHarness;
using editortest::Under;

Primitive box(double x, double y, double w, double h) {
  Primitive p;
  p.role = "rect";
  p.x = x;
  p.y = y;
  p.width = w;
  p.height = h;
  return p;
}

struct Gesture {
  const char* what;
  const char* tool;
  const char* handle;  // a handle of the selected box; empty for its body or a drawing tool
  Point grip;
};

const Gesture GESTURES[] = {
    {"move", "select", "", {150, 120}},
    {"grip", "select", "se", {204, 154}},
    {"rectangle", "rect", "", {400, 300}},
    {"pen", "pen", "", {400, 300}},
};

KeyEvent keyOf(std::string name) {
  KeyEvent e;
  e.key = std::move(name);
  return e;
}

struct Interruption {
  const char* what;
  std::function<void(Editor&)> apply;
};

const Interruption INTERRUPTIONS[] = {
    {"delete", [](Editor& e) { run(e, "delete"); }},
    {"Delete key", [](Editor& e) { key(e, keyOf("Delete")); }},
    {"clear, confirmed",
     [](Editor& e) {
       run(e, "clear");
       run(e, "clear-now");
     }},
    {"duplicate", [](Editor& e) { run(e, "duplicate"); }},
    {"send to back", [](Editor& e) { run(e, "send-to-back"); }},
    {"Escape", [](Editor& e) { key(e, keyOf("Escape")); }},
    {"tool key", [](Editor& e) { key(e, keyOf("e")); }},
    {"tool button", [](Editor& e) { arm(e, "arrow"); }},
    {"colour", [](Editor& e) { chooseColour(e, "#0091ff"); }},
    {"width", [](Editor& e) { chooseWidth(e, 9); }},
    {"fill key", [](Editor& e) { key(e, keyOf("f")); }},
    {"crop",
     [](Editor& e) {
       cropTo(e, Box{50, 50, 500, 400});
     }},
    {"open or paste",
     [](Editor& e) {
       GraphicDocument doc = newDocument();
       place(doc, box(5, 5, 30, 30), editortest::red());
       adopt(e, LoadResult{"graphic", doc, std::string("other.tolv"), std::nullopt});
     }},
};

// The harness with the box in place and the gesture's tool armed.
void setUp(DrawHarness& h, const Gesture& g, std::string& id) {
  id = h.put(box(100, 100, 100, 50));
  if (std::string(g.tool) == "select") h.state().selection = id;
  h.state().tool = g.tool;
}

void pressAndMove(DrawHarness& h, const Gesture& g, const std::string& id) {
  h.press(g.grip, Under{std::string(g.tool) == "select" ? id : "", g.handle});
  h.moveTo({g.grip.x + 40, g.grip.y + 30});
  h.moveTo({g.grip.x + 60, g.grip.y + 50});
}

TEST(EditorMidDrag, EveryCommandEndsTheGestureAsItsReleaseWouldThenApplies) {
  for (const Gesture& g : GESTURES) {
    // What the gesture leaves when its button comes up where the pointer last was.
    DrawHarness twin;
    std::string id;
    setUp(twin, g, id);
    pressAndMove(twin, g, id);
    twin.release({g.grip.x + 60, g.grip.y + 50});
    const GraphicDocument placed = twin.state().doc;

    for (const Interruption& c : INTERRUPTIONS) {
      SCOPED_TRACE(std::string(g.what) + " interrupted by " + c.what);
      DrawHarness h;
      setUp(h, g, id);
      const GraphicDocument before = h.state().doc;
      pressAndMove(h, g, id);
      c.apply(*h.editor);
      EXPECT_FALSE(h.state().drag);
      EXPECT_TRUE(h.surface.keys("ghost").empty()) << "no preview is left behind";

      // The gesture is one step of its own, from before it to what its release would have left;
      // the command's own step, if it made one, follows.
      const auto& past = h.state().history.past();
      ASSERT_GE(past.size(), 1u);
      EXPECT_EQ(past[0], before);
      ASSERT_LE(past.size(), 2u);
      // With a step of its own the command applied to what the gesture placed; without one
      // (Escape, a tool, a colour with nothing selected) it left that as it was.
      EXPECT_EQ(past.size() == 2 ? past[1] : h.state().doc, placed);

      // The button comes up later, somewhere else: nothing more happens.
      const GraphicDocument now = h.state().doc;
      const std::size_t steps = past.size();
      h.moveTo({g.grip.x + 90, g.grip.y + 90});
      h.release({g.grip.x + 90, g.grip.y + 90});
      EXPECT_EQ(h.state().doc, now) << "the late release places nothing";
      EXPECT_EQ(h.state().history.past().size(), steps);
      EXPECT_TRUE(h.state().pointers.empty());

      // Undo walks back through the command, then the gesture, to before either.
      for (std::size_t i = 0; i < steps; ++i) run(*h.editor, "undo");
      EXPECT_EQ(h.state().doc, before);
    }
  }
}

}  // namespace
}  // namespace nestrel
