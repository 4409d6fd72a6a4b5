/*
 * Tests cropping a document to a rectangle, which moves every mark and, when there is a backdrop,
 * also trims its pixels. Without a backdrop the crop is done when cropTo returns. With one, cropTo
 * only asks the picture cutter for a cut, and the document changes when the test calls the held
 * request's done. That gap is why the tests alter the document in between and check what the late
 * answer does to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "../caret_support.h"
#include "../support.h"
#include "editor/chrome/commands.h"
#include "editor/pictures/crop.h"
#include "model/scene.h"

namespace nestrel {
namespace {

using editortest::CaretHarness;
using editortest::Harness;

Primitive line(double x1, double y1, double x2, double y2) {
  Primitive p;
  p.role = "line";
  p.x1 = x1;
  p.y1 = y1;
  p.x2 = x2;
  p.y2 = y2;
  return p;
}

// The crop subtracts its corner (10, 20) from the mark, so (10, 20)-(110, 70) becomes (0, 0)-(100,
// 50), and the space takes the crop's size.
TEST(EditorCrop, WithoutABackdropItIsGeometryAtOnce) {
  Harness h;  // no picture cutter at all: nothing needs one
  State& s = h.state();
  // An origin other than zero, to show that the crop clears it: the expected space below has none.
  s.doc.space.origin = Point{-5, -5};
  const std::string id = place(s.doc, line(10, 20, 110, 70)).id;
  s.tool = "crop";
  cropTo(*h.editor, {10, 20, 100, 50});
  EXPECT_EQ(s.doc.space, (Space{100, 50, "user", "down", std::nullopt}));
  // The expected mark is built in a lambda called at once, because line() gives no id and place()
  // assigned one.
  EXPECT_EQ(*find(s.doc, id), [] {
    Primitive moved = line(0, 0, 100, 50);
    moved.id = "a1";
    return moved;
  }());
  EXPECT_EQ(s.tool, "select");
  EXPECT_EQ(s.history.past().size(), 1u);
  // A single undo brings back the old size, so resizing and moving the marks are one step of the
  // history.
  run(*h.editor, "undo");
  EXPECT_EQ(s.doc.space.width, 960);
}

TEST(EditorCrop, TheCutCompletesLaterAgainstTheDocumentThen) {
  CaretHarness h;
  State& s = h.state();
  s.doc = withBackdrop(ImageSource("data:image/png;base64,AAAA"), 1920, 1080);
  cropTo(*h.editor, {100, 50, 400, 300});
  // Nothing is committed until the picture is cut.
  ASSERT_EQ(h.held.requests.size(), 1u);
  EXPECT_EQ(s.doc.space.width, 1920);
  EXPECT_FALSE(s.history.canUndo());
  // Meanwhile a mark is drawn; it is cropped with the rest.
  const std::string id = place(s.doc, line(100, 50, 200, 150)).id;
  // The decoded picture is as large as the document, so the cut in pixels equals the crop
  // rectangle in document units.
  EXPECT_EQ(h.held.requests[0].plan({1920, 1080}), (PixelCut{100, 50, 400, 300}));
  h.held.requests[0].done({PictureCut::Status::Done, "data:image/png;base64,Q1VU"});
  EXPECT_EQ(s.doc.space.width, 400);
  EXPECT_EQ(s.doc.scene.front().source.str(), "data:image/png;base64,Q1VU");
  // The late mark started at x 100 and the crop begins at 100, which leaves 0: the crop is applied
  // to the document as it is when the cut returns.
  EXPECT_EQ(find(s.doc, id)->x1, 0);
  // The mark was placed without a commit, so the one entry in the history is the crop's.
  EXPECT_EQ(s.history.past().size(), 1u);
}

// A failed cut still crops the document. Only the trimming of the pixels is given up, and the
// status line gives the reason, with a fixed wording where the cutter has none or the picture
// cannot be decoded.
TEST(EditorCrop, FailuresKeepThePixelsAndSaySo) {
  struct Case {
    const char* why;
    PictureCut outcome;
    const char* message;
  };
  const Case cases[] = {
      {"undecodable",
       {PictureCut::Status::Undecodable, "ignored"},
       "cropped, but the picture could not be trimmed: the browser could not decode it"},
      {"the platform's reason",
       {PictureCut::Status::Failed, "the canvas is too large"},
       "cropped, but the picture could not be trimmed: the canvas is too large"},
      {"no reason given",
       {PictureCut::Status::Failed, ""},
       "cropped, but the picture could not be trimmed: the picture could not be encoded"},
  };
  for (const Case& c : cases) {
    CaretHarness h;
    State& s = h.state();
    s.doc = withBackdrop(ImageSource("data:image/png;base64,AAAA"), 640, 480);
    cropTo(*h.editor, {10, 10, 100, 100});
    h.held.requests.at(0).done(c.outcome);
    EXPECT_EQ(h.status.messageText, c.message) << c.why;
    EXPECT_EQ(s.doc.space.width, 100) << c.why;
    // The untrimmed picture keeps its full width of 640 and is shifted by the crop's corner
    // instead: 0 - 10 = -10. The space, now 100 wide, shows only part of it.
    EXPECT_EQ(s.doc.scene.front().x, -10) << c.why;
    EXPECT_EQ(s.doc.scene.front().width, 640) << c.why;
  }
}

TEST(EditorCrop, AReplacedPictureIsNotCutIntoTheNewDocument) {
  CaretHarness h;
  State& s = h.state();
  s.doc = withBackdrop(ImageSource("data:image/png;base64,AAAA"), 640, 480);
  cropTo(*h.editor, {10, 10, 100, 100});
  // Another screenshot arrives before the first one was cut.
  s.doc = withBackdrop(ImageSource("data:image/png;base64,QkJCQg=="), 640, 480);
  // Copied after the replacement and before the answer, so the comparison covers the whole
  // document and not just its picture.
  const GraphicDocument arrived = s.doc;
  h.held.requests.at(0).done({PictureCut::Status::Done, "data:image/png;base64,Q1VU"});
  EXPECT_EQ(s.doc, arrived);
  EXPECT_EQ(h.status.messageText,
            "the picture changed before it was trimmed, so nothing was cropped");
}

// Two kinds of bad input are treated differently: a width under one unit is reported in the status
// line, while a value that is not a number throws. Neither leaves an entry in the history.
TEST(EditorCrop, TooSmallOrNoNumberCropsNothing) {
  Harness h;
  State& s = h.state();
  s.tool = "crop";
  cropTo(*h.editor, {10, 10, 0.5, 100});
  EXPECT_EQ(h.status.messageText, "that was too small to crop to, so nothing was trimmed");
  EXPECT_EQ(h.status.kind, "info");
  // The crop tool stays armed after a refusal; a successful crop goes back to select.
  EXPECT_EQ(s.tool, "crop");
  EXPECT_FALSE(s.history.canUndo());
  EXPECT_THROW(cropTo(*h.editor, {std::nan(""), 0, 10, 10}), std::range_error);
  EXPECT_FALSE(s.history.canUndo());
}

}  // namespace
}  // namespace nestrel
