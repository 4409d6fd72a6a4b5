/*
 * Checks what the reader accepts, what it refuses and with which words. doc() wraps scene entries
 * in a complete document, so a case can spoil one thing, and refusal() turns the outcome of read
 * into a string that can be compared whole. Further tests cover how ids and the next-id counter
 * are worked out, that a written document reads back equal, and that nesting up to the notation's
 * limit passes through both reader and writer.
 */
#include "files/reader.h"

#include <gtest/gtest.h>

#include "files/writer.h"
#include "model/scene.h"
#include "model/styles.h"

namespace nestrel {
namespace {

// A document around the given scene entries (and extra root lines before the scene).
std::string doc(const std::string& scene, const std::string& extra = "") {
  // The extra text lands at root level between precision and styles. s-1 and s-2 are declared in
  // each document built here, so scene entries can refer to them.
  return "%tolvex 0 graphic/t/v0\n\ngraphic @graphic/t/v0 {\n"
         "  title \"T\"\n  status :draft\n  at 2026-09-04\n"
         "  space { width 960, height 600, unit :user, y-axis :down }\n"
         "  precision { coordinate 0.0001, rounding :half-even }\n" +
         extra +
         "  styles {\n    s-1 { stroke { paint \"#e5484d\", width 3 } }\n"
         "    s-2 { fill { paint \"#000000\" } }\n  }\n"
         "  scene [\n" +
         scene + "  ]\n}\n";
}

// Keeps three outcomes apart: a Refusal gives its bare message, another exception gets a prefix so
// that it cannot pass for a refusal, and success gives "accepted".
std::string refusal(const std::string& text) {
  try {
    read(text);
  } catch (const Refusal& r) {
    return r.what();
  } catch (const std::exception& e) {
    return std::string("not a refusal: ") + e.what();
  }
  return "accepted";
}

// Ends in a comma and a newline because doc() puts it straight between the scene's brackets.
const char* const RECT = "    @a1 { role :rect, x 0, y 0, width 10, height 10 },\n";

TEST(FilesReader, GateRefusals) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The words in parentheses say where the refusal arose, counting entries and children from 1 and
  // adding the id where there is one. For the path count, code 0 takes one point and code 2 takes
  // three, so [ 0, 2 ] calls for 2 + 6 = 8 numbers. Float refusals carry no place.
  const Case cases[] = {
      {"picture { }\n", "the top-level block is `picture`, and nestrel reads `graphic` documents"},
      {"", "expected exactly one top-level block, found 0"},
      {"-- only a comment\n", "expected exactly one top-level block, found 0"},
      {doc(RECT) + "extra { }\n", "expected exactly one top-level block, found 2"},
      // Every block is converted before they are counted.
      {doc(RECT) + "extra { x 1.5f }\n",
       "a float, which this vocabulary refuses anywhere in a scene"},
      {"graphic { title \"x\" }\n", "a required key is absent: :status (the root)"},
      {doc(RECT, "  colour 3\n"), "`colour` is not a key this vocabulary names (the root)"},
      {"graphic { title \"x\", status :draft, at 2026-01-01, space { width 1, height 1, "
       "unit :user, y-axis :down }, scene [ ] }\n",
       "a required key is absent: :precision (the root)"},
      {doc(RECT, "  paints { p { kind :spiral } }\n"),
       "paint servers are declared and :ramps is "
       "absent (the root)"},
      {doc("    @a1 { role :rect, x 0, y 0, width 0, height 10 },\n"),
       "a zero or negative width or height (scene entry 1 :rect @a1)"},
      {doc("    { role :rect, x 0, y 0, width 1, height 1, style -> @styles.s-1, "
           "fill { paint \"#000000\" } },\n"),
       "both a style reference and inline paint, which are never both permitted "
       "(scene entry 1 :rect)"},
      {doc("    @a1 { role :rect, x 0, y 0, width 1, height 1, styled -> @styles.s-1 },\n"),
       ":styled belongs on a :text and nowhere else (scene entry 1 :rect @a1)"},
      {doc("    @a1 { role :rect, x 0, y 0, width 1, height 1, style -> @styles.s-x },\n"),
       "a style that is not declared: s-x (scene entry 1 :rect @a1)"},
      {doc("    @a1 { role :rect, x 0, y 0, width 1, height 1, style -> @paints.p-1 },\n"),
       "a style reference must name a declared style, not `paints.p-1` "
       "(scene entry 1 :rect @a1)"},
      {doc("    @a9 { role :path, ops ^u8 [ 0, 2 ], coords ^i32 [ 1, 2 ] },\n"),
       ":ops calls for 8 numbers and :coords holds 2 (scene entry 1 :path @a9)"},
      {doc("    @a9 { role :path, ops ^u8 [ 1 ], coords ^i32 [ 1, 2 ] },\n"),
       "a path whose :ops does not begin with the move code (scene entry 1 :path @a9)"},
      {doc("    @a9 { role :path, ops [ 0, 6 ], coords [ 1, 2 ] },\n"),
       "a path opcode code this vocabulary does not name: 6 (scene entry 1 :path @a9)"},
      {doc(RECT,
           "  ramps {\n    r [ | at colour, | 0 \"#000000\", | 0.5 \"#111111\", "
           "| 0.4 \"#222222\" ]\n  }\n"),
       "a ramp whose stops are not in increasing :at (ramp r)"},
      {doc("    @a1 { role :rect, x 0, y 0, width 1, height 1, "
           "transform { a 1, b 0, c 0, d 1, e 0 } },\n"),
       "a :transform with no :f (scene entry 1 :rect @a1)"},
      {doc("    @a1 { role :rect, x 0, y 0, width 1, height 1, "
           "transform { a 1, b 0, c 0, d 1, e 0, f 0, g 0 } },\n"),
       "a :transform carrying :g, which is not one of its six components "
       "(scene entry 1 :rect @a1)"},
      {doc("    @a2 { role :group, children [ @a3 { role :line, x1 0, y1 0, x2 :far, y2 1 } ] "
           "},\n"),
       ":x2 is not a number (scene entry 1 :group @a2 child 1 :line @a3)"},
      {doc("    @a1 { role :blob },\n"),
       "a primitive whose kind is not one of the nine: :blob (scene entry 1)"},
      {doc("    @a1 { role :rect, x 0, y 0, width 1, height 1.5f },\n"),
       "a float, which this vocabulary refuses anywhere in a scene"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.text), c.message) << c.text;
}

TEST(FilesReader, AcceptsWhatTheGateAllows) {
  // Two stops at 0.5 are allowed, while the gate test refuses 0.4 after 0.5: positions may repeat
  // but not go back.
  const std::string ramps =
      "  ramps {\n    r [ | at colour, | 0 \"#000000\", | 0.5 \"#111111\", | 0.5 "
      "\"#222222\", | 1 \"#333333\" ]\n  }\n";
  EXPECT_EQ(refusal(doc(RECT, ramps)), "accepted");
  const GraphicDocument d =
      read(doc("    @a1 { role :text, x 1, y 2, content \"hi\", font :serif, size 9, "
               "styled -> @styles.s-2, style :italic },\n"
               "    @a2 { role :path, ops ^u8 [ 0, 1 ], coords ^i32 [ 10000, 20000, -5, 0 ] },\n"
               "    @a3 { role :rect, x 0, y 0, width 1, height 1, transform { a 1, b 0, "
               "c 0, d 1, e 5, f 6 } },\n"));
  // On a text, styled is the reference into the style table, and style is the slant, here italic.
  EXPECT_EQ(d.scene[0].styled, "s-2");
  EXPECT_EQ(d.scene[0].style, "italic");
  EXPECT_EQ(d.scene[0].font, std::vector<std::string>{"serif"});
  // The i32 values count steps of the precision, 0.0001: 10000 becomes 1 and -5 becomes -0.0005.
  EXPECT_EQ(d.scene[1].coords, (std::vector<double>{1, 2, -0.0005, 0}));
  EXPECT_EQ(d.scene[2].transform->e, 5);
  EXPECT_EQ(d.styles.size(), 2u);
}

TEST(FilesReader, IdentifiersAndNextId) {
  const GraphicDocument plain =
      read(doc("    { role :rect, x 0, y 0, width 1, height 1 },\n"
               "    { role :group, children [ { role :line, x1 0, y1 0, x2 1, y2 1 }, "
               "{ role :line, x1 0, y1 0, x2 1, y2 1 } ] },\n"));
  // Missing ids are handed out in document order, a group before its children, and nextId is one
  // past the last.
  EXPECT_EQ(plain.scene[0].id, "a1");
  EXPECT_EQ(plain.scene[1].id, "a2");
  EXPECT_EQ(plain.scene[1].children[0].id, "a3");
  EXPECT_EQ(plain.scene[1].children[1].id, "a4");
  EXPECT_EQ(plain.nextId, 5u);

  const GraphicDocument mixed =
      read(doc("    @a1 { role :rect, x 0, y 0, width 1, height 1 },\n"
               "    { role :rect, x 0, y 0, width 1, height 1 },\n"
               "    @a2 { role :rect, x 0, y 0, width 1, height 1 },\n"
               "    @shaft { role :rect, x 0, y 0, width 1, height 1 "
               "},\n"));
  // a2 is declared further down than the unnamed entry, so taken ids must be known before one is
  // handed out; otherwise both would be a2. shaft has no number and does not move nextId.
  EXPECT_EQ(mixed.scene[1].id, "a3");
  EXPECT_EQ(mixed.nextId, 4u);

  const GraphicDocument group =
      read(doc("    @a3 { role :group, children [ @a4 { role :line, x1 0, y1 0, x2 1, y2 1 }, "
               "@a5 { role :line, x1 0, y1 0, x2 1, y2 1 } ] },\n"));
  // Ids inside a group count as well: the highest is a5.
  EXPECT_EQ(group.nextId, 6u);
}

TEST(FilesReader, EditorDocumentsRoundTrip) {
  GraphicDocument d = newDocument({.title = "Shot \"1\"\n"});
  Primitive rect;
  rect.role = "rect";
  rect.x = 40, rect.y = 32.5, rect.width = 200, rect.height = 120;
  place(d, rect, Style{std::nullopt, StrokeSet{std::string("#e5484d"), 3}});
  Primitive gone = rect;
  place(d, gone);
  remove(d, "a2");
  const std::string text = write(d);
  GraphicDocument back = read(text);
  EXPECT_EQ(back.nextId, 2u);
  // The counter is not written. The reader works it out as 2 from a1, the one entry left, so it is
  // levelled before the whole documents are compared.
  back.nextId = d.nextId;
  EXPECT_EQ(back, d);
  EXPECT_EQ(write(back), text);
}

// Groups in groups as deep as the notation allows: every stage after the parser (conversion,
// gate, writer) walks them by recursion, which must hold in the WebAssembly build's small stack
// too. One level deeper is the parser's refusal, not a crash.
TEST(FilesReader, DeepestGroupsReadAndWriteBack) {
  auto nested = [](int groups) {
    std::string scene;
    for (int i = 0; i < groups; ++i) scene += "{ role :group, children [ ";
    scene += "{ role :line, x1 0, y1 0, x2 1, y2 1 }";
    for (int i = 0; i < groups; ++i) scene += " ] }";
    return doc("    " + scene + ",\n");
  };
  // The root, the graphic block and the scene take three levels; each group two more.
  const GraphicDocument deepest = read(nested(510));
  const Primitive* p = &deepest.scene[0];
  for (int i = 0; i < 510; ++i) p = &p->children[0];
  EXPECT_EQ(p->role, "line");
  // Numbering runs from the outside in: the groups take a1 to a510 and the line comes next.
  EXPECT_EQ(p->id, "a511");
  const std::string text = write(deepest);
  EXPECT_EQ(write(read(text)), text);
  const std::string tooDeep = refusal(nested(511));
  // The message begins with a position, so the check looks for its later part alone.
  EXPECT_NE(tooDeep.find(": nesting deeper than 1024"), std::string::npos) << tooDeep;
}

TEST(FilesReader, NotationErrorsAreRefusals) {
  // The column is that of the opening quote, the seventeenth character, not of the end of the
  // input.
  EXPECT_EQ(refusal("graphic { title \"open"), "line 1, col 17: unterminated string literal");
  // The byte 0xff cannot occur in UTF-8. An rfind from 0 that returns 0 means the message starts
  // with this position; the wording after it is left open.
  EXPECT_EQ(refusal(std::string("graphic {\n\xff }")).rfind("line 2, col 1: ", 0), 0u);
}

}  // namespace
}  // namespace nestrel
