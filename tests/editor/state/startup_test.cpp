/*
 * Checks what an editor holds and shows right after start, and that it shows nothing before. The
 * harness sizes the canvas first and then calls start, which does the first repaint; the last test
 * builds an editor by hand to stop between those two steps.
 */
#include <gtest/gtest.h>

#include "../support.h"
#include "editor/chrome/chrome.h"

namespace nestrel {
namespace {

using editortest::Harness;

TEST(EditorStartup, TheStartStateIsAnEmptyDefaultDocumentAndDefaultControls) {
  Harness h;
  const State& s = h.state();
  EXPECT_EQ(s.doc.title, "Untitled");
  EXPECT_EQ(s.doc.space, (Space{960, 600, "user", "down", std::nullopt}));
  EXPECT_TRUE(s.doc.scene.empty());
  EXPECT_EQ(s.history.limit(), 100u);
  EXPECT_FALSE(s.history.canUndo());
  EXPECT_EQ(s.tool, "select");
  EXPECT_EQ(s.colour, "#e5484d");
  EXPECT_EQ(s.width, 3);
  // The first four are tested for being empty, so a single check covers them.
  EXPECT_FALSE(s.selection || s.fileHandle || s.drag || s.pinch);
  EXPECT_TRUE(s.pointers.empty());
  EXPECT_FALSE(s.confirming || s.filled || s.lastGestureMoved);
}

TEST(EditorStartup, TheChromeIsBuiltAndShown) {
  Harness h;
  EXPECT_EQ(h.status.vocabLabel, "page · graphic v0 · fe48144b");
  EXPECT_EQ(h.status.vocabTooltip,
            "graphic — artwork stored exactly, with nothing required to mean anything (draft)");
  EXPECT_EQ(h.status.titleText, "Untitled");
  EXPECT_EQ(h.theme.properties["--c-canvas"], "#f4f5f7");
  EXPECT_EQ(h.theme.properties["--c-surface"], "#0e1114");
  EXPECT_EQ(h.theme.properties["--p-amber"], "#ffb224");
  EXPECT_EQ(h.theme.properties.size(), 9u + 16u);
  // Every layer is known to the page from the first repaint, empty or not.
  for (const char* layer : {"art", "ghost", "hit", "overlay"}) {
    // Exactly one patch each: the resize before start sends none, and start repaints once.
    EXPECT_EQ(h.surface.patches[layer], 1) << layer;
  }
  // With the third platform flag set, the label begins with "shell" instead of "page".
  EXPECT_EQ(vocabularyLabel(Platform{false, false, true}), "shell · graphic v0 · fe48144b");
}

TEST(EditorStartup, NothingIsShownBeforeStart) {
  editortest::FakeSurface surface;
  editortest::FakeStatus status;
  editortest::FakeTimers timers;
  editortest::FakeTheme theme;
  editortest::FakeChrome chrome;
  Editor editor(Ports{surface, status, timers, theme, chrome}, {});
  // Resizing normally updates the view box, but here no call may reach the surface, because start
  // has not run.
  resize(editor, {0, 0, 800, 600});
  EXPECT_EQ(surface.calls, 0);
  EXPECT_TRUE(chrome.regions.empty());
}

}  // namespace
}  // namespace nestrel
