/*
 * Covers building, searching and editing a document held as an ordered scene, a table of shared
 * styles and one identifier counter. newDocument and withBackdrop start a document; place and
 * placeGroup then draw identifiers from the counter and file styles in the table under names
 * derived from their content. The editing calls change the document in place, and removal also
 * drops styles that no entry uses any more. Scene order carries meaning: the front is the end of
 * the list, and only the first entry can be the backdrop.
 */
#include "model/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/styles.h"

namespace nestrel {
namespace {

// Style names come from the content, so changing the default width or the round settings here
// would break the literal name "s-b9b23bc3" expected below.
Style stroke(std::string colour, double width = 3) {
  return Style{std::nullopt,
               StrokeSet{colour, width, std::nullopt, std::string("round"), std::string("round")}};
}

Style fill(std::string colour) {
  return Style{FillSet{colour}, std::nullopt};
}

Primitive rect(double x, double y, double w, double h) {
  Primitive p;
  p.role = "rect";
  p.x = x;
  p.y = y;
  p.width = w;
  p.height = h;
  return p;
}

Primitive line(double x1, double y1, double x2, double y2) {
  Primitive p;
  p.role = "line";
  p.x1 = x1;
  p.y1 = y1;
  p.x2 = x2;
  p.y2 = y2;
  return p;
}

Primitive image(double x, double y, double w, double h, const ImageSource& source) {
  Primitive p = rect(x, y, w, h);
  p.role = "image";
  p.source = source;
  return p;
}

Primitive text(std::string content) {
  Primitive p;
  p.role = "text";
  p.x = 10;
  p.y = 20;
  p.content = std::move(content);
  p.font = {"sans"};
  p.size = 18;
  p.style = "italic";  // the slant, not a reference
  return p;
}

// Identifiers in scene order, to compare orders at a glance.
std::vector<std::string> ids(const GraphicDocument& doc) {
  std::vector<std::string> out;
  for (const Primitive& p : doc.scene) out.push_back(p.id);
  return out;
}

// A document with three annotations a1, a2, a3 of two styles.
GraphicDocument threeShapes() {
  // place hands out a1, a2 and a3 in call order. The first and third share one style, so the table
  // holds two entries for three shapes.
  GraphicDocument doc = newDocument();
  place(doc, rect(0, 0, 10, 10), stroke("#e5484d"));
  place(doc, rect(5, 5, 10, 10), stroke("#3e63dd"));
  place(doc, line(0, 0, 5, 5), stroke("#e5484d"));
  return doc;
}

TEST(SceneDocuments, NewDocumentDefaultsAndOptions) {
  const GraphicDocument doc = newDocument();
  EXPECT_EQ(doc.title, "Untitled");
  EXPECT_EQ(doc.status, "draft");
  EXPECT_EQ(doc.at, today());
  EXPECT_EQ(doc.space, (Space{960, 600, "user", "down", std::nullopt}));
  EXPECT_TRUE(doc.styles.empty());
  EXPECT_TRUE(doc.scene.empty());
  EXPECT_FALSE(doc.description || doc.source);
  EXPECT_EQ(doc.nextId, 1u);

  // Sizes are put on the 0.0001 grid: 100.00004 becomes 100, while 0.5 is already on it.
  const GraphicDocument sized = newDocument({.title = "Notes", .width = 100.00004, .height = 0.5});
  EXPECT_EQ(sized.title, "Notes");
  EXPECT_EQ(sized.space.width, 100);
  EXPECT_EQ(sized.space.height, 0.5);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  try {
    // A size that is not finite is refused with an exception rather than stored, so no document
    // comes out of the call.
    newDocument({.width = nan});
    FAIL() << "a NaN width was accepted";
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "not a finite number: NaN");
  }
  EXPECT_THROW(newDocument({.height = -INFINITY}), std::range_error);
}

TEST(SceneDocuments, TodayIsTheUtcDate) {
  // Read the clock on both sides, so a test that straddles midnight still has an answer.
  auto utc = [] {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return std::string(text);
  };
  const std::string before = utc();
  const std::string date = today();
  const std::string after = utc();
  EXPECT_TRUE(date == before || date == after) << date;
  ASSERT_EQ(date.size(), 10u);
  EXPECT_EQ(date[4], '-');
  EXPECT_EQ(date[7], '-');
}

TEST(SceneDocuments, WithBackdrop) {
  const ImageSource picture("data:image/png;base64,iVBORw0KGgo=");
  const GraphicDocument doc = withBackdrop(picture, 1280.00004, 720);
  EXPECT_EQ(doc.title, "Screenshot");
  EXPECT_EQ(doc.space, (Space{1280, 720, "user", "down", std::nullopt}));
  // The picture itself took a1, so the next shape gets a2.
  EXPECT_EQ(doc.nextId, 2u);
  EXPECT_TRUE(doc.styles.empty());
  ASSERT_EQ(doc.scene.size(), 1u);
  Primitive expected = image(0, 0, 1280, 720, picture);
  expected.id = "a1";
  EXPECT_EQ(doc.scene[0], expected);
  EXPECT_EQ(doc.scene[0].source.identity(), picture.identity()) << "the picture was copied";
  EXPECT_TRUE(isBackdrop(doc, &doc.scene[0]));

  // An empty title counts as none given and falls back to the default.
  EXPECT_EQ(withBackdrop(picture, 10, 10, "").title, "Screenshot");
  EXPECT_EQ(withBackdrop(picture, 10, 10, "holiday").title, "holiday");
  EXPECT_THROW(withBackdrop(picture, INFINITY, 10), std::range_error);
}

TEST(SceneDocuments, CloneSharesOnlyThePicture) {
  const ImageSource picture("data:image/png;base64,AAAA");
  GraphicDocument original = withBackdrop(picture, 100, 100);
  placeGroup(original,
             {{image(1, 1, 5, 5, picture), std::nullopt}, {rect(0, 0, 5, 5), stroke("#e5484d")}});
  // A second copy to compare against, so that an edit leaking from the clone into the original is
  // noticed.
  const GraphicDocument before = original;

  GraphicDocument copy = clone(original);
  EXPECT_EQ(copy, original);
  EXPECT_EQ(copy.scene[1].children[0].source.identity(), picture.identity());

  // The edits reach a nested child, a picture, the style table, the counter and the title, so
  // sharing any of these would change the original.
  copy.scene[1].children[1].x = 50;
  copy.scene[0].source = ImageSource("data:image/png;base64,BBBB");
  copy.styles.clear();
  place(copy, rect(1, 1, 1, 1));
  copy.title = "changed";
  EXPECT_EQ(original, before);
  EXPECT_EQ(original.scene[0].source.identity(), picture.identity());
}

TEST(ScenePlacement, IdentifiersComeFromOneCounter) {
  GraphicDocument doc = newDocument();
  const Primitive first = place(doc, rect(0, 0, 10, 10), stroke("#e5484d"));
  EXPECT_EQ(first.id, "a1");

  Primitive head;
  head.role = "polygon";
  head.points = {{0, 0}, {4, 2}, {0, 4}};
  const Primitive arrow =
      placeGroup(doc, {{line(0, 0, 10, 0), stroke("#e5484d")}, {head, fill("#e5484d")}});
  EXPECT_EQ(arrow.id, "a2");
  EXPECT_EQ(arrow.role, "group");
  ASSERT_EQ(arrow.children.size(), 2u);
  EXPECT_EQ(arrow.children[0].id, "a3");
  EXPECT_EQ(arrow.children[1].id, "a4");
  EXPECT_FALSE(arrow.style || arrow.styled) << "a group carries no style of its own";
  EXPECT_EQ(doc.nextId, 5u);
  EXPECT_EQ(ids(doc), (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(doc.scene.back(), arrow);

  // The shaft and the first rectangle have equal styles: one entry serves both.
  EXPECT_EQ(*first.style, "s-b9b23bc3");
  EXPECT_EQ(arrow.children[0].style, first.style);
  EXPECT_EQ(arrow.children[1].style, styleName(fill("#e5484d")));
  EXPECT_EQ(doc.styles.size(), 2u);

  // Moving the counter by hand shows that identifiers come from nextId and not from the number of
  // entries: the scene holds two, yet the next group is a7.
  doc.nextId = 7;
  const Primitive label =
      placeGroup(doc, {{text("one"), fill("#000000")}, {text("two"), fill("#000000")}});
  EXPECT_EQ(label.id, "a7");
  EXPECT_EQ(label.children[0].id, "a8");
  EXPECT_EQ(label.children[1].id, "a9");
  // An empty group is accepted and still uses up an identifier.
  EXPECT_EQ(placeGroup(doc, {}).id, "a10");
}

TEST(ScenePlacement, StyleReferenceKeyFollowsTheRole) {
  GraphicDocument doc = newDocument();
  const Primitive run = place(doc, text("hello"), fill("#e5484d"));
  // A text primitive already keeps its slant in style, so its reference goes into styled; the
  // rectangle below has no such clash and uses style.
  EXPECT_EQ(run.styled, "s-b0c729bb");
  EXPECT_EQ(run.style, "italic") << "the slant was overwritten by the reference";

  const Primitive box = place(doc, rect(0, 0, 1, 1), fill("#e5484d"));
  EXPECT_EQ(box.style, "s-b0c729bb");
  EXPECT_FALSE(box.styled);
  EXPECT_EQ(doc.styles.size(), 1u);

  // A duplicate placed without a style keeps the reference it was copied with; the id given
  // to place is never kept.
  Primitive duplicate = box;
  duplicate.x = 20;
  const Primitive again = place(doc, duplicate);
  EXPECT_EQ(again.id, "a3");
  EXPECT_EQ(again.style, box.style);
  EXPECT_EQ(doc.styles.size(), 1u);
}

TEST(SceneLookup, FindAndOwner) {
  GraphicDocument doc = newDocument();
  place(doc, rect(0, 0, 1, 1));                                                 // a1
  const Primitive inner = placeGroup(doc, {{line(0, 0, 1, 1), std::nullopt}});  // a2 {a3}
  // Only the members handed to placeGroup get new identifiers. inner becomes a5 but its own child
  // stays a3, so a3 now occurs under two top-level entries, which the first-match check below
  // relies on.
  placeGroup(doc, {{inner, std::nullopt}, {rect(0, 0, 2, 2), std::nullopt}});   // a4 {a5 {a3}}, a6

  EXPECT_EQ(find(doc, "a1"), &doc.scene[0]);
  EXPECT_EQ(find(doc, "a2"), &doc.scene[1]);
  EXPECT_EQ(find(doc, "a3"), nullptr) << "find looks at top-level entries only";
  EXPECT_EQ(find(doc, "zz"), nullptr);

  EXPECT_EQ(owner(doc, "a3"), &doc.scene[1]) << "the first entry holding it wins";
  EXPECT_EQ(owner(doc, "a5"), &doc.scene[2]);
  EXPECT_EQ(owner(doc, "a6"), &doc.scene[2]);
  // A top-level entry is its own owner, so callers can pass any identifier in the scene without
  // first checking its depth.
  EXPECT_EQ(owner(doc, "a4"), &doc.scene[2]);
  EXPECT_EQ(owner(doc, "zz"), nullptr);

  // The same lookups must work through a const reference and still point into the document itself,
  // not at a copy.
  const GraphicDocument& frozen = doc;
  EXPECT_EQ(find(frozen, "a1"), &frozen.scene[0]);
  EXPECT_EQ(owner(frozen, "a6"), &frozen.scene[2]);
}

TEST(SceneEditing, ReplaceActsOnTheFirstMatch) {
  GraphicDocument doc = threeShapes();
  doc.scene[2].id = "a1";  // a loaded file may repeat an identifier
  Primitive moved = doc.scene[0];
  moved.x = 40;
  // Two entries now answer to a1. Only the first is replaced, so the one at index 2 is still a
  // line.
  replace(doc, "a1", moved);
  EXPECT_EQ(doc.scene[0].x, 40);
  EXPECT_EQ(doc.scene[2].role, "line");

  const GraphicDocument before = doc;
  // An unknown identifier is ignored; in particular, the replacement is not appended.
  replace(doc, "a9", moved);
  EXPECT_EQ(doc, before);
}

TEST(SceneEditing, RemoveCollectsTheStyleTable) {
  GraphicDocument doc = threeShapes();
  const std::string red = *doc.scene[0].style;
  const std::string blue = *doc.scene[1].style;

  // a3 still refers to red, so its entry must outlive a1; dropping it would leave a3 with a
  // dangling reference.
  remove(doc, "a1");  // one of two users of red
  EXPECT_EQ(ids(doc), (std::vector<std::string>{"a2", "a3"}));
  EXPECT_TRUE(doc.styles.contains(red));

  remove(doc, "a2");  // the last user of blue
  EXPECT_EQ(ids(doc), (std::vector<std::string>{"a3"}));
  EXPECT_FALSE(doc.styles.contains(blue));
  EXPECT_TRUE(doc.styles.contains(red));

  // An identifier nobody has removes nothing but still drops the orphaned styles, such as the
  // one a restyle stopped using.
  intern(doc, fill("#ffffff"));
  remove(doc, "a42");
  EXPECT_EQ(ids(doc), (std::vector<std::string>{"a3"}));
  EXPECT_EQ(doc.styles.size(), 1u);
  EXPECT_TRUE(doc.styles.contains(red));
}

TEST(SceneEditing, FrontAndBack) {
  struct Case {
    const char* what;
    bool front;
    const char* id;
    std::vector<std::string> after;
  };
  // Each expected list shows that the other entries keep their relative order: sending a1 to the
  // front of a1, a2, a3 gives a2, a3, a1. Unknown identifiers, and entries already in place,
  // change nothing.
  const Case cases[] = {
      {"first to front", true, "a1", {"a2", "a3", "a1"}},
      {"middle to front", true, "a2", {"a1", "a3", "a2"}},
      {"last to front", true, "a3", {"a1", "a2", "a3"}},
      {"last to back", false, "a3", {"a3", "a1", "a2"}},
      {"middle to back", false, "a2", {"a2", "a1", "a3"}},
      {"first to back", false, "a1", {"a1", "a2", "a3"}},
      {"unknown to front", true, "a9", {"a1", "a2", "a3"}},
      {"unknown to back", false, "a9", {"a1", "a2", "a3"}},
  };
  for (const Case& c : cases) {
    GraphicDocument doc = threeShapes();
    const GraphicDocument before = doc;
    c.front ? toFront(doc, c.id) : toBack(doc, c.id);
    EXPECT_EQ(ids(doc), c.after) << c.what;
    EXPECT_EQ(doc.styles, before.styles) << c.what;
    // Reordering must move entries whole, so each is compared with its state before the move,
    // looked up by identifier.
    for (const Primitive& p : doc.scene) EXPECT_EQ(p, *find(before, p.id)) << c.what;
  }
}

TEST(SceneBackdrop, RecognisedByShapeAndIdentity) {
  const ImageSource picture("data:image/png;base64,AAAA");
  GraphicDocument doc = withBackdrop(picture, 200, 100);
  // Points into the scene, so it is used only while no entry is added; the check after the last
  // place takes a fresh address.
  const Primitive* first = &doc.scene[0];
  EXPECT_TRUE(isBackdrop(doc, first));
  EXPECT_TRUE(isBackdrop(doc, find(doc, "a1")));

  // Equal in content but at another address. The backdrop is recognised by being the document's
  // own first entry, not by its value.
  const Primitive copy = doc.scene[0];
  EXPECT_EQ(copy, doc.scene[0]);
  EXPECT_FALSE(isBackdrop(doc, &copy)) << "an equal copy is not the backdrop";
  EXPECT_FALSE(isBackdrop(doc, nullptr));
  EXPECT_FALSE(isBackdrop(doc, find(doc, "a9")));

  // The space's origin is where the picture must start.
  doc.space.origin = Point{10, 20};
  // The space now starts at (10, 20) while the picture is still at (0, 0), so it no longer covers
  // the space until it is moved there.
  EXPECT_FALSE(isBackdrop(doc, first));
  doc.scene[0].x = 10;
  doc.scene[0].y = 20;
  EXPECT_TRUE(isBackdrop(doc, first));
  doc.space.origin.reset();

  struct Case {
    const char* what;
    Primitive p;
  };
  Primitive notImage = image(0, 0, 200, 100, picture);
  notImage.role = "rect";
  const Case misses[] = {
      {"too narrow", image(0, 0, 199.9999, 100, picture)},
      {"shifted", image(0, 0.0001, 200, 100, picture)},
      {"not an image", notImage},
  };
  for (const Case& c : misses) {
    // Works on a copy, so each case replaces the first entry without affecting the next.
    GraphicDocument other = doc;
    other.scene[0] = c.p;
    EXPECT_FALSE(isBackdrop(other, &other.scene[0])) << c.what;
  }

  // A covering image that is not first is an annotation.
  place(doc, image(0, 0, 200, 100, picture));
  EXPECT_FALSE(isBackdrop(doc, &doc.scene[1]));
}

TEST(SceneBackdrop, SendingAnAnnotationBackDisplacesIt) {
  GraphicDocument doc = withBackdrop(ImageSource("data:,x"), 200, 100);
  place(doc, rect(1, 1, 5, 5), stroke("#e5484d"));
  // The rectangle becomes the first entry and pushes the picture to second place, where it counts
  // as an ordinary annotation even though it still covers the space.
  toBack(doc, "a2");
  EXPECT_EQ(ids(doc), (std::vector<std::string>{"a2", "a1"}));
  EXPECT_FALSE(isBackdrop(doc, find(doc, "a1")));
}

TEST(SceneBackdrop, ClearAnnotations) {
  const ImageSource picture("data:,x");
  GraphicDocument doc = withBackdrop(picture, 200, 100);
  place(doc, rect(1, 1, 5, 5), stroke("#e5484d"));
  placeGroup(doc, {{line(0, 0, 9, 9), stroke("#3e63dd")}});
  // a1 is the backdrop and survives. The rectangle took a2, the group a3 and its line a4, so the
  // counter stays at 5 after they are gone.
  clearAnnotations(doc);
  EXPECT_EQ(ids(doc), (std::vector<std::string>{"a1"}));
  EXPECT_TRUE(doc.styles.empty());
  EXPECT_EQ(doc.nextId, 5u) << "identifiers are not handed out again";
  EXPECT_EQ(doc.scene[0].source.identity(), picture.identity());

  // A first image that does not cover the space is an annotation like any other.
  GraphicDocument partial = newDocument({.width = 200, .height = 100});
  place(partial, image(0, 0, 100, 100, picture));
  place(partial, rect(1, 1, 5, 5), stroke("#e5484d"));
  // The picture is 100 wide in a space 200 wide, so it is not a backdrop and goes with the rest.
  clearAnnotations(partial);
  EXPECT_TRUE(partial.scene.empty());
  EXPECT_TRUE(partial.styles.empty());

  GraphicDocument empty = newDocument();
  // With no first entry there is no backdrop to keep, and the call must cope with that.
  clearAnnotations(empty);
  EXPECT_TRUE(empty.scene.empty());
}

TEST(SceneCrop, MovesEverythingWithTheSpace) {
  const ImageSource picture("data:,x");
  GraphicDocument doc = withBackdrop(picture, 200, 100);
  doc.space.unit = "px";
  doc.space.yAxis = "up";
  doc.space.origin = Point{0, 0};
  place(doc, line(10, 20, 110, 70), stroke("#e5484d"));
  Primitive turned = rect(0, 0, 20, 10);
  // The last two matrix values are the translation. Cropping at (10, 20) takes 15 to 5 and -5 to
  // -25, and the rotation part is left alone.
  turned.transform = Matrix{0, 1, -1, 0, 15, -5};
  place(doc, turned);
  placeGroup(doc, {{line(300, 300, 310, 310), std::nullopt}});  // beyond the new edge

  // Results land on the grid: the left edge 10.00004 acts as 10, and the height 50.00006 becomes
  // 50.0001.
  GraphicDocument& result = crop(doc, Box{10.00004, 20, 100, 50.00006});
  EXPECT_EQ(&result, &doc);
  // The unit and axis direction are kept, but the origin is cleared, because the contents have
  // been shifted so that the new space starts at zero.
  EXPECT_EQ(doc.space, (Space{100, 50.0001, "px", "up", std::nullopt}));
  ASSERT_EQ(ids(doc), (std::vector<std::string>{"a1", "a2", "a3", "a4"}));

  // The line from (10, 20) to (110, 70), less the crop corner, runs from (0, 0) to (100, 50).
  Primitive expectedLine = line(0, 0, 100, 50);
  expectedLine.id = "a2";
  expectedLine.style = doc.scene[1].style;
  EXPECT_EQ(doc.scene[1], expectedLine);
  // A rotated primitive moves by its matrix's translation; its coordinates stay.
  EXPECT_EQ(doc.scene[2].x, 0);
  EXPECT_EQ(doc.scene[2].transform, (Matrix{0, 1, -1, 0, 5, -25}));
  EXPECT_EQ(doc.scene[3].children[0].x1, 290) << "nothing is dropped for falling outside";

  // The old picture now sits at (-10, -20) with its old size, and is no longer the backdrop.
  EXPECT_EQ(doc.scene[0].x, -10);
  EXPECT_EQ(doc.scene[0].y, -20);
  EXPECT_EQ(doc.scene[0].width, 200);
  EXPECT_EQ(doc.scene[0].source.identity(), picture.identity());
  EXPECT_FALSE(isBackdrop(doc, &doc.scene[0]));
}

TEST(SceneCrop, FailureLeavesTheDocumentAlone) {
  GraphicDocument doc = newDocument();
  place(doc, line(10, 20, 110, 70));
  Primitive odd = line(0, 0, 1, 1);
  odd.role = "spiral";
  // Pushed straight into the scene and after a valid line, so the failure comes at the second
  // entry. Moving entries one by one in place would leave the line already shifted, and the
  // comparison below would catch it.
  doc.scene.push_back(odd);
  const GraphicDocument before = doc;

  try {
    crop(doc, Box{10, 20, 100, 50});
    FAIL() << "a primitive of unknown role was moved";
  } catch (const TransformError& e) {
    EXPECT_STREQ(e.what(), "cannot transform a primitive of role spiral");
  }
  EXPECT_EQ(doc, before);

  // The odd primitive goes first, so that the infinite width is the only reason left for crop to
  // fail.
  doc.scene.pop_back();
  const GraphicDocument sound = doc;
  EXPECT_THROW(crop(doc, Box{10, 20, std::numeric_limits<double>::infinity(), 50}),
               std::range_error);
  // The line must not have moved either: a bad size has to be refused before any entry changes.
  EXPECT_EQ(doc, sound);
}

}  // namespace
}  // namespace nestrel
