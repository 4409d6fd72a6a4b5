// An exported SVG is XML any reader accepts, whatever characters the document's texts hold.
#include <gtest/gtest.h>

#include <string>

#include "model/scene.h"
#include "svg/native/libxml_reader.h"
#include "svg/standalone.h"

namespace nestrel {
namespace {

TEST(SvgExport, ControlCharactersXmlCannotHoldAreLeftOutOfTheFileNotTheDocument) {
  GraphicDocument doc = newDocument({.title = "Bell\x07 chart\x01"});
  Primitive text;
  text.role = "text";
  text.id = "a1";
  text.x = 10;
  text.y = 40;
  text.size = 20;
  // The length is given because building from the literal alone would stop at the embedded zero
  // and lose the "!" after it.
  text.content = std::string("ring\x07 the\x1b bell\tnow\x00!", 22);
  doc.scene.push_back(text);
  const GraphicDocument before = doc;

  const std::string svg = toSVG(doc);
  XmlNode root;
  ASSERT_NO_THROW(root = parseXml(svg)) << svg;
  EXPECT_NE(svg.find("Bell chart"), std::string::npos) << svg;
  // The tab survives because XML 1.0 allows it; the bell, escape and zero characters have no legal
  // form there, not even as references.
  EXPECT_NE(svg.find("ring the bell\tnow!"), std::string::npos) << svg;
  EXPECT_EQ(doc, before) << "the document keeps what it holds";
}

}  // namespace
}  // namespace nestrel
