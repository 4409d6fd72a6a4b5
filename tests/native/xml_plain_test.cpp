// The in-program reader of plain XML against libxml2: a text it accepts gives libxml2's very
// tree, and a text it is unsure of is left to the full parser rather than guessed at.
#include "svg/xml_plain.h"

#include <gtest/gtest.h>

#include <string>

#include "svg/native/libxml_reader.h"

namespace nestrel {
namespace {

// The two trees as one readable text each, so that a difference shows where it is.
void appendPlainShape(const XmlNode& node, std::string& out) {
  if (!node.isElement()) {
    out += "text[" + node.text + "]";
    return;
  }
  out += "<{" + node.ns + "}" + node.name;
  for (const XmlAttribute& a : node.attributes)
    out += " {" + a.ns + "}" + a.name + "=[" + a.value + "]";
  out += ">";
  for (const XmlNode& child : node.children) appendPlainShape(child, out);
  out += "</>";
}

std::string plainShape(const XmlNode& node) {
  std::string out;
  appendPlainShape(node, out);
  return out;
}

TEST(XmlPlain, GivesLibxml2sTreeForPlainDocuments) {
  const char* const cases[] = {
      // the commonest shape, with a declaration naming UTF-8 in any case and standalone
      R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><path d="M0 0L5 5" fill="#fff"/></svg>
)",
      "\xEF\xBB\xBF<svg xmlns='http://www.w3.org/2000/svg'/>",  // a byte order mark
      // prefixes, a default undeclared below, xml:space and xlink
      R"(<s:svg xmlns:s="http://www.w3.org/2000/svg" xmlns:x="http://www.w3.org/1999/xlink">
  <s:use x:href="#a" xml:space="preserve"/><g xmlns=""><s:g xmlns:s="urn:other" s:k="v"/></g>
</s:svg>)",
      // attribute values: line ends and tabs become spaces, references do not
      "<svg a=\"x\r\ny\tz\nw\" b='&#10;&#x9;&lt;&gt;&amp;&quot;&apos;' c=\"'\" d='\"'/>",
      // text: line ends normalised, runs joined across comments, CDATA and processing
      // instructions, references replaced, non-ASCII characters kept
      "<svg>a\r\nb\rc<!-- x -->d<![CDATA[<&\r\n]]]>e<?pi data?>&#233;&#x1F600;é😀]]<g/>  </svg>",
      // comments and instructions around the root, white space between
      "<?xml-stylesheet href='a.css'?>\n<!--a--><!---->\n<svg><text>x > y ] "
      "z</text></svg>\n<!--b-->\n",
      // a deep but admitted nesting, an end tag with space
      "<a><b><c><d><e>t</e ></d></c></b></a>",
  };
  for (const char* text : cases) {
    const std::optional<XmlNode> plain = readPlainXml(text);
    ASSERT_TRUE(plain) << text;
    EXPECT_EQ(plainShape(*plain), plainShape(parseXml(text))) << text;
  }
}

TEST(XmlPlain, LeavesEverythingElseToTheFullParser) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"<!DOCTYPE svg [<!ENTITY a 'b'>]><svg>&a;</svg>", "a DOCTYPE and its entities"},
      {"<svg>&nbsp;</svg>", "an entity that is not predefined"},
      {"<?xml version='1.0' encoding='ISO-8859-1'?><svg/>", "another declared encoding"},
      {"<?xml version='1.1'?><svg/>", "XML 1.1"},
      {" <?xml version='1.0'?><svg/>", "a declaration not at the start"},
      {"<svg><café/></svg>", "a name outside ASCII"},
      {"<svg>\xC3(</svg>", "bytes that are not UTF-8"},
      {"<svg>\xED\xA0\x80</svg>", "a surrogate in UTF-8"},
      {"<svg>\x01</svg>", "a control character"},
      {"<svg>&#0;</svg>", "a reference to a character XML forbids"},
      {"<svg>&#x110000;</svg>", "a reference past Unicode"},
      {"<svg>&#;</svg>", "a reference without digits"},
      {"<svg>&amp</svg>", "a reference without its semicolon"},
      {"<svg>a ]]> b</svg>", "the end of a CDATA section in text"},
      {"<svg><![CDATA[]]></svg>", "an empty CDATA section"},
      {"<svg><g></svg></g>", "end tags out of order"},
      {"<svg>", "an element left open"},
      {"<svg/><svg/>", "a second root"},
      {"<svg/>text", "text after the root"},
      {"text<svg/>", "text before the root"},
      {"<svg a='1' a='2'/>", "a repeated attribute"},
      {"<svg xmlns:p='urn:x' xmlns:q='urn:x' p:a='1' q:a='2'/>",
       "one attribute twice by namespace"},
      {"<svg a='1'b='2'/>", "attributes without space between"},
      {"<svg a='<'/>", "a '<' in an attribute value"},
      {"<svg a=1/>", "a value without quotation marks"},
      {"<p:svg/>", "an undeclared prefix"},
      {"<svg p:a='1'/>", "an attribute with an undeclared prefix"},
      {"<svg xmlns:p=''/>", "a prefix declared empty"},
      {"<svg xmlns:xml='http://www.w3.org/XML/1998/namespace'/>", "the xml prefix declared"},
      {"<a:b:c xmlns:a='urn:a'/>", "a name with two colons"},
      {"<svg><!-- a -- b --></svg>", "two hyphens inside a comment"},
      {"<svg><!-- a ---></svg>", "a comment ending in a hyphen"},
      {"<svg><?xml version='1.0'?></svg>", "a declaration inside the document"},
      {"<svg><!ELEMENT x ANY></svg>", "markup declarations in content"},
      {"", "nothing at all"},
  };
  for (const Case& c : cases) EXPECT_FALSE(readPlainXml(c.text)) << c.why;
}

}  // namespace
}  // namespace nestrel
