/*
 * Checks the JSON layer in three steps: plain values, whole documents and the editor's live state.
 * parseJson and the append functions have to agree with each other, since the document tests read
 * back what documentJson writes and compare the result with the original. Image sources can be
 * replaced through a pair of callbacks, one for writing and one for reading. Input that does not
 * fit is refused by an exception of the layer that found the fault: JsonError for the syntax,
 * DocumentJsonError for a record and StateFieldError for a state field.
 */
#include <gtest/gtest.h>

#include "../support.h"
#include "editor/host/document_json.h"
#include "editor/host/json.h"
#include "editor/host/state_json.h"
#include "files/writer.h"
#include "model/scene.h"

namespace nestrel {
namespace {

TEST(EditorJson, ReadsAndWritesValues) {
  const Json v = parseJson(R"( {"a": [1, -2.5e1, true, null], "b": "x\"\\\u00e9\ud83d\ude00\n"} )");
  const JsonArray& a = *v.get("a")->array();
  EXPECT_EQ(*a[1].number(), -25);
  EXPECT_TRUE(*a[2].boolean());
  EXPECT_TRUE(a[3].isNull());
  EXPECT_EQ(*v.get("b")->text(), "x\"\\é😀\n");
  std::string out;
  appendJson(out, v);
  // Written without spaces and with the keys in the order they were read. Characters outside ASCII
  // go out as themselves, while quotes, backslashes and line breaks are escaped again.
  EXPECT_EQ(out, "{\"a\":[1,-25,true,null],\"b\":\"x\\\"\\\\é😀\\n\"}");
  // Every number must read back as exactly the same double, from the smallest one above zero,
  // 5e-324, to 1e21. Rounding in the text would make a document drift each time it is saved.
  for (double n : {0.1, -15.867768595041323, 1.0083333333333333, 1e21, 5e-324}) {
    std::string text;
    appendJsonNumber(text, n);
    EXPECT_EQ(*parseJson(text).number(), n) << text;
  }
}

TEST(EditorJson, RefusesWhatIsNotJson) {
  // Among these are a number with a leading zero, half a surrogate pair, a second value after the
  // first, a raw line break inside a string, and 1e999, which is too large for a double.
  for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "01", "1.", "\"\\x\"", "\"\\ud800\"", "nul",
                          "[1] 2", "\"a\nb\"", "1e999"}) {
    EXPECT_THROW(parseJson(bad), JsonError) << bad;
  }
  std::string deep(300, '[');
  EXPECT_THROW(parseJson(deep), JsonError);
}

// Fills many optional fields with values unlike their neighbours, so that one lost or swapped on
// the way through JSON makes the comparison fail. The stroke refers to paint p-1 and that paint to
// ramp r-1.
GraphicDocument sample() {
  GraphicDocument doc = withBackdrop(ImageSource("data:image/png;base64,AAAA"), 800, 450, "Shot");
  doc.description = "a \"quoted\" note";
  Primitive line;
  line.role = "line";
  line.x1 = 1.5;
  line.y1 = 2;
  line.x2 = 30;
  line.y2 = -4.25;
  line.transform = Matrix{0, 1, -1, 0, 5, 6};
  place(doc, line,
        Style{FillSet{std::string("#ffffff"), "evenodd", 0.5},
              StrokeSet{Reference{"paints.p-1"}, 2, std::vector<double>{4, 3}, "round", "bevel", 4,
                        0.25}});
  Primitive run;
  run.role = "text";
  run.x = 10;
  run.y = 20;
  run.content = "héllo";
  run.font = {"sans", "serif"};
  run.size = 18;
  run.extent = Extent{50, 20};
  run.style = "italic";
  Primitive poly;
  poly.role = "polygon";
  poly.points = {{0, 0}, {10, 0}, {5, 8}};
  poly.clip = 3.0;
  placeGroup(doc, {{run, std::nullopt}, {poly, std::nullopt}});
  doc.paints["p-1"] = PaintServer{"linear", Reference{"ramps.r-1"}, Point{0, 0}, Point{1, 0}};
  doc.ramps["r-1"] = {RampStop{0, "#000000"}, RampStop{1, "#ffffff", 0.5}};
  doc.source = DocumentSource{"svg", HashLiteral{"sha256", "00ff"}, "nestrel"};
  doc.space.origin = Point{-3, 4};
  return doc;
}

TEST(EditorDocumentJson, ARecordReadsBackAsTheSameDocument) {
  const GraphicDocument doc = sample();
  const GraphicDocument back = documentFromJson(parseJson(documentJson(doc)));
  EXPECT_EQ(back, doc);
}

TEST(EditorDocumentJson, SourcesCanTravelAsNumbers) {
  const GraphicDocument doc = sample();
  // The backdrop is placed first, so scene[0] holds the image.
  const ImageSource shared = doc.scene[0].source;
  const std::string json =
      documentJson(doc, [](std::string& out, const ImageSource&) { out += "{\"token\":7}"; });
  EXPECT_EQ(json.find("base64"), std::string::npos);
  const GraphicDocument back = documentFromJson(parseJson(json), [&](const Json& v) {
    EXPECT_EQ(*v.get("token")->number(), 7);
    return shared;
  });
  // Compares identity, not content: the reader has to hand back the very source the callback
  // returned.
  EXPECT_EQ(back.scene[0].source.identity(), shared.identity());
}

TEST(EditorDocumentJson, NextIdFollowsTheScene) {
  const GraphicDocument back = documentFromJson(parseJson(
      R"({"scene":[{"role":"group","id":"a2","children":[{"role":"rect","id":"a9"}]},
                   {"role":"rect","id":"note"}]})"));
  // The highest number in use is the 9 of a9, inside the group, so the next is 10. The id "note"
  // carries no number and does not count.
  EXPECT_EQ(back.nextId, 10u);
}

// The message names the way down to the fault, such as scene[0].x, and the whole text is compared.
// A record that is accepted by mistake is reported as a failure, since no exception would then run
// the check.
TEST(EditorDocumentJson, AnUnusableRecordIsRefusedWithThePlaceOfTheFault) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {"[]", "the document handed in is not usable: is not a record"},
      {R"({"titel":"x"})",
       "the document handed in is not usable: titel is not a field this "
       "record has"},
      {R"({"scene":[{"role":"rect","x":"10"}]})",
       "the document handed in is not usable: scene[0].x is not a number"},
      {R"({"scene":[{"id":"a1"}]})", "the document handed in is not usable: scene[0] has no role"},
      {R"({"styles":{"s":{"stroke":{"paint":3,"width":1}}}})",
       "the document handed in is not usable: styles.s.stroke.paint is neither a colour text nor "
       "a {target} reference"},
      {R"({"nextId":0.5})",
       "the document handed in is not usable: nextId is not a whole number "
       "from 1"},
  };
  for (const Case& c : cases) {
    try {
      documentFromJson(parseJson(c.json));
      ADD_FAILURE() << c.json << " was taken";
    } catch (const DocumentJsonError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(EditorStateJson, TheConsoleSeesAndSetsTheState) {
  editortest::Harness h;
  Editor& e = *h.editor;
  const Json s = parseJson(stateJson(e));
  EXPECT_EQ(*s.get("tool")->text(), "select");
  EXPECT_EQ(*s.get("colour")->text(), "#e5484d");
  EXPECT_NEAR(*s.get("view")->get("scale")->number(), 1.0083333, 1e-7);
  EXPECT_TRUE(s.get("selection")->isNull());
  EXPECT_EQ(*s.get("history")->get("limit")->number(), 100);
  EXPECT_EQ(s.get("pointers")->array()->size(), 0u);

  // A view record may be partial: this one gives x and scale and leaves y out.
  setStateField(e, "view", parseJson(R"({"x":5,"scale":2})"));
  EXPECT_EQ(e.state.view, (View{5, e.state.view.y, 2}));
  setStateField(e, "tool", parseJson(R"("ellipse")"));
  EXPECT_EQ(e.state.tool, "ellipse");
  // Values are checked as well as names: the colour is refused in capitals, the width at zero, the
  // scale below zero and a number where a yes or no belongs. The drag field cannot be set from
  // here.
  const std::pair<const char*, const char*> refused[] = {
      {"tool", R"("lasso")"},      {"colour", R"("#E5484D")"}, {"width", "0"},
      {"view", R"({"scale":-1})"}, {"drag", "null"},           {"filled", "1"},
  };
  for (const auto& [field, value] : refused) {
    EXPECT_THROW(setStateField(e, field, parseJson(value)), StateFieldError) << field;
  }
  // The refused scale of -1 has left the earlier 2 in place.
  EXPECT_EQ(e.state.view.scale, 2);
}

}  // namespace
}  // namespace nestrel
