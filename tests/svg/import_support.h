// Builders of parsed SVG trees for the importer's tests, which run where no XML parser does.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "svg/import_convert.h"
#include "svg/xml.h"
#include "svg/xml_tree.h"

namespace nestrel::svgimporttest {

struct Attr {
  std::string name;
  std::string value;
  std::string ns = {};
};

// An element in the SVG namespace.
inline XmlNode el(std::string name, std::vector<Attr> attributes = {},
                  std::vector<XmlNode> children = {}) {
  XmlNode n;
  n.ns = std::string(SVG_NAMESPACE);
  n.name = std::move(name);
  for (Attr& a : attributes) {
    n.attributes.push_back({std::move(a.ns), std::move(a.name), std::move(a.value)});
  }
  n.children = std::move(children);
  return n;
}

inline XmlNode chars(std::string text) {
  XmlNode n;
  n.text = std::move(text);
  return n;
}

// A root whose space is 100 by 100.
inline XmlNode svg(std::vector<XmlNode> children, std::vector<Attr> attributes = {}) {
  attributes.insert(attributes.begin(), {"viewBox", "0 0 100 100"});
  return el("svg", std::move(attributes), std::move(children));
}

// The same tree with every element taken out of any namespace.
inline XmlNode withoutNamespace(XmlNode n) {
  n.ns.clear();
  for (XmlNode& child : n.children) child = withoutNamespace(std::move(child));
  return n;
}

// The refusal's message, or "converted".
inline std::string outcome(const XmlNode& root) {
  try {
    svgimport::convert(root);
    return "converted";
  } catch (const svgimport::Unconvertible& e) {
    return e.what();
  }
}

}  // namespace nestrel::svgimporttest
