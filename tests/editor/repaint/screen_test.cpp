#include <gtest/gtest.h>

#include <string>

#include "../support.h"
#include "editor/chrome/commands.h"
#include "editor/chrome/messages.h"
#include "editor/drawing/gestures.h"
#include "editor/repaint/commit.h"
#include "editor/repaint/paint.h"
#include "model/scene.h"

namespace nestrel {
namespace {

using editortest::Harness;
using editortest::red;
using editortest::square;

// A screenshot of a megabyte under fifty squares.
struct Annotated : Harness {
  ImageSource picture{"data:image/png;base64," + std::string(1 << 20, 'A')};

  Annotated() {
    GraphicDocument doc = withBackdrop(picture, 960, 600, "Shot");
    for (int i = 0; i < 50; ++i) place(doc, square(i * 15), red());
    state().doc = doc;
    paint(*editor);
  }
  const std::string& child(const std::string& layer, const std::string& key) {
    for (const auto& [k, json] : surface.layers[layer]) {
      if (k == key) return json;
    }
    static const std::string none;
    return none;
  }
};

TEST(EditorScreen, APictureCrossesOnceAndTheLayersNameItByNumber) {
  Annotated a;
  ASSERT_EQ(a.surface.sourcesDefined, 1);
  const auto& [token, source] = *a.surface.sources.begin();
  EXPECT_EQ(source.identity(), a.picture.identity());  // shared, not copied
  const std::string& art = a.child("art", "a1");
  EXPECT_LT(art.size(), 300u);
  EXPECT_NE(art.find("\"href\"," + std::to_string(token)), std::string::npos) << art;
  // The hit copy of the picture is its rectangle, without the picture.
  const Json hit = parseJson(a.child("hit", "a1"));
  EXPECT_EQ(*hit.array()->at(0).text(), "rect");
  EXPECT_EQ(a.child("hit", "a1").find("href"), std::string::npos);
  EXPECT_EQ(a.surface.keys("art").size(), 51u);
  EXPECT_EQ(a.surface.keys("hit").size(), 51u);
}

TEST(EditorScreen, MovingOneAnnotationSendsThatAnnotationAlone) {
  Annotated a;
  const int sent = a.surface.childrenSent;
  commit(*a.editor, [](GraphicDocument& doc) { doc.scene[20].x = 500; });
  EXPECT_EQ(a.editor->screen.drawing.redrawn(), 1u);
  EXPECT_EQ(a.surface.childrenSent - sent, 2);  // its art and its hit copy
  EXPECT_EQ(a.surface.sourcesDefined, 1);
  EXPECT_NE(a.child("art", "a21").find("\"x\",\"500\""), std::string::npos);
  // Undo puts it back the same way.
  a.editor->state.doc = *a.editor->state.history.undo(a.editor->state.doc);
  paint(*a.editor);
  EXPECT_EQ(a.surface.childrenSent - sent, 4);
  EXPECT_EQ(a.surface.sourcesDefined, 1);
}

TEST(EditorScreen, AMarkPlacedOrRemovedAtTheEndKeepsTheRestByTheirCount) {
  Annotated a;
  commit(*a.editor, [](GraphicDocument& doc) { place(doc, square(900), red()); });
  for (const char* layer : {"art", "hit"}) {
    const std::string& patch = a.surface.lastPatch[layer];
    EXPECT_EQ(patch.rfind("[51,[\"a52\",", 0), 0u) << patch.substr(0, 40);
    EXPECT_EQ(a.surface.keys(layer).size(), 52u);
    EXPECT_EQ(a.surface.keys(layer).back(), "a52");
  }
  run(*a.editor, "undo");
  EXPECT_EQ(a.surface.lastPatch["art"], "[51]");
  EXPECT_EQ(a.surface.keys("art").size(), 51u);
  // A change in the middle keeps what comes before it by count and names what follows.
  commit(*a.editor, [](GraphicDocument& doc) { doc.scene[20].x = 500; });
  const Json patch = parseJson(a.surface.lastPatch["art"]);
  EXPECT_EQ(*patch.array()->at(0).number(), 20);
  EXPECT_EQ(*patch.array()->at(2).text(), "a22");
}

TEST(EditorScreen, PanningSendsNoLayerAndZoomingResendsOnlyTheHitCopies) {
  Annotated a;
  const auto patches = a.surface.patches;
  const int sent = a.surface.childrenSent;
  WheelEvent pan;
  pan.x = 300;
  pan.y = 300;
  pan.deltaY = 40;
  wheel(*a.editor, pan);
  EXPECT_EQ(a.surface.patches, patches);
  WheelEvent zoom = pan;
  zoom.modifiers.ctrl = true;
  wheel(*a.editor, zoom);
  wheel(*a.editor, zoom);
  // The hit copies widen by a constant number of screen pixels, so their width depends on the
  // zoom; the art does not, and neither does the picture's rectangle, which has no stroke. They
  // are widened once, when the zoom has rested, not on every step of it.
  EXPECT_EQ(a.surface.childrenSent - sent, 0) << "nothing is redrawn while the zoom goes on";
  a.timers.advance(ZOOM_SETTLE_MS - 1);
  wheel(*a.editor, zoom);
  a.timers.advance(ZOOM_SETTLE_MS - 1);
  EXPECT_EQ(a.surface.childrenSent - sent, 0) << "each step puts the rest off again";
  a.timers.advance(1);
  EXPECT_EQ(a.surface.patches["art"], patches.at("art"));
  EXPECT_EQ(a.surface.childrenSent - sent, 50);
  Annotated fresh;
  fresh.state().view = a.state().view;
  paint(*fresh.editor);
  EXPECT_EQ(a.child("hit", "a2"), fresh.child("hit", "a2"))
      << "the copies are as wide as the zoom they rest at asks";
}

TEST(EditorScreen, ASourceNothingDrawsAnyMoreIsDropped) {
  Annotated a;
  commit(*a.editor, [](GraphicDocument& doc) { remove(doc, "a1"); });
  EXPECT_TRUE(a.surface.sources.empty());
  EXPECT_EQ(a.editor->screen.sources.size(), 0u);
  // Undo brings the snapshot's picture back: the same shared text, sent under a new number.
  a.editor->state.doc = *a.editor->state.history.undo(a.editor->state.doc);
  paint(*a.editor);
  ASSERT_EQ(a.surface.sources.size(), 1u);
  EXPECT_EQ(a.surface.sources.begin()->second.identity(), a.picture.identity());
}

TEST(EditorScreen, AnEntryThatCannotBeDrawnIsReportedOnceAndTheRestIsDrawn) {
  Harness h;
  GraphicDocument doc = newDocument();
  place(doc, square(0), red());
  Primitive broken = square(30);
  broken.width.reset();
  place(doc, broken, red());
  place(doc, square(60), red());
  h.state().doc = doc;
  paint(*h.editor);
  EXPECT_EQ(h.surface.keys("art"), (std::vector<std::string>{"a1", "a3"}));
  EXPECT_EQ(h.status.kind, "bad");
  EXPECT_EQ(h.status.messageText.rfind("could not draw a2: ", 0), 0u) << h.status.messageText;
  say(*h.editor, "something else");
  paint(*h.editor);
  EXPECT_EQ(h.status.messageText, "something else");
}

TEST(EditorScreen, RepeatedIdentifiersGetDistinctKeys) {
  Harness h;
  Primitive a = square(0);
  a.id = "a1";
  Primitive b = square(40);
  b.id = "a1";
  h.state().doc.scene = {a, b};
  paint(*h.editor);
  EXPECT_EQ(h.surface.keys("art"), (std::vector<std::string>{"a1", "a1#2"}));
}

TEST(EditorScreen, AStyleChangeRedrawsWhatUsesIt) {
  Annotated a;
  Style blue = red();
  blue.stroke->paint = std::string("#0091ff");
  commit(*a.editor, [&](GraphicDocument& doc) {
    const std::string name = *doc.scene[5].style;
    doc.styles[name] = blue;
  });
  EXPECT_NE(a.child("art", "a6").find("#0091ff"), std::string::npos);
}

}  // namespace
}  // namespace nestrel
