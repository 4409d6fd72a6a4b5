/*
 * Builds small element trees by hand and compares them with exact strings, either through describe
 * or through the full serialised text. Together the tests fix the attribute order, the sharing of
 * image sources, the placing of the namespace and the escaping. Since whole strings are compared,
 * a single added space or changed entity in the output fails here.
 */
#include "svg/element.h"

#include <gtest/gtest.h>

#include "support.h"
#include "svg/xml.h"

namespace nestrel {
namespace {

using svgtest::describe;

TEST(SvgElement, SettingAPresentAttributeKeepsItsPlace) {
  Element e{"rect"};
  e.set("x", "1").set("fill", "none").set("y", "2");
  e.set("fill", "#e5484d");
  EXPECT_EQ(describe(e), "rect x=1 fill=#e5484d y=2");
  EXPECT_EQ(e.get("fill"), "#e5484d");
  EXPECT_TRUE(e.has("y"));
  EXPECT_FALSE(e.has("stroke"));
  // An absent attribute reads as an empty string rather than failing, so has() is the check for
  // presence.
  EXPECT_EQ(e.get("stroke"), "");
}

TEST(SvgElement, AnImageSourceIsHeldByReference) {
  const ImageSource source(std::string(1000, 'A'));
  Element e{"image"};
  e.set("href", source);
  const auto* held = std::get_if<ImageSource>(&e.find("href")->value);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->identity(), source.identity());
  // Compares addresses, not characters: get must point into the source's own thousand bytes, where
  // a copy would still be equal as text.
  EXPECT_EQ(e.get("href").data(), source.str().data());
}

TEST(SvgXml, SerialisesWithoutWhiteSpaceAndWithEmptyElementTags) {
  Element svg{"svg"};
  svg.set("viewBox", "0 0 10 10");
  // append returns the child inside the tree, so what g gains later shows up under svg.
  Element& g = svg.append(Element{"g"});
  g.append(Element{"rect"}).set("x", "1");
  Element title{"title"};
  title.text = "Notes";
  g.append(std::move(title));
  svg.append(Element{"g"});
  EXPECT_EQ(serialize(svg),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><g><rect x=\"1\"/>"
            "<title>Notes</title></g><g/></svg>");
}

TEST(SvgXml, DeclaresTheNamespaceOnceAsTheRootsFirstAttribute) {
  Element svg{"svg"};
  // Set before xmlns, yet written after it; the same namespace on the inner g is left out.
  svg.set("width", "5");
  svg.set("xmlns", std::string(SVG_NAMESPACE));
  svg.append(Element{"g"}).set("xmlns", std::string(SVG_NAMESPACE));
  EXPECT_EQ(serialize(svg), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5\"><g/></svg>");
}

TEST(SvgXml, EscapesAttributeValuesAndTextDifferently) {
  Element svg{"svg"};
  Element text{"text"};
  text.set("font-family", "\"A&B\" <x>, 'y'");
  text.text = "a < b && c > \"d\" 'e' é";
  svg.append(std::move(text));
  EXPECT_EQ(serialize(svg),
            "<svg xmlns=\"http://www.w3.org/2000/svg\"><text "
            "font-family=\"&quot;A&amp;B&quot; &lt;x&gt;, 'y'\">a &lt; b &amp;&amp; c &gt; "
            "\"d\" 'e' é</text></svg>");
}

TEST(SvgXml, WritesASharedSourceOnceAndEscapesItLikeAnyValue) {
  Element svg{"svg"};
  svg.append(Element{"image"}).set("href", ImageSource("data:x,a&b\"c"));
  EXPECT_EQ(serialize(svg),
            "<svg xmlns=\"http://www.w3.org/2000/svg\"><image href=\"data:x,a&amp;b&quot;c\"/>"
            "</svg>");
}

TEST(SvgXml, EscapesAcrossLongValues) {
  // Long values are checked in stretches; specials on either side of a stretch's edge and at the
  // very end must still be escaped, and nothing else changed.
  std::string value(9000, 'Q');
  // Even positions get '<' and odd ones '"': 4095 and 4096 straddle one edge, 8191 sits just
  // before the next, and 8999 is the last character. The quotes must change in the attribute only.
  for (const std::size_t at : {0, 4095, 4096, 8191, 8999}) value[at] = at % 2 == 0 ? '<' : '"';
  std::string inAttribute, inText;
  for (const char c : value) {
    inAttribute += c == '<' ? "&lt;" : c == '"' ? "&quot;" : std::string(1, c);
    inText += c == '<' ? "&lt;" : std::string(1, c);
  }
  Element svg{"svg"};
  svg.set("d", value);
  svg.text = value;
  EXPECT_EQ(serialize(svg), "<svg xmlns=\"http://www.w3.org/2000/svg\" d=\"" + inAttribute + "\">" +
                                inText + "</svg>");
}

}  // namespace
}  // namespace nestrel
