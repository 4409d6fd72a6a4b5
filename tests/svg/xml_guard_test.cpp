// The checks that contain the browser's XML parser: each hostile kind is refused with the native
// reader's text before any parser sees it, and ordinary files pass.
#include <gtest/gtest.h>

#include <string>

#include "svg/xml_guard.h"
#include "svg/xml_tree.h"

namespace nestrel {
namespace {

// Turns the outcome into a string so that the table can hold refusals and passes alike. Only
// XmlError is caught; any other exception escapes and fails the test.
std::string verdict(const std::string& text) {
  try {
    guardXml(text);
    return "passed";
  } catch (const XmlError& e) {
    return e.what();
  }
}

// Builds a document whose entities each repeat the one below fanout times, so the text grows to 3
// times fanout to the power of levels. Nine levels of ten give 3,000,000,000 characters from a
// very short file, while one level of two gives just the 6 of "lollol". The attribute flag chooses
// where the top entity is used, as both places must count towards the limit.
std::string laughs(int levels, bool attribute, int fanout = 10) {
  std::string dtd = "<!ENTITY l0 \"lol\">";
  for (int i = 1; i <= levels; ++i) {
    dtd += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int k = 0; k < fanout; ++k) dtd += "&l" + std::to_string(i - 1) + ";";
    dtd += "\">";
  }
  const std::string ref = "&l" + std::to_string(levels) + ";";
  const std::string body =
      attribute ? "<rect width='1' height='1' id='" + ref + "'/>" : "<text>" + ref + "</text>";
  return "<!DOCTYPE svg [" + dtd + "]><svg xmlns='http://www.w3.org/2000/svg'>" + body + "</svg>";
}

// The svg root adds a level of its own, so a depth of 200 nests 201 elements and 300 nests 301, on
// either side of the limit of 256.
std::string nested(int depth) {
  std::string text = "<svg xmlns='http://www.w3.org/2000/svg'>";
  for (int i = 0; i < depth; ++i) text += "<g>";
  for (int i = 0; i < depth; ++i) text += "</g>";
  return text + "</svg>";
}

TEST(XmlGuard, HostileKindsAreRefusedAndOrdinaryFilesPass) {
  const std::string budget =
      "entities that expand to more than 1048576 characters, which this reader does not expand";
  // Thirty references to 50,000 characters make 1,500,000, over the limit of 1,048,576 without any
  // nesting. The expansion must therefore be totalled over the document and not judged for each
  // entity alone.
  std::string quadraticRefs;
  for (int i = 0; i < 30; ++i) quadraticRefs += "&a;";
  struct Case {
    const char* why;
    std::string text;
    std::string verdict;
  };
  // The external entity is declared but never used, so the declaration alone must be refused. The
  // last case also names an outside address, but as the DOCTYPE's own DTD, and that passes.
  // Entities that refer to each other never finish expanding and are stopped by the depth limit.
  const Case cases[] = {
      {"a billion laughs in text", laughs(9, false), budget},
      {"a billion laughs in an attribute", laughs(9, true), budget},
      {"one large entity referenced many times",
       "<!DOCTYPE svg [<!ENTITY a \"" + std::string(50000, 'x') + "\">]><svg><text>" +
           quadraticRefs + "</text></svg>",
       budget},
      {"an external entity", "<!DOCTYPE svg [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]><svg/>",
       "an external entity, which this reader never loads: xxe"},
      {"a parameter entity", "<!DOCTYPE svg [<!ENTITY % p \"<!ENTITY x 'y'>\"> %p;]><svg/>",
       "a parameter entity, which this reader does not expand: %p"},
      {"entities that refer to each other",
       "<!DOCTYPE svg [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><svg><text>&a;</text></svg>",
       "entities nested more than 16 deep"},
      {"elements nested past the limit", nested(300), "elements nested more than 256 deep"},
      {"elements nested within the limit", nested(200), "passed"},
      {"a few small entities", laughs(1, false, 2), "passed"},
      {"quotes, comments and CDATA holding tag characters",
       "<svg a='>' b=\"/>\"><!-- <g> --><![CDATA[<g><g>]]><?pi <g>?><g/></svg>", "passed"},
      {"an SVG 1.1 DOCTYPE naming its DTD",
       "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
       "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\"><svg/>",
       "passed"},
  };
  for (const Case& c : cases) EXPECT_EQ(verdict(c.text), c.verdict) << c.why;
}

}  // namespace
}  // namespace nestrel
