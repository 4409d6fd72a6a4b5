// Lookups on the parsed XML tree.
#include "svg/xml_tree.h"

namespace nestrel {

namespace {

// Collects text depth first into one shared string, and finds attributes by a linear scan.
void appendText(const XmlNode& node, std::string& out) {
  if (!node.isElement()) {
    out += node.text;
    return;
  }
  for (const XmlNode& child : node.children) appendText(child, out);
}

}  // namespace

const std::string* XmlNode::attribute(std::string_view localName, std::string_view space) const {
  for (const XmlAttribute& a : attributes) {
    // The pointer aims into this node's own vector, so changing or destroying the attributes
    // invalidates it.
    if (a.name == localName && a.ns == space) return &a.value;
  }
  return nullptr;
}

std::string XmlNode::textContent() const {
  std::string out;
  appendText(*this, out);
  return out;
}

}  // namespace nestrel
