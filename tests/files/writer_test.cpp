/*
 * Pins the exact text the writer produces and the documents it refuses. workedDocument() builds in
 * memory what WORKED spells out, so the two have to be changed together, and other tests start
 * from that document and alter it. The rest search the output for fragments that show quoting,
 * number scaling, line breaking and order. The last test covers the slug, which turns a title into
 * the name in the document's header.
 */
#include "files/writer.h"

#include <gtest/gtest.h>

#include "files/slug.h"
#include "model/styles.h"

namespace nestrel {
namespace {

// Style names come from intern, and the styles are sorted by name, not by the order of interning.
// Path coordinates are written as whole multiples of 0.0001, so 500.25 becomes 5002500, while x, y
// and points keep their decimals.
const char* const WORKED = R"(%tolvex 0 graphic/shot-1/v0

graphic @graphic/shot-1/v0 {
  title "Shot 1"
  status :draft
  at 2026-09-04
  space { width 960, height 600, unit :user, y-axis :down }
  precision { coordinate 0.0001, rounding :half-even }
  styles {
    s-b0c729bb { fill { paint "#e5484d" } }
    s-b9b23bc3 { stroke { paint "#e5484d", width 3, cap :round, join :round } }
    s-e317bee3 { stroke { paint "#e5484d", width 3, cap :butt, join :miter } }
  }
  scene [
    @a1 {
      role :rect
      x 40
      y 32.5
      width 200
      height 120
      style -> @styles.s-e317bee3
    },
    @a2 {
      role :group
      children [
        @a3 {
          role :line
          x1 300
          y1 300
          x2 388
          y2 300
          style -> @styles.s-b9b23bc3
        },
        @a4 {
          role :polygon
          points [ | x y, | 400 300, | 388 306, | 388 294 ]
          style -> @styles.s-b0c729bb
        },
      ]
    },
    @a5 {
      role :text
      x 48
      y 200
      content "Look here"
      font [ :sans ]
      size 18
      styled -> @styles.s-b0c729bb
    },
    @a6 {
      role :path
      ops ^u8 [ 0, 1 ]
      coords ^i32 [
        5002500, 1000000, 5002500, 1000000,
      ]
      style -> @styles.s-b9b23bc3
    },
  ]
}
)";

// The third member, left empty here, is the dash, which GeometryForms fills in.
Style stroke(const char* cap, const char* join) {
  return Style{std::nullopt, StrokeSet{std::string("#e5484d"), 3, std::nullopt, std::string(cap),
                                       std::string(join)}};
}

Primitive make(const char* role, const char* id) {
  Primitive p;
  p.role = role;
  p.id = id;
  return p;
}

GraphicDocument workedDocument() {
  GraphicDocument doc;
  doc.title = "Shot 1";
  doc.at = "2026-09-04";
  doc.space = Space{960, 600};
  // Shapes store the name that intern returns, not the style itself. The line and the dot share
  // round, so that style is written once.
  const std::string round = intern(doc, stroke("round", "round"));
  const std::string butt = intern(doc, stroke("butt", "miter"));
  const std::string fill = intern(doc, Style{FillSet{std::string("#e5484d")}});

  Primitive rect = make("rect", "a1");
  rect.x = 40, rect.y = 32.5, rect.width = 200, rect.height = 120, rect.style = butt;
  Primitive shaft = make("line", "a3");
  shaft.x1 = 300, shaft.y1 = 300, shaft.x2 = 388, shaft.y2 = 300, shaft.style = round;
  Primitive head = make("polygon", "a4");
  head.points = {{400, 300}, {388, 306}, {388, 294}};
  head.style = fill;
  Primitive arrow = make("group", "a2");
  arrow.children = {shaft, head};
  Primitive text = make("text", "a5");
  text.x = 48, text.y = 200, text.content = "Look here", text.font = {"sans"}, text.size = 18;
  text.styled = fill;
  Primitive dot = make("path", "a6");
  dot.ops = {"move", "line"};
  dot.coords = {500.25, 100, 500.25, 100};
  dot.style = round;
  doc.scene = {rect, arrow, text, dot};
  return doc;
}

TEST(FilesWriter, WorkedExampleByteForByte) {
  const GraphicDocument doc = workedDocument();
  EXPECT_EQ(write(doc), WORKED);
  EXPECT_EQ(write(doc), write(doc));
}

TEST(FilesWriter, EmptyDocument) {
  GraphicDocument doc;
  doc.title = "!!!";
  doc.at = "2026-01-02";
  doc.space = Space{960, 600};
  // An empty description leaves no line, and with no styles that block goes as well, but the
  // scene's brackets stay.
  doc.description = "";
  EXPECT_EQ(write(doc),
            "%tolvex 0 graphic/untitled/v0\n\ngraphic @graphic/untitled/v0 {\n"
            "  title \"!!!\"\n  status :draft\n  at 2026-01-02\n"
            "  space { width 960, height 600, unit :user, y-axis :down }\n"
            "  precision { coordinate 0.0001, rounding :half-even }\n  scene [\n  ]\n}\n");
}

TEST(FilesWriter, StringsAndNames) {
  GraphicDocument doc = workedDocument();
  doc.title = "say \"hi\"\\\nthere\t!";
  doc.status = "needs review";  // not a word: spelled as a quoted symbol
  doc.at = "last week";         // not a date: spelled as a string
  // This name is written in quotes, unlike plain words such as s-b0c729bb in WORKED. The style is
  // empty, which leaves two spaces between its braces.
  doc.styles["null"] = Style{};
  const std::string text = write(doc);
  EXPECT_NE(text.find("  title \"say \\\"hi\\\"\\\\\\nthere\\t!\"\n"), std::string::npos);
  EXPECT_NE(text.find("  status :\"needs review\"\n"), std::string::npos);
  EXPECT_NE(text.find("  at \"last week\"\n"), std::string::npos);
  EXPECT_NE(text.find("    \"null\" {  }\n"), std::string::npos);

  doc.title = "bad \x01 title";
  try {
    write(doc);
    // FAIL leaves the test at once if write does not throw, so the cases after it would not run.
    FAIL() << "wrote a control character";
  } catch (const WriteFailure& e) {
    EXPECT_STREQ(e.what(), "a control character (U+0001) cannot be written");
  }
  doc.title = "esc \x1b";
  EXPECT_THROW(
      {
        try {
          write(doc);
        } catch (const WriteFailure& e) {
          EXPECT_STREQ(e.what(), "a control character (U+001b) cannot be written");
          // Thrown again so that EXPECT_THROW, which wraps the whole try block, still sees it.
          throw;
        }
      },
      WriteFailure);
}

TEST(FilesWriter, GeometryForms) {
  GraphicDocument doc;
  doc.at = "2026-01-02";
  doc.space = Space{100, 100};
  Primitive path = make("path", "a1");
  path.ops = {"move", "cubic", "cubic"};
  // One move and two cubics take 2 + 6 + 6 = 14 numbers. They run from -0.5 to 12.5, written as
  // -5000 to 125000, and break six to a line, the last line holding two.
  for (int i = 0; i < 14; ++i) path.coords.push_back(i - 0.5);
  Primitive nine = make("polygon", "a2");
  // Nine points go one to a line, where the three of the worked arrowhead share a single line.
  for (int i = 0; i < 9; ++i) nine.points.push_back({double(i), 1.25});
  Primitive text = make("text", "a3");
  // sans is written as a symbol and Helvetica as a string; likewise the paint none below is a
  // symbol, where a colour is a string.
  text.x = 1, text.y = 2, text.content = "t", text.font = {"Helvetica", "sans"}, text.size = 9;
  text.style = "italic";
  text.fill = FillSet{std::string("#000000")};
  text.stroke = StrokeSet{std::string("none"), 1, std::vector<double>{4, 3}};
  doc.scene = {path, nine, text};
  const std::string out = write(doc);
  EXPECT_NE(out.find("      coords ^i32 [\n        -5000, 5000, 15000, 25000, 35000, 45000,\n"
                     "        55000, 65000, 75000, 85000, 95000, 105000,\n"
                     "        115000, 125000,\n      ]\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("      points [\n        | x y,\n        | 0 1.25,\n"), std::string::npos);
  EXPECT_NE(out.find("        | 8 1.25,\n      ]\n"), std::string::npos);
  EXPECT_NE(out.find("      font [ \"Helvetica\", :sans ]\n      size 9\n      style :italic\n"
                     "      fill { paint \"#000000\" }\n"
                     "      stroke { paint :none, width 1, dash [ 4, 3 ] }\n"),
            std::string::npos)
      << out;
}

TEST(FilesWriter, RefusesWhatWouldNotReadBack) {
  struct Case {
    const char* name;
    void (*spoil)(GraphicDocument&);
    const char* message;
  };
  // Path coordinates are stored in an i32 as units × 10000. 214748.3647 gives 2147483647, the
  // largest value that fits, and 214748.3648 gives one more. In the two style rows the style is
  // declared, so it is the form of the name that rules out the reference.
  const Case cases[] = {
      {"role", [](GraphicDocument& d) { d.scene[0].role = "blob"; },
       "a primitive of role blob is not one of the nine"},
      {"coordinate", [](GraphicDocument& d) { d.scene[3].coords[0] = 214748.3648; },
       "a path coordinate beyond 214748.3647 units cannot be written: 214748.3648"},
      {"missing key", [](GraphicDocument& d) { d.scene[0].width.reset(); },
       "a rect without its width cannot be written"},
      {"not finite", [](GraphicDocument& d) { d.scene[0].x = 1.0 / 0.0; },
       "not a finite number: Infinity"},
      {"unreferable style",
       [](GraphicDocument& d) {
         d.styles["a b"] = Style{};
         d.scene[0].style = "a b";
       },
       "a reference to styles `a b` cannot be written: the name is not a word without full "
       "stops"},
      {"dotted style",
       [](GraphicDocument& d) {
         d.styles["s.1"] = Style{};
         d.scene[0].style = "s.1";
       },
       "a reference to styles `s.1` cannot be written: the name is not a word without full "
       "stops"},
  };
  for (const Case& c : cases) {
    GraphicDocument doc = workedDocument();
    c.spoil(doc);
    try {
      write(doc);
      ADD_FAILURE() << c.name;
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
  }
  GraphicDocument edge = workedDocument();
  // The limit holds in both directions: the same magnitude below zero still writes.
  edge.scene[3].coords[0] = -214748.3647;
  EXPECT_NE(write(edge).find("-2147483647,"), std::string::npos);
}

TEST(FilesWriter, RampsAndSources) {
  GraphicDocument doc;
  doc.at = "2026-01-02";
  doc.space = Space{10, 10};
  // One stop with an opacity gives the whole ramp an opacity column, and the stop without one is
  // written as 1. r-0 is added second but written first, by name order.
  doc.ramps["r-1"] = {{0, "#000000"}, {1, "#ffffff", 0.5}};
  doc.ramps["r-0"] = {{0, "#000000"}};
  doc.paints["p-1"] = PaintServer{"linear", Reference{"ramps.r-1"}, Point{0, 0}, Point{1, 0}};
  doc.source = DocumentSource{"image/svg+xml", HashLiteral{"sha256", "00ff"}, "nestrel/svg"};
  const std::string out = write(doc);
  EXPECT_NE(out.find("  source { format \"image/svg+xml\", sha256 #sha256:00ff, tool "
                     "\"nestrel/svg\" }\n  ramps {\n    r-0 [ | at colour, | 0 \"#000000\" ]\n"
                     "    r-1 [ | at colour opacity, | 0 \"#000000\" 1, | 1 \"#ffffff\" 0.5 ]\n"
                     "  }\n  paints {\n    p-1 { kind :linear, ramp -> @ramps.r-1, "
                     "from { x 0, y 0 }, to { x 1, y 0 } }\n  }\n"),
            std::string::npos)
      << out;
}

TEST(FilesSlug, Titles) {
  // The cases show punctuation, spaces and accented letters folding into single hyphens, which are
  // trimmed at both ends, so a leading É leaves nothing. The Kelvin literal is split in two
  // because the e after \xAA would otherwise be read as part of the hex escape.
  const std::pair<const char*, const char*> cases[] = {
      {"Shot 1", "shot-1"},
      {"\xC3\x89t\xC3\xA9 2024", "t-2024"},
      {"!!!", "untitled"},
      {"", "untitled"},
      {"  --Hello,  World--  ", "hello-world"},
      {"\xE2\x84\xAA"
       "elvin",
       "kelvin"},                        // the Kelvin sign lower-cases to k
      {"\xC4\xB0stanbul", "i-stanbul"},  // İ lower-cases to i and a combining dot
  };
  for (const auto& [title, expected] : cases) EXPECT_EQ(slug(title), expected) << title;
}

}  // namespace
}  // namespace nestrel
