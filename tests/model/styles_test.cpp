/*
 * Checks styles from their canonical text up to the edits made on them. A style is turned into
 * sorted, rounded text, that text is hashed into a name, and the name is the key under which
 * intern stores the style in a document. Primitives refer to styles by that name, so reachable and
 * collectGarbage work on names as well. The last test covers the change functions, which return an
 * optional style and leave it empty when the change does not apply. The exact names are written
 * out in the tests, so a change in the text or the rounding shows up here first.
 */
#include "model/styles.h"

#include <gtest/gtest.h>

#include "model/canonical.h"

namespace nestrel {
namespace {

// The third value, the dash, is skipped, and what follows join is left unset. Members without a
// value do not appear in the canonical text, which is why it has just four keys.
Style penStroke(double width = 3) {
  return Style{std::nullopt, StrokeSet{std::string("#e5484d"), width, std::nullopt,
                                       std::string("round"), std::string("round")}};
}

Style redFill() {
  return Style{FillSet{std::string("#e5484d")}, std::nullopt};
}

Primitive primitive(std::string role, std::optional<std::string> style = std::nullopt) {
  Primitive p;
  p.role = std::move(role);
  // Written through styleRef and not through p.style, because on a text the style member holds the
  // slant.
  styleRef(p) = std::move(style);
  return p;
}

TEST(Styles, HashesAndWorkedNames) {
  EXPECT_EQ(fnv1a(""), "811c9dc5");
  // One round of 32-bit FNV-1a: 811c9dc5 xor 61, times 01000193 modulo 2^32, gives e40c292c.
  EXPECT_EQ(fnv1a("a"), "e40c292c");
  EXPECT_EQ(canonical(canonicalValue(penStroke())),
            R"({"stroke":{"cap":"round","join":"round","paint":"#e5484d","width":3}})");
  EXPECT_EQ(styleName(penStroke()), "s-b9b23bc3");
  EXPECT_EQ(canonical(canonicalValue(redFill())), R"({"fill":{"paint":"#e5484d"}})");
  EXPECT_EQ(styleName(redFill()), "s-b0c729bb");
  EXPECT_EQ(canonical(canonicalValue(Style{})), "{}");
  // The name is "s-" and the FNV-1a hash of the canonical text: hashing the two characters {}
  // gives 5465b825.
  EXPECT_EQ(styleName(Style{}), "s-5465b825");
}

TEST(Styles, CanonicalText) {
  using V = CanonicalValue;
  // Covers several rules at once: keys are sorted, numbers round to four decimals (1.23456 becomes
  // 1.2346) and 2.0 loses its fraction. A null inside a sequence is kept, while a record member
  // that is null disappears.
  const V value{V::Record{{"b", V{V::Sequence{V{1.23456}, V{true}, V{}}}},
                          {"a", V{std::string("q\"\\\n\x01")}},
                          {"gone", V{}},
                          {"\xF0\x9F\x98\x80", V{2.0}},
                          {"\xEF\xBD\x81", V{false}}}};
  // A supplementary character sorts by its surrogates, before U+FF41.
  EXPECT_EQ(canonical(value),
            "{\"a\":\"q\\\"\\\\\\n\\u0001\",\"b\":[1.2346,true,null],"
            "\"\xF0\x9F\x98\x80\":2,\"\xEF\xBD\x81\":false}");
  Style reference{FillSet{Reference{"paints.p-1"}}, std::nullopt};
  EXPECT_EQ(canonical(canonicalValue(reference)), R"({"fill":{"paint":{"$ref":"paints.p-1"}}})");

  // More members than a style ever has, given in reverse, one of them null.
  V::Record many;
  for (char key = 'j'; key >= 'a'; --key) {
    many.emplace_back(std::string(1, key), key == 'e' ? V{} : V{double(key - 'a')});
  }
  EXPECT_EQ(canonical(V{many}), R"({"a":0,"b":1,"c":2,"d":3,"f":5,"g":6,"h":7,"i":8,"j":9})");
}

TEST(Styles, TextWrittenStraightIsTheValuesText) {
  // The values are chosen to need rounding in both writers: 2.34567 becomes 2.3457, and 0.00004
  // becomes 0.
  StrokeSet full{std::string("#0091ff"),
                 2.34567,
                 std::vector<double>{4, 1.25, 0.00004},
                 std::string("butt"),
                 std::string("miter"),
                 4.5,
                 0.35};
  StrokeSet noDash = full;
  // An empty dash list is not the same as no dash, so both writers have to treat it alike.
  noDash.dash = std::vector<double>{};
  const std::vector<Style> styles{
      Style{},
      redFill(),
      penStroke(),
      Style{FillSet{Reference{"paints.p-1"}, std::string("evenodd"), 0.5}, full},
      Style{FillSet{std::string("a\"b\\c\n\x01")}, noDash},
      Style{std::nullopt, StrokeSet{Reference{"paints.p-\xC3\xA9"}, 0}},
      Style{FillSet{std::string("none"), std::nullopt, 0.0}, std::nullopt},
  };
  for (const Style& style : styles) {
    // Names are hashes of this text, so a difference of one character between the two ways would
    // give the same style two names.
    EXPECT_EQ(canonicalText(style), canonical(canonicalValue(style)));
  }
  Style endless = penStroke();
  // Infinity has no JSON number, so writing it must throw and not produce text.
  endless.stroke->miter = std::numeric_limits<double>::infinity();
  EXPECT_THROW(canonicalText(endless), std::range_error);
}

TEST(Styles, InternSharesQuantisesAndSuffixes) {
  GraphicDocument doc;
  EXPECT_EQ(intern(doc, penStroke()), "s-b9b23bc3");
  // 3.00001 rounds to 3 at four decimals, so it gets the same text and name and adds no second
  // entry.
  EXPECT_EQ(intern(doc, penStroke(3.00001)), "s-b9b23bc3");
  EXPECT_EQ(doc.styles.size(), 1u);
  EXPECT_EQ(doc.styles.at("s-b9b23bc3").stroke->width, 3);

  // A different set already standing under the base name pushes the style to "-2".
  GraphicDocument taken;
  taken.styles["s-b0c729bb"] = penStroke();
  EXPECT_EQ(intern(taken, redFill()), "s-b0c729bb-2");
  // The second call finds its own style under "-2" and reuses it; it does not go on to "-3".
  EXPECT_EQ(intern(taken, redFill()), "s-b0c729bb-2");
  EXPECT_EQ(taken.styles.size(), 2u);

  EXPECT_THROW(intern(doc, penStroke(std::numeric_limits<double>::infinity())), std::range_error);
}

TEST(Styles, ReachableAndCollection) {
  GraphicDocument doc;
  // No primitive refers to s-3, so the first collection must drop it.
  doc.styles = {{"s-1", penStroke()}, {"s-2", redFill()}, {"s-3", Style{}}};
  Primitive group = primitive("group");
  group.children.push_back(primitive("text", "s-2"));
  group.children.back().style = "italic";  // the slant, not a reference
  doc.scene = {primitive("rect", "s-1"), group, primitive("rect", "s-1")};
  // The search goes into the group's children to find s-2, and two users of s-1 give one entry.
  EXPECT_EQ(reachable(doc), (std::set<std::string>{"s-1", "s-2"}));

  collectGarbage(doc);
  EXPECT_EQ(doc.styles.size(), 2u);
  doc.scene.pop_back();  // one of two users gone: the style stays
  collectGarbage(doc);
  EXPECT_TRUE(doc.styles.contains("s-1"));
  // This removes the last user of s-1. The group stays, so s-2 is still in use.
  doc.scene.erase(doc.scene.begin());
  collectGarbage(doc);
  EXPECT_FALSE(doc.styles.contains("s-1"));
}

TEST(Styles, Changes) {
  Primitive rect = primitive("rect"), text = primitive("text"), line = primitive("line");
  Primitive open = primitive("path"), closed = primitive("path");
  open.ops = {"move", "line"};
  closed.ops = {"move", "line", "close"};
  EXPECT_TRUE(canFill(rect));
  EXPECT_TRUE(canFill(closed));
  EXPECT_FALSE(canFill(open));
  EXPECT_FALSE(canFill(line));

  Style highlighter = penStroke(18);
  highlighter.stroke->opacity = 0.35;
  const auto recoloured = recolour("#000000")(highlighter, line);
  ASSERT_TRUE(recoloured);
  EXPECT_EQ(std::get<std::string>(recoloured->stroke->paint), "#000000");
  // Recolouring replaces the paint and keeps the rest of the stroke. A style without a stroke has
  // nothing to recolour, so the result is empty.
  EXPECT_EQ(recoloured->stroke->opacity, 0.35);
  EXPECT_FALSE(recolour("#000000")(Style{}, line));

  EXPECT_FALSE(rewidth(6)(redFill(), rect));
  EXPECT_FALSE(rewidth(6)(penStroke(), text));
  EXPECT_EQ(rewidth(6)(penStroke(), line)->stroke->width, 6);

  Style filled = penStroke();
  filled.fill = FillSet{std::string("#111111"), std::string("evenodd"), 0.5};
  const auto refilled = refill(true, "#222222")(filled, rect);
  // Refilling replaces the whole fill set: the evenodd rule and the 0.5 opacity go with the old
  // colour, while the stroke stays.
  EXPECT_EQ(refilled->fill, (FillSet{std::string("#222222")}));
  EXPECT_TRUE(refilled->stroke);
  EXPECT_FALSE(refill(true, "#222222")(filled, open));
  // There is no fill to take away, so this is no change and not an unchanged style.
  EXPECT_FALSE(refill(false, "#222222")(penStroke(), rect));
  const auto emptied = refill(false, "#222222")(redFill(), rect);
  ASSERT_TRUE(emptied);
  // Removing the last part leaves an empty style, which is a real result with the name of Style{}.
  EXPECT_EQ(styleName(*emptied), "s-5465b825");
}

}  // namespace
}  // namespace nestrel
