#include "geometry/text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace nestrel {
namespace {

using Strings = std::vector<std::string>;

Primitive run(double y, std::string content, double size = 18) {
  Primitive p;
  p.role = "text";
  p.x = 0;
  p.y = y;
  p.content = std::move(content);
  p.size = size;
  return p;
}

TEST(GeometryText, Runs) {
  EXPECT_EQ(fontStack(), Strings{"sans"});
  const auto a = makeText(1.00004, 2.123456, "  a ");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->role, "text");
  EXPECT_EQ(a->id, "");
  EXPECT_EQ(*a->x, 1);
  EXPECT_EQ(*a->y, 2.1235);
  EXPECT_EQ(a->content, "  a ");
  EXPECT_EQ(a->font, Strings{"sans"});
  EXPECT_EQ(*a->size, 18);
  EXPECT_FALSE(a->styled);
  EXPECT_FALSE(a->style);
  EXPECT_FALSE(a->extent);
  EXPECT_EQ(*makeText(0, 0, "x", 24.00001)->size, 24);

  for (const char* blank : {"", "   ", "\t\r\n\v\f", "\u00a0\u1680\u2000\u200a\u2028\u2029",
                            "\u202f\u205f\u3000\ufeff"}) {
    SCOPED_TRACE(blank);
    EXPECT_FALSE(makeText(0, 0, blank));
  }
  // Characters outside the set are content even when they look empty.
  for (const char* content : {"\u200b", "\u180e", "\u0085 ", "\xff"}) {
    SCOPED_TRACE(content);
    EXPECT_TRUE(makeText(0, 0, content));
  }
  EXPECT_THROW(makeText(0, 0, "a", 0), std::invalid_argument);
  EXPECT_THROW(makeText(0, 0, "a", 0.00004), std::invalid_argument);
  EXPECT_THROW(makeText(0, 0, "", -1), std::invalid_argument);
}

TEST(GeometryText, WorkedLabel) {
  EXPECT_EQ(lineStep(18), 18 * 1.35);
  const auto runs = makeLabel(10, 50, "one\n\ntwo\n", 18);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].content, "one");
  EXPECT_EQ(*runs[0].x, 10);
  EXPECT_EQ(*runs[0].y, 50);
  EXPECT_EQ(runs[1].content, "two");
  EXPECT_EQ(*runs[1].x, 10);
  EXPECT_EQ(*runs[1].y, 98.6);
  EXPECT_EQ(labelText(runs, 18), "one\n\ntwo");
  EXPECT_EQ(labelText(runs), "one\n\ntwo");
}

TEST(GeometryText, Labels) {
  EXPECT_TRUE(makeLabel(0, 0, "").empty());
  EXPECT_TRUE(makeLabel(0, 0, " \n\t\n\u3000").empty());

  const auto one = makeLabel(3.00001, 7.99999, "a");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(*one[0].x, 3);
  EXPECT_EQ(*one[0].y, 8);
  EXPECT_EQ(*one[0].size, 18);

  // Outer blank lines go; the first written line takes the first baseline.
  const auto three = makeLabel(0, 100, "\n  \nx\ny\nz\n\n", 24);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(*three[0].y, 100);
  EXPECT_EQ(*three[1].y, 132.4);
  EXPECT_EQ(*three[2].y, 164.8);
  const auto large = makeLabel(0, 0, "x\ny", 36);
  EXPECT_EQ(*large[1].y, 48.6);

  // Only the line feed splits; a carriage return before it is content.
  const auto crlf = makeLabel(0, 0, "a\r\nb");
  ASSERT_EQ(crlf.size(), 2u);
  EXPECT_EQ(crlf[0].content, "a\r");
  EXPECT_EQ(crlf[1].content, "b");

  EXPECT_THROW(makeLabel(0, 0, "a", -2), std::invalid_argument);
}

TEST(GeometryText, LabelTextFromRuns) {
  EXPECT_EQ(labelText({}), "");
  const std::vector<Primitive> single{run(40, "  spaced  ")};
  EXPECT_EQ(labelText(single), "  spaced  ");

  // Given bottom first, still read top first; a gap of two steps is one empty line.
  const std::vector<Primitive> upsideDown{run(98.6, "bottom"), run(50, "top")};
  EXPECT_EQ(labelText(upsideDown, 18), "top\n\nbottom");

  // The step comes from the first run's size when none is given.
  const std::vector<Primitive> big{run(0, "a", 24), run(32.4, "b", 24)};
  EXPECT_EQ(labelText(big), "a\nb");
  EXPECT_EQ(labelText(big, 12), "a\n\nb");  // a step of 16.2: 2 lines apart

  // Two runs on the same line: the later one wins. A step of zero counts as 1.
  const std::vector<Primitive> same{run(10, "first"), run(10.4, "second"), run(12, "third")};
  EXPECT_EQ(labelText(same, 0), "second\n\nthird");

  // Runs that only look like a label, far apart, are not expanded into millions of lines.
  const std::vector<Primitive> apart{run(0, "a"), run(1e12, "b")};
  EXPECT_THROW(labelText(apart), std::length_error);
  std::vector<Primitive> noBaseline{run(0, "a"), run(1, "b")};
  noBaseline[1].y.reset();
  EXPECT_THROW(labelText(noBaseline), std::invalid_argument);
}

TEST(GeometryText, RoundTrip) {
  for (const char* text : {"one", "one\ntwo", "a\n\n\nb", "  x  \n\ny", "é\n😀\n\n中文"}) {
    SCOPED_TRACE(text);
    for (const double size : {10.0, 18.0, 23.7, 72.0}) {
      EXPECT_EQ(labelText(makeLabel(13.3, 71.1, text, size), size), text);
    }
  }
}

TEST(GeometryText, StyleAndMeasure) {
  const Style style = textStyle("#ff0000");
  ASSERT_TRUE(style.fill);
  EXPECT_EQ(style.fill->paint, Paint{"#ff0000"});
  EXPECT_FALSE(style.fill->rule);
  EXPECT_FALSE(style.fill->opacity);
  EXPECT_FALSE(style.stroke);

  EXPECT_EQ(utf16Length(""), 0u);
  EXPECT_EQ(utf16Length("hello"), 5u);
  EXPECT_EQ(utf16Length("é中"), 2u);
  EXPECT_EQ(utf16Length("😀"), 2u);
  EXPECT_EQ(utf16Length("\xff\xfe"), 2u);      // each stray byte is one replacement
  EXPECT_EQ(utf16Length("\xe4\xb8"), 2u);      // a cut sequence
  EXPECT_EQ(utf16Length("\xed\xa0\x80"), 3u);  // an encoded surrogate
  EXPECT_EQ(utf16Length("\xc0\xaf"), 2u);      // an overlong form
  EXPECT_TRUE(isBlank(" \u2007 "));
  EXPECT_FALSE(isBlank(" . "));
}

}  // namespace
}  // namespace nestrel
