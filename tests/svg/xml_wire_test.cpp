/*
 * Checks readWireTree(), which rebuilds a tree of XmlNode from a flat string of marks. The small
 * builders below write that string piece by piece, so a test can put together either a well-formed
 * tree or one broken in a single place. An element stays open until its end mark, and what comes
 * between belongs to it. The first test reads a full tree back, and the second expects each kind
 * of damage to raise an XmlError with its own reason.
 */
#include "svg/xml_wire.h"

#include <gtest/gtest.h>

#include <string>

namespace nestrel {
namespace {

const std::string SVG_NS = "http://www.w3.org/2000/svg";

std::string element(const std::string& ns, const std::string& name) {
  return std::string(1, WIRE_ELEMENT) + ns + WIRE_PART + name;
}

// Unlike an element, an attribute or a run of text has no end mark; its last part runs on until
// the next mark.
std::string attribute(const std::string& ns, const std::string& name, const std::string& value) {
  return std::string(1, WIRE_ATTRIBUTE) + ns + WIRE_PART + name + WIRE_PART + value;
}

std::string text(const std::string& characters) {
  return std::string(1, WIRE_TEXT) + characters;
}

// The parentheses matter: with braces the string would hold two characters, the first with the
// value 1.
const std::string END(1, WIRE_END);

TEST(XmlWire, ReadsElementsAttributesAndTextInDocumentOrder) {
  const std::string wire =
      element(SVG_NS, "svg") + attribute("", "viewBox", "0 0 10 10") +
      attribute("http://www.w3.org/1999/xlink", "href", "#a") + element(SVG_NS, "g") +
      attribute("", "fill", "") + element(SVG_NS, "path") + attribute("", "d", "M0 0L5 5") + END +
      END + element(SVG_NS, "text") + text("a < b & \"c\"\n\t") + element(SVG_NS, "tspan") +
      text("é 😀") + END + text(" tail") + END + element("", "empty") + END + END;
  const XmlNode root = readWireTree(wire);
  EXPECT_EQ(root.ns, SVG_NS);
  EXPECT_EQ(root.name, "svg");
  // The size checks before indexing are fatal ones, so a tree that is too short stops the test
  // before an element that does not exist is read.
  ASSERT_EQ(root.attributes.size(), 2u);
  EXPECT_EQ(*root.attribute("viewBox"), "0 0 10 10");
  EXPECT_EQ(*root.attribute("href", "http://www.w3.org/1999/xlink"), "#a");
  ASSERT_EQ(root.children.size(), 3u);
  const XmlNode& g = root.children[0];
  EXPECT_EQ(g.name, "g");
  ASSERT_NE(g.attribute("fill"), nullptr) << "an empty value is still a value";
  EXPECT_EQ(*g.attribute("fill"), "");
  ASSERT_EQ(g.children.size(), 1u);
  EXPECT_EQ(*g.children[0].attribute("d"), "M0 0L5 5");
  EXPECT_TRUE(g.children[0].children.empty());
  // The label mixes text with a tspan, so its three children must keep their order, and
  // textContent() must join the tspan's inner text between the two runs around it.
  const XmlNode& label = root.children[1];
  ASSERT_EQ(label.children.size(), 3u);
  EXPECT_FALSE(label.children[0].isElement());
  EXPECT_EQ(label.children[0].text, "a < b & \"c\"\n\t");
  EXPECT_EQ(label.children[1].children[0].text, "é 😀");
  EXPECT_EQ(label.textContent(), "a < b & \"c\"\n\té 😀 tail");
  EXPECT_EQ(root.children[2].ns, "");
  EXPECT_EQ(root.children[2].name, "empty");
}

TEST(XmlWire, ADamagedTreeIsRefusedWithAReason) {
  const std::string svg = element(SVG_NS, "svg");
  // Attributes must come straight after their element's opening, so one that follows a closed
  // child is refused although svg is still open. Each reason is the part of the message after the
  // common prefix added in the loop.
  const struct {
    std::string wire;
    const char* why;
  } cases[] = {
      {"", "the tree ends early"},
      {svg, "the tree ends early"},
      {svg + element(SVG_NS, "g") + END, "the tree ends early"},
      {svg + END + element(SVG_NS, "svg") + END, "a second root element"},
      {svg + END + END, "an end without an element"},
      {text("x") + svg + END, "text outside the root element"},
      {attribute("", "x", "1") + svg + END, "an attribute out of place"},
      {svg + element(SVG_NS, "g") + END + attribute("", "x", "1") + END,
       "an attribute out of place"},
      {std::string(1, WIRE_ELEMENT) + SVG_NS + END, "a part missing"},
      {element(SVG_NS, "") + END, "an element without a name"},
      {"svg", "a character outside any mark"},
      {svg + std::string(1, WIRE_ATTRIBUTE) + "x" + END, "a part missing"},
  };
  for (const auto& c : cases) {
    try {
      readWireTree(c.wire);
      // ADD_FAILURE, unlike FAIL, lets the loop go on, so one run reports every damaged tree that
      // was accepted.
      ADD_FAILURE() << "accepted: " << c.why;
    } catch (const XmlError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("the parsed tree is damaged: ") + c.why);
    }
  }
}

}  // namespace
}  // namespace nestrel
