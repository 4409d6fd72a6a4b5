// The libxml2 reader: the tree it gives, and SVG text converted and written end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/reader.h"
#include "files/writer.h"
#include "svg/import_convert.h"
#include "svg/native/libxml_reader.h"
#include "svg/sha256.h"
#include "svg/xml.h"

namespace nestrel {
namespace {

// The prefixes differ from the usual ones on purpose: lookups have to go by namespace URI and
// local name, not by how the file spells them.
TEST(SvgImportXml, ElementsAttributesAndNamespaces) {
  const XmlNode root = parseXml(R"svg(<?xml version="1.0"?>
<!-- a comment --><?pi data?>
<svg:svg xmlns:svg="http://www.w3.org/2000/svg" xmlns:x="http://www.w3.org/1999/xlink"
         xmlns:ink="urn:ink" viewBox="0 0 1 1">
  <svg:image x:href="a.png" ink:label="pic"/>
  <plain xmlns="">t<![CDATA[<b>&]]>&amp;&#x41;</plain>
</svg:svg>)svg");
  EXPECT_EQ(root.ns, SVG_NAMESPACE);
  EXPECT_EQ(root.name, "svg");
  ASSERT_NE(root.attribute("viewBox"), nullptr);
  EXPECT_EQ(*root.attribute("viewBox"), "0 0 1 1");
  // Namespace declarations are not attributes.
  EXPECT_EQ(root.attributes.size(), 1u);

  std::vector<const XmlNode*> elements;
  // The whitespace between the tags is kept as text children, so the elements have to be picked
  // out. The pointers stay valid because root is const and outlives them.
  for (const XmlNode& child : root.children) {
    if (child.isElement()) elements.push_back(&child);
  }
  ASSERT_EQ(elements.size(), 2u);
  const XmlNode& image = *elements[0];
  EXPECT_EQ(image.ns, SVG_NAMESPACE);
  ASSERT_NE(image.attribute("href", XLINK_NAMESPACE), nullptr);
  EXPECT_EQ(*image.attribute("href", XLINK_NAMESPACE), "a.png");
  // Without a namespace argument the lookup finds just attributes that have none, so a prefixed
  // href cannot be mistaken for a plain one.
  EXPECT_EQ(image.attribute("href"), nullptr);
  EXPECT_EQ(*image.attribute("label", "urn:ink"), "pic");

  const XmlNode& plain = *elements[1];
  EXPECT_EQ(plain.ns, "");
  // Text, CDATA and references are one run of characters.
  ASSERT_EQ(plain.children.size(), 1u);
  // "t", then the CDATA section "<b>&" taken literally, then &amp; as "&" and &#x41; as "A".
  EXPECT_EQ(plain.textContent(), "t<b>&&A");
}

TEST(SvgImportXml, InternalEntitiesAreSubstituted) {
  // The shape of files from a common illustration program: namespaces through entities.
  const XmlNode root = parseXml(R"svg(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd" [
  <!ENTITY ns_svg "http://www.w3.org/2000/svg">
  <!ENTITY word "caf&#xe9;">
]>
<svg xmlns="&ns_svg;" id="&word;"><text>&word; é</text></svg>)svg");
  // The namespace comes from an entity, so it can be recognised only after substitution. The
  // external DTD named in the DOCTYPE is not needed for this.
  EXPECT_EQ(root.ns, SVG_NAMESPACE);
  EXPECT_EQ(*root.attribute("id"), "caf\u00e9");
  EXPECT_EQ(root.textContent(), "caf\u00e9 \u00e9");
}

// What a browser opens, in the encodings its byte-order mark or declaration names.
TEST(SvgImportXml, DeclaredEncodingsAreDecodedToUtf8) {
  // Widens ASCII to UTF-16 by putting a zero byte before or after each character, and starts with
  // the byte-order mark. Other characters have to be added as bytes by the caller.
  auto utf16 = [](std::string_view ascii, bool big) {
    std::string out = big ? "\xfe\xff" : "\xff\xfe";
    for (const char c : ascii) {
      out += big ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return out;
  };
  struct Case {
    std::string bytes;
    const char* why;
  };
  // The same é in each encoding: E9 in Latin-1 and Windows-1252, E9 00 or 00 E9 in UTF-16, C3 A9
  // in UTF-8. The substr(2) drops the second byte-order mark, which would otherwise stand in the
  // middle of the text.
  const std::vector<Case> cases{
      {"<?xml version='1.0' encoding='ISO-8859-1'?><svg id='caf\xe9'/>", "Latin-1, declared"},
      {"<?xml version='1.0' encoding='windows-1252'?><svg id='caf\xe9'/>", "Windows-1252"},
      {utf16("<svg id='caf", false) + std::string("\xe9\0", 2) + utf16("'/>", false).substr(2),
       "UTF-16 little-endian with its byte-order mark"},
      {utf16("<svg id='caf", true) + std::string("\0\xe9", 2) + utf16("'/>", true).substr(2),
       "UTF-16 big-endian with its byte-order mark"},
      {"\xef\xbb\xbf<svg id='caf\xc3\xa9'/>", "UTF-8 with its byte-order mark"},
  };
  for (const Case& c : cases) {
    const XmlNode root = parseXml(c.bytes);
    ASSERT_NE(root.attribute("id"), nullptr) << c.why;
    EXPECT_EQ(*root.attribute("id"), "caf\u00e9") << c.why;
  }
  // Without a mark or a declaration the bytes are UTF-8, and bytes that are not UTF-8 are an error.
  EXPECT_THROW(parseXml("<svg id='caf\xe9'/>"), XmlError);
}

TEST(SvgImportXml, MalformedXmlIsAClearFailure) {
  // Covers missing, unclosed and mismatched tags, a second root, unquoted and repeated attributes,
  // an undeclared prefix and entity, bytes that are not UTF-8, and text with no element.
  const std::vector<std::string> texts{
      "",
      "<svg>",
      "<svg></g>",
      "<svg/><svg/>",
      "<svg a=b/>",
      "<svg a='1' a='2'/>",
      "<p:svg/>",
      "<svg>&undeclared;</svg>",
      "<svg>\xff\xfe</svg>",
      "just text",
  };
  for (const std::string& text : texts) {
    // Written out and not as EXPECT_THROW, because the message has to be checked as well.
    try {
      parseXml(text);
      ADD_FAILURE() << text << " was parsed";
    } catch (const XmlError& e) {
      EXPECT_FALSE(std::string(e.what()).empty()) << text;
    }
    // The importer must turn the reader's XmlError into its own refusal, so its callers have one
    // type to catch.
    EXPECT_THROW(svgimport::convert(text, parseXml), svgimport::Unconvertible) << text;
  }
  try {
    parseXml("<svg>\n<g></svg>");
  } catch (const XmlError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("line 2: ", 0), 0u) << e.what();
  }
}

TEST(SvgImportXml, ConvertedTextSurvivesWriteReadWrite) {
  // Puts many features in one file: a shifted viewBox, a class from a stylesheet, a gradient that
  // takes its stops from another, nested transforms, and quotes and a backslash in the text that
  // the writer must escape.
  const std::string text = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
     width="120px" height="80px" viewBox="-10 -10 120 80">
  <style><![CDATA[ .warn { fill: #ff7800; stroke: #000; stroke-width: 2; stroke-dasharray: 4 2 } ]]></style>
  <defs>
    <linearGradient id="ramp"><stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/></linearGradient>
    <linearGradient id="SVGID_1_" xlink:href="#ramp" x2="0" y2="1"/>
  </defs>
  <g transform="translate(10 5)" fill="#2e3436">
    <path d="m 1 4 v 1 h 8 v -1 z m 0 0" class="warn"/>
    <rect x="0" y="0" width="20" height="10" rx="2" fill="url(#SVGID_1_)" transform="rotate(45)"/>
    <circle cx="5" cy="5" r="3" opacity="0.5"/>
    <polygon points="0,0 10,0 5,8"/>
    <text x="3" y="40" font-family="Cantarell, sans-serif" font-size="12">Plan "A" \ b</text>
    <image xlink:href="data:image/png;base64,iVBORw0KGgo=" width="8" height="8"/>
  </g>
</svg>)svg";
  const GraphicDocument doc =
      svgimport::convert(text, parseXml, {.title = "plan", .digest = sha256Hex(text)});
  // Path, rect, circle, polygon, text and image: the surrounding group leaves no primitive of its
  // own in the scene.
  EXPECT_EQ(doc.scene.size(), 6u);
  // Two gradients are defined but just one is used as a fill, and that one yields a single paint.
  EXPECT_EQ(doc.paints.size(), 1u);
  const std::string written = write(doc);
  // Reading back and writing again must give the same bytes, so nothing is lost or reordered on
  // the way.
  EXPECT_EQ(write(read(written)), written);
  // The digest is that of the SVG text as given, passed in through the options and written out
  // unchanged.
  EXPECT_NE(written.find("source { format \"image/svg+xml\", sha256 #sha256:" + sha256Hex(text)),
            std::string::npos);
}

}  // namespace
}  // namespace nestrel
