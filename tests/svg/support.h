// Small builders and readers shared by the renderer's tests.
#pragma once

#include <string>
#include <vector>

#include "model/document.h"
#include "svg/element.h"

namespace nestrel::svgtest {

// A 960 by 600 document, y axis down, titled "Untitled", with an empty scene.
inline GraphicDocument blankDocument() {
  GraphicDocument doc;
  doc.at = "2026-01-01";
  doc.space.width = 960;
  doc.space.height = 600;
  return doc;
}

inline Style outline(double width = 3, std::string paint = "#e5484d") {
  return Style{std::nullopt, StrokeSet{std::move(paint), width, std::nullopt, std::string("butt"),
                                       std::string("miter")}};
}

inline Primitive rect(std::string id, double x, double y, double w, double h) {
  Primitive p;
  p.role = "rect";
  p.id = std::move(id);
  p.x = x;
  p.y = y;
  p.width = w;
  p.height = h;
  return p;
}

inline Primitive path(std::string id, std::vector<std::string> ops, std::vector<double> coords) {
  Primitive p;
  p.role = "path";
  p.id = std::move(id);
  p.ops = std::move(ops);
  p.coords = std::move(coords);
  return p;
}

inline Primitive textRun(std::string id, std::string content) {
  Primitive p;
  p.role = "text";
  p.id = std::move(id);
  p.x = 10;
  p.y = 30;
  p.content = std::move(content);
  p.font = {"sans"};
  p.size = 18;
  return p;
}

// An element's name and attributes on one line, "rect x=10 y=20", children and text left out.
inline std::string describe(const Element& e) {
  std::string out = e.name;
  for (const Attribute& a : e.attributes) {
    out += ' ';
    out += a.name;
    out += '=';
    out += a.text();
  }
  return out;
}

}  // namespace nestrel::svgtest
