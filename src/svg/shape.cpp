// Primitive geometry as SVG elements.
#include "svg/shape.h"

#include <limits>
#include <optional>

#include "model/numbers.h"
#include "svg/path_data.h"
#include "svg/render_error.h"

namespace nestrel {

namespace {

// An absent required number fails the way an unreadable one does, with fmt's range error.
std::string num(const std::optional<double>& value) {
  // Only an absent value becomes NaN; a present zero is written as it is.
  return fmt(value.value_or(std::numeric_limits<double>::quiet_NaN()));
}

// Points (0,0) and (10,5) give "0,0 10,5". The separator test works because the text is non-empty
// once the first point is in; no points give an empty string.
std::string pointsText(std::span<const Point> points) {
  std::string out;
  for (const Point& point : points) {
    if (!out.empty()) out.push_back(' ');
    out += fmt(point.x);
    out.push_back(',');
    out += fmt(point.y);
  }
  return out;
}

// Shared by rect and image. All four numbers are required, so a missing one throws out of shape
// through num.
void box(Element& e, const Primitive& p) {
  e.set("x", num(p.x));
  e.set("y", num(p.y));
  e.set("width", num(p.width));
  e.set("height", num(p.height));
}

Element text(const Primitive& p) {
  Element e{"text"};
  e.set("x", num(p.x));
  e.set("y", num(p.y));
  e.set("font-size", num(p.size));
  e.set("font-family", fontFamily(p.font));
  // An absent optional value leaves its attribute off, so the viewer's default or an inherited
  // value applies.
  if (p.anchor) e.set("text-anchor", *p.anchor);
  // Regular is left unwritten, medium becomes 500, and any other weight comes out as bold.
  if (p.weight && *p.weight != "regular") {
    e.set("font-weight", *p.weight == "medium" ? "500" : "bold");
  }
  // On a text run `style` is the slant, never a style reference.
  if (p.style) e.set("font-style", *p.style == "italic" ? "italic" : "normal");
  if (p.direction) e.set("direction", *p.direction);
  // Without this, SVG collapses runs of spaces in the content.
  e.set("xml:space", "preserve");
  if (p.content) e.text = *p.content;
  return e;
}

}  // namespace

std::string matrixText(const Matrix& m) {
  // SVG's order, where x' = a*x + c*y + e and y' = b*x + d*y + f; 1 0 0 1 10 20 therefore moves by
  // (10, 20).
  return "matrix(" + fmt(m.a) + " " + fmt(m.b) + " " + fmt(m.c) + " " + fmt(m.d) + " " + fmt(m.e) +
         " " + fmt(m.f) + ")";
}

// The order of the stack is kept, since CSS tries families from left to right. A stack of "Foo"
// and "sans" gives "Foo", sans-serif, with only the first in quotation marks.
std::string fontFamily(std::span<const std::string> stack) {
  std::string out;
  for (const std::string& family : stack) {
    if (!out.empty()) out += ", ";
    if (family == "sans") {
      out += "sans-serif";
    } else if (family == "serif") {
      out += "serif";
    } else if (family == "mono") {
      out += "monospace";
    } else {
      out += '"' + family + '"';
    }
  }
  return out;
}

Element shape(const Primitive& p) {
  const std::string& role = p.role;
  if (role == "path") {
    Element e{"path"};
    e.set("d", pathData(p.ops, p.coords));
    return e;
  }
  if (role == "line") {
    Element e{"line"};
    e.set("x1", num(p.x1));
    e.set("y1", num(p.y1));
    e.set("x2", num(p.x2));
    e.set("y2", num(p.y2));
    return e;
  }
  if (role == "polyline" || role == "polygon") {
    // The two roles are spelt as SVG's element names, so the role serves directly as the name.
    Element e{role};
    e.set("points", pointsText(p.points));
    return e;
  }
  if (role == "rect") {
    Element e{"rect"};
    box(e, p);
    if (p.radius && *p.radius != 0) {
      const std::string radius = fmt(*p.radius);
      e.set("rx", radius);
      e.set("ry", radius);
    }
    return e;
  }
  if (role == "ellipse") {
    Element e{"ellipse"};
    e.set("cx", num(p.cx));
    e.set("cy", num(p.cy));
    e.set("rx", num(p.rx));
    e.set("ry", num(p.ry));
    return e;
  }
  if (role == "text") return text(p);
  if (role == "image") {
    Element e{"image"};
    box(e, p);
    // The source goes in by reference: a screenshot is megabytes, drawn on every repaint.
    e.set("href", p.source);
    // Stretches the picture to fill the box exactly; SVG's default would keep its proportions and
    // leave margins.
    e.set("preserveAspectRatio", "none");
    return e;
  }
  if (role == "group") {
    Element e{"g"};
    // Only a group sets its matrix here; draw sets it for the other roles.
    if (p.transform) e.set("transform", matrixText(*p.transform));
    return e;
  }
  throw RenderError("a primitive of role " + role + " is not one of the nine");
}

}  // namespace nestrel
