// Shape elements to primitives. Coordinates hold the answer wherever they can: the matrix is
// baked in, and only a rotation or skew of an axis-aligned role is left on the primitive.
#include "svg/import_geometry.h"
#include "svg/import_common.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/text.h"
#include "model/numbers.h"
#include "svg/import_error.h"
#include "svg/import_path.h"
#include "svg/import_text.h"
#include "svg/import_transform.h"
#include "svg/xml.h"

namespace nestrel::svgimport {

namespace {

// Turns one SVG element and its matrix into a primitive, and measures the box of path and line
// shapes before any matrix. geometryOf picks a Frame once, either the matrix to bake into
// coordinates or an identity with the matrix set aside, and hands it to the builder for the tag.
// Paths, lines and polygons take the matrix straight into their points. An empty optional means
// the element gives no primitive, while Unconvertible means it cannot be carried over.
// untransformedBounds is a separate entry that reads the raw attributes again and shares only the
// parsing and curve helpers.
constexpr double MAX_PATH_COORDINATE = 214748.3647;  // 2^31 - 1 steps of the grid

std::optional<std::string_view> declared(const Declarations& all, const std::string& name) {
  if (const auto it = all.find(name); it != all.end()) return std::string_view(it->second);
  return std::nullopt;
}

// Puts all six entries through q, so a carried matrix is rounded just as coordinates are.
Matrix quantised(const Matrix& m) {
  return Matrix{q(m.a), q(m.b), q(m.c), q(m.d), q(m.e), q(m.f)};
}

// How the coordinates and lengths of an axis-aligned role meet the matrix.
struct Frame {
  // Either map does the work and carried is empty, or carried holds the matrix while map is the
  // identity and both factors are 1. Filling both would apply the matrix twice.
  Matrix map = IDENTITY;
  double kx = 1;
  double ky = 1;
  std::optional<Matrix> carried;
};

Frame frameFor(std::string_view tag, const Matrix& m) {
  if (carriesMatrix(tag, m)) return Frame{IDENTITY, 1, 1, quantised(m)};
  // Lengths have no direction, so the factors drop the sign: a = 2 and d = -3 give kx 2 and ky 3,
  // while the mirroring still reaches positions through map.
  return Frame{m, std::abs(m.a), std::abs(m.d), std::nullopt};
}

// The box of x, y, width, height, for a rect and an image. A negative width or height draws
// nothing in SVG, so it is no shape here either rather than a box flipped into view.
bool placeBox(Primitive& p, const XmlNode& el, const Frame& frame) {
  const double x = num(attr(el, "x")), y = num(attr(el, "y"));
  const double width = num(attr(el, "width")), height = num(attr(el, "height"));
  if (width < 0 || height < 0) return false;
  const Point a = applyMatrix(frame.map, x, y);
  const Point b = applyMatrix(frame.map, x + width, y + height);
  // A mirroring matrix swaps the corners, hence the minimum and the absolute difference. With x =
  // 10, width = 20 and a = -1, the corners land at -10 and -30, giving x = -30 and width = 20.
  p.x = q(std::min(a.x, b.x));
  p.y = q(std::min(a.y, b.y));
  p.width = q(std::abs(b.x - a.x));
  p.height = q(std::abs(b.y - a.y));
  // Tested after q, so a side that rounds to zero also counts as no shape. The fields of p are
  // already written by then, so callers must discard p on false.
  return *p.width != 0 && *p.height != 0;
}

std::optional<Primitive> path(const XmlNode& el, const Matrix& m) {
  const auto d = attr(el, "d");
  if (!d || trim(*d).empty()) return std::nullopt;
  // Commands are made absolute before the matrix is applied, because a relative offset must not
  // receive the matrix's translation.
  const std::vector<PathCommand> commands = transformCommands(toAbsolute(parsePath(*d)), m);
  if (commands.empty()) return std::nullopt;
  if (commands.front().op != "move") {
    throw Unconvertible("a path whose data does not begin with a move");
  }
  PathGeometry geometry = splitCommands(commands);
  // A path holds its numbers as 32-bit counts of the grid's step; the other roles' numbers have
  // no such bound.
  for (const double n : geometry.coords) {
    // Checked on the mapped coordinates, so a path with small numbers can still be refused under a
    // large scale.
    if (std::abs(n) > MAX_PATH_COORDINATE) {
      throw Unconvertible("a path coordinate beyond " + fmt(MAX_PATH_COORDINATE) +
                          " units, more than a document's path can hold: " + fmt(n));
    }
  }
  Primitive p;
  p.role = "path";
  p.ops = std::move(geometry.ops);
  p.coords = std::move(geometry.coords);
  return p;
}

std::optional<Primitive> rect(const XmlNode& el, const Frame& frame) {
  Primitive p;
  p.role = "rect";
  if (!placeBox(p, el, frame)) return std::nullopt;
  const auto rx = attr(el, "rx"), ry = attr(el, "ry");
  if (rx || ry) {
    // Elliptical corners keep their first radius: the vocabulary has one.
    const double r = num(rx ? rx : ry) * frame.kx;
    // A radius of zero or less leaves the field unset.
    if (r > 0) p.radius = q(r);
  }
  return p;
}

std::optional<Primitive> ellipse(const XmlNode& el, const Frame& frame, bool circle) {
  const Point centre = applyMatrix(frame.map, num(attr(el, "cx")), num(attr(el, "cy")));
  // A circle reads r for both radii, so unequal scales make it an ellipse: r = 5 with kx 2 and ky
  // 3 gives 10 by 15.
  const double rx = num(attr(el, circle ? "r" : "rx")) * frame.kx;
  const double ry = num(attr(el, circle ? "r" : "ry")) * frame.ky;
  Primitive p;
  p.role = "ellipse";
  p.cx = q(centre.x);
  p.cy = q(centre.y);
  p.rx = q(rx);
  p.ry = q(ry);
  // Compared after q, so a radius that rounds to zero draws nothing either.
  if (*p.rx <= 0 || *p.ry <= 0) return std::nullopt;
  return p;
}

Primitive line(Point a, Point b) {
  Primitive p;
  p.role = "line";
  p.x1 = q(a.x);
  p.y1 = q(a.y);
  p.x2 = q(b.x);
  p.y2 = q(b.y);
  return p;
}

std::vector<Point> pointsOf(const XmlNode& el) {
  const std::vector<double> n = nums(attr(el, "points"));
  std::vector<Point> points;
  points.reserve(n.size() / 2);
  // Testing i + 1 drops an unpaired last number: five numbers give two points.
  for (std::size_t i = 0; i + 1 < n.size(); i += 2) points.push_back({n[i], n[i + 1]});
  return points;
}

// The tag itself serves as the role, so a polygon and a polyline differ here by name alone. The
// matrix goes into every point, and so nothing is left to carry.
std::optional<Primitive> poly(const XmlNode& el, const Matrix& m, const std::string& role) {
  std::vector<Point> points = pointsOf(el);
  if (points.size() < 2) return std::nullopt;
  for (Point& point : points) {
    const Point mapped = applyMatrix(m, point);
    point = {q(mapped.x), q(mapped.y)};
  }
  // Two points are a line: the vocabulary wants three for either shape.
  if (points.size() == 2) return line(points[0], points[1]);
  Primitive p;
  p.role = role;
  p.points = std::move(points);
  return p;
}

// Text positions may be lists with one number per glyph; just the first is used, and an empty list
// counts as 0.
double firstNumber(const XmlNode& el, std::string_view name) {
  const std::vector<double> n = nums(attr(el, name));
  return n.empty() ? 0 : n.front();
}

std::optional<Primitive> text(const XmlNode& el, const Frame& frame, const Declarations& all) {
  // This runs before the blank test, so a nested SVG element is refused even when it holds no
  // visible text. Children outside the SVG namespace do not trigger it.
  for (const XmlNode& child : el.children) {
    if (child.isElement() && child.ns == SVG_NAMESPACE) {
      throw Unconvertible(
          "a <text> with nested runs, which is a layout computation this converter cannot "
          "resolve");
    }
  }
  std::string content = el.textContent();
  if (isBlank(content)) return std::nullopt;
  const Point at = applyMatrix(frame.map, firstNumber(el, "x"), firstNumber(el, "y"));
  Primitive p;
  p.role = "text";
  p.x = q(at.x);
  p.y = q(at.y);
  p.content = std::move(content);
  p.font = fontStack(declared(all, "font-family"));
  // The size follows the horizontal factor alone. Under a carried matrix that factor is 1, so the
  // size stays as declared and the matrix does the scaling.
  p.size = q(num(declared(all, "font-size"), 16) * frame.kx);
  if (*p.size <= 0) return std::nullopt;  // draws nothing, and the vocabulary wants a size
  const std::string_view anchor = declared(all, "text-anchor").value_or("");
  // Other anchors, "start" among them, leave the field unset.
  if (anchor == "middle" || anchor == "end") p.anchor = std::string(anchor);
  const auto weightText = declared(all, "font-weight");
  const double weight = num(weightText, 400);
  // The word is compared as text beside the numeric test. A weight of 700 gives bold, 500 gives
  // medium, and 400 or 300 leaves the field unset.
  if (weightText == "bold" || weight >= 600) {
    p.weight = "bold";
  } else if (weight == 500) {
    p.weight = "medium";
  }
  const std::string_view slant = declared(all, "font-style").value_or("");
  if (slant == "italic" || slant == "oblique") p.style = "italic";
  return p;
}

std::optional<Primitive> image(const XmlNode& el, const Frame& frame) {
  const std::string* href = el.attribute("href");
  // The plain href wins; the XLink one is looked up just when the plain one is absent. An image
  // with neither gives no primitive.
  if (!href) href = el.attribute("href", XLINK_NAMESPACE);
  if (!href) return std::nullopt;
  Primitive p;
  p.role = "image";
  if (!placeBox(p, el, frame)) return std::nullopt;
  p.source = ImageSource(*href);
  return p;
}

// The extremes of one coordinate of a Bézier segment, given its derivative's roots.
void extend(Box& box, bool& empty, Point p) {
  // Grows the box to include p. The first point replaces the box outright, since growing from the
  // default one would pull the origin into the bounds.
  if (empty) {
    box = Box{p.x, p.y, 0, 0};
    empty = false;
    return;
  }
  // The far edges are taken before x and y move, because width and height are measured from the
  // old corner. A box from 0 to 10 extended to -5 keeps its right edge at 10 and becomes 15 wide.
  const double right = std::max(box.x + box.width, p.x), bottom = std::max(box.y + box.height, p.y);
  box.x = std::min(box.x, p.x);
  box.y = std::min(box.y, p.y);
  box.width = right - box.x;
  box.height = bottom - box.y;
}

// Roots in (0, 1) of a·t² + b·t + c.
std::vector<double> unitRoots(double a, double b, double c) {
  std::vector<double> roots;
  auto keep = [&](double t) {
    // The ends t = 0 and t = 1 are left out because the caller adds the end points itself.
    if (t > 0 && t < 1) roots.push_back(t);
  };
  // Without a real quadratic term, dividing by 2a would blow up, so the linear equation is solved
  // instead. If b vanishes too, the coordinate has no isolated extreme and the list stays empty.
  if (std::abs(a) < 1e-12) {
    if (std::abs(b) > 1e-12) keep(-c / b);
    return roots;
  }
  const double disc = b * b - 4 * a * c;
  // A negative discriminant means this coordinate never turns back, so the end points bound it. A
  // zero one yields the same root twice, which does not change the box.
  if (disc < 0) return roots;
  const double s = std::sqrt(disc);
  keep((-b + s) / (2 * a));
  keep((-b - s) / (2 * a));
  return roots;
}

// Weights the four points by the Bernstein polynomials, which sum to 1 for any t.
Point cubicAt(const std::array<Point, 4>& p, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
          a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

}  // namespace

// Shapes made wholly of points can absorb any matrix, so they never carry one. The other roles
// have widths, radii or a font size that cannot express a turn or a skew.
bool carriesMatrix(std::string_view tag, const Matrix& m) {
  return !isAxisAligned(m) && tag != "path" && tag != "line" && tag != "polyline" &&
         tag != "polygon";
}

std::optional<Primitive> geometryOf(const XmlNode& el, const Matrix& m, const Declarations& all) {
  const std::string& tag = el.name;
  const Frame frame = frameFor(tag, m);
  std::optional<Primitive> p;
  if (tag == "path") {
    p = path(el, m);
  } else if (tag == "rect") {
    p = rect(el, frame);
  } else if (tag == "circle" || tag == "ellipse") {
    p = ellipse(el, frame, tag == "circle");
  } else if (tag == "line") {
    p = line(applyMatrix(m, num(attr(el, "x1")), num(attr(el, "y1"))),
             applyMatrix(m, num(attr(el, "x2")), num(attr(el, "y2"))));
  } else if (tag == "polyline" || tag == "polygon") {
    p = poly(el, m, tag);
  } else if (tag == "text") {
    p = text(el, frame, all);
  } else if (tag == "image") {
    p = image(el, frame);
  } else {
    throw Unconvertible("a <" + tag + ">, which this converter does not know");
  }
  // The builders work in the element's own coordinates when a matrix is carried, so it must be
  // attached here or the turn would be lost. An empty result stays empty.
  if (p && frame.carried) p->transform = frame.carried;
  return p;
}

// Measures in the element's own coordinates. Tags other than path, line, polyline and polygon give
// no box, as does a shape without points. A horizontal line does give one, with height 0.
std::optional<Box> untransformedBounds(const XmlNode& el) {
  Box box;
  bool empty = true;
  if (el.name == "path") {
    const auto d = attr(el, "d");
    if (!d) return std::nullopt;
    // Tracks the current point and the start of the current subpath, which "close" returns to.
    Point at{0, 0}, subpath{0, 0};
    for (const PathCommand& c : toAbsolute(parsePath(*d))) {
      const auto& n = c.numbers;
      if (c.op == "cubic") {
        // The curve starts at the current point, so this must run before at is moved to the
        // command's end below.
        const std::array<Point, 4> p{at, Point{n[0], n[1]}, Point{n[2], n[3]}, Point{n[4], n[5]}};
        for (const bool horizontal : {true, false}) {
          auto v = [&](int i) { return horizontal ? p[i].x : p[i].y; };
          // The arguments are the coefficients of the cubic's derivative. For values 0, 1, 1, 0
          // they are 0, -6 and 3, so the single root is t = 0.5, where the curve reaches 0.75.
          // Control points are not added themselves, as the curve need not touch them.
          for (const double t : unitRoots(3 * (-v(0) + 3 * v(1) - 3 * v(2) + v(3)),
                                          6 * (v(0) - 2 * v(1) + v(2)), 3 * (v(1) - v(0)))) {
            extend(box, empty, cubicAt(p, t));
          }
        }
      } else if (c.op == "quad") {
        // As a cubic: the same curve, and one extreme-finder.
        const Point c0{n[0], n[1]}, end{n[2], n[3]};
        // Each inner control point lies two thirds of the way from an end to the quadratic's
        // control point: 0, 3, 6 becomes 0, 2, 4, 6. The cubic term then cancels, which leads
        // unitRoots to its linear case.
        const std::array<Point, 4> p{
            at, Point{at.x + 2 * (c0.x - at.x) / 3, at.y + 2 * (c0.y - at.y) / 3},
            Point{end.x + 2 * (c0.x - end.x) / 3, end.y + 2 * (c0.y - end.y) / 3}, end};
        for (const bool horizontal : {true, false}) {
          auto v = [&](int i) { return horizontal ? p[i].x : p[i].y; };
          for (const double t : unitRoots(3 * (-v(0) + 3 * v(1) - 3 * v(2) + v(3)),
                                          6 * (v(0) - 2 * v(1) + v(2)), 3 * (v(1) - v(0)))) {
            extend(box, empty, cubicAt(p, t));
          }
        }
      }
      // Every command's end point counts; an arc counts by its end points alone, which is
      // enough here because an arc under a rotation is refused before its box is wanted.
      if (c.op == "close") {
        // The start point entered the box with its move, so closing adds nothing. It still has to
        // reset at, because a following curve would begin there.
        at = subpath;
      } else {
        // Relies on every command other than "close" ending with its x and y as the last two
        // numbers.
        at = {n[c.count - 2], n[c.count - 1]};
        if (c.op == "move") subpath = at;
        extend(box, empty, at);
      }
    }
  } else if (el.name == "line") {
    extend(box, empty, {num(attr(el, "x1")), num(attr(el, "y1"))});
    extend(box, empty, {num(attr(el, "x2")), num(attr(el, "y2"))});
  } else if (el.name == "polyline" || el.name == "polygon") {
    for (const Point p : pointsOf(el)) extend(box, empty, p);
  }
  if (empty) return std::nullopt;
  return box;
}

}  // namespace nestrel::svgimport
