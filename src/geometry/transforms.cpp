#include "geometry/transforms.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "generated/vocabulary.h"
#include "geometry/text.h"
#include "model/numbers.h"

namespace nestrel {

namespace {

// How one edit rewrites coordinates: every point goes through `map` (which quantises), every
// length is multiplied by |sx| or |sy|, and an arc's own rotation turns by `turn` degrees.
struct PointMapping {
  std::function<Point(double, double)> map;
  double sx = 1;
  double sy = 1;
  double turn = 0;
  // A group's child that carries its own matrix lives in a frame of its own, and the same edit
  // applied through its own rule keeps it where the rest of the group goes.
  std::function<Primitive(const Primitive&)> framed;
};

double need(const std::optional<double>& value, const char* key) {
  if (!value) throw TransformError(std::string("a required geometry key absent: :") + key);
  return *value;
}

// A length the vocabulary requires to be positive stays at least one quantum, so shrinking
// a small shape again and again never makes one the reader would refuse.
double scaledLength(double length, double factor) {
  const double result = q(length * std::abs(factor));
  return result == 0 && length > 0 ? QUANTUM : result;
}

int arityOf(const std::string& op) {
  const auto code = opcodeCode(op);
  if (!code) throw TransformError("unknown path opcode: " + op);
  return PATH_OPCODES[static_cast<std::size_t>(*code)].arity;
}

// Refuses a path whose numbers cannot be walked by its opcodes, before anything is read.
void checkWalkable(const Primitive& p) {
  if (p.ops.empty()) throw TransformError("a path with no :ops and :coords");
  std::size_t want = 0;
  for (const std::string& op : p.ops) want += static_cast<std::size_t>(arityOf(op));
  if (want != p.coords.size()) {
    throw TransformError(":ops calls for " + std::to_string(want) + " numbers and :coords holds " +
                         std::to_string(p.coords.size()));
  }
}

std::vector<double> remapCoords(const Primitive& p, const PointMapping& m) {
  checkWalkable(p);
  std::vector<double> out;
  out.reserve(p.coords.size());
  std::size_t at = 0;
  for (const std::string& op : p.ops) {
    const int arity = arityOf(op);
    const double* n = p.coords.data() + at;
    if (op == "arc") {
      out.push_back(q(n[0] * std::abs(m.sx)));
      out.push_back(q(n[1] * std::abs(m.sy)));
      out.push_back(m.turn != 0 ? q(n[2] + m.turn) : n[2]);
      out.push_back(n[3]);
      out.push_back(n[4]);
      const Point end = m.map(n[5], n[6]);
      out.push_back(end.x);
      out.push_back(end.y);
    } else {
      for (int i = 0; i < arity; i += 2) {
        const Point mapped = m.map(n[i], n[i + 1]);
        out.push_back(mapped.x);
        out.push_back(mapped.y);
      }
    }
    at += static_cast<std::size_t>(arity);
  }
  return out;
}

Primitive remap(const Primitive& p, const PointMapping& m) {
  Primitive out = p;
  const auto mapXY = [&](std::optional<double>& x, std::optional<double>& y, const char* kx,
                         const char* ky) {
    const Point mapped = m.map(need(x, kx), need(y, ky));
    x = mapped.x;
    y = mapped.y;
  };
  if (p.role == "line") {
    mapXY(out.x1, out.y1, "x1", "y1");
    mapXY(out.x2, out.y2, "x2", "y2");
  } else if (p.role == "rect" || p.role == "image") {
    mapXY(out.x, out.y, "x", "y");
    out.width = scaledLength(need(p.width, "width"), m.sx);
    out.height = scaledLength(need(p.height, "height"), m.sy);
  } else if (p.role == "ellipse") {
    mapXY(out.cx, out.cy, "cx", "cy");
    out.rx = scaledLength(need(p.rx, "rx"), m.sx);
    out.ry = scaledLength(need(p.ry, "ry"), m.sy);
  } else if (p.role == "text") {
    // Glyphs do not stretch: the x factor alone sets the size.
    mapXY(out.x, out.y, "x", "y");
    out.size = scaledLength(need(p.size, "size"), m.sx);
    if (p.extent) {
      out.extent =
          Extent{q(p.extent->width * std::abs(m.sx)), q(p.extent->height * std::abs(m.sx))};
    }
  } else if (p.role == "polyline" || p.role == "polygon") {
    for (Point& point : out.points) point = m.map(point.x, point.y);
  } else if (p.role == "path") {
    out.coords = remapCoords(p, m);
  } else if (p.role == "group") {
    for (Primitive& child : out.children) {
      child = child.transform && m.framed ? m.framed(child) : remap(child, m);
    }
  } else {
    throw TransformError("cannot transform a primitive of role " + p.role);
  }
  return out;
}

std::optional<Box> boxAround(const std::vector<Point>& points) {
  if (points.empty()) return std::nullopt;
  double left = points[0].x, top = points[0].y, right = left, bottom = top;
  for (const Point& p : points) {
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
  }
  return Box{left, top, right - left, bottom - top};
}

std::vector<Point> pathPoints(const Primitive& p) {
  checkWalkable(p);
  std::vector<Point> points;
  std::size_t at = 0;
  for (const std::string& op : p.ops) {
    const int arity = arityOf(op);
    const double* n = p.coords.data() + at;
    if (op == "arc") {
      points.push_back({n[5], n[6]});
    } else {
      for (int i = 0; i < arity; i += 2) points.push_back({n[i], n[i + 1]});
    }
    at += static_cast<std::size_t>(arity);
  }
  return points;
}

std::array<Point, 4> boxCorners(const Box& b) {
  return {Point{b.x, b.y}, Point{b.x + b.width, b.y}, Point{b.x + b.width, b.y + b.height},
          Point{b.x, b.y + b.height}};
}

Matrix quantised(const Matrix& m) {
  return {q(m.a), q(m.b), q(m.c), q(m.d), q(m.e), q(m.f)};
}

}  // namespace

Point applyMatrix(const Matrix& m, double x, double y) {
  return {m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f};
}

Matrix composeMatrix(const Matrix& outer, const Matrix& inner) {
  return {
      outer.a * inner.a + outer.c * inner.b,
      outer.b * inner.a + outer.d * inner.b,
      outer.a * inner.c + outer.c * inner.d,
      outer.b * inner.c + outer.d * inner.d,
      outer.a * inner.e + outer.c * inner.f + outer.e,
      outer.b * inner.e + outer.d * inner.f + outer.f,
  };
}

std::optional<Matrix> invertMatrix(const Matrix& m) {
  const double det = m.a * m.d - m.b * m.c;
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  const Matrix inverse{
      m.d / det,
      -m.b / det,
      -m.c / det,
      m.a / det,
      (m.c * m.f - m.d * m.e) / det,
      (m.b * m.e - m.a * m.f) / det,
  };
  // A determinant near the smallest double leaves an inverse that overflows: as useless to
  // map through as a singular one.
  for (const double v : {inverse.a, inverse.b, inverse.c, inverse.d, inverse.e, inverse.f}) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  return inverse;
}

Matrix rotationAbout(Point centre, double angle) {
  const double cos = std::cos(angle);
  const double sin = std::sin(angle);
  return {cos,
          sin,
          -sin,
          cos,
          centre.x - cos * centre.x + sin * centre.y,
          centre.y - sin * centre.x - cos * centre.y};
}

Matrix matrixOf(const Primitive& p) {
  return p.transform ? *p.transform : IDENTITY;
}

double angleOf(const Primitive& p) {
  const Matrix m = matrixOf(p);
  return std::atan2(m.b, m.a);
}

bool isDecomposable(const Primitive& p) {
  if (!p.transform) return true;
  const Matrix& m = *p.transform;
  const double dot = m.a * m.c + m.b * m.d;
  const double lx = std::hypot(m.a, m.b);
  const double ly = std::hypot(m.c, m.d);
  if (lx < 1e-9 || ly < 1e-9) return false;
  return std::abs(dot / (lx * ly)) < 1e-6;
}

bool isAxisAligned(const Primitive& p) {
  return p.role == "rect" || p.role == "ellipse" || p.role == "image" || p.role == "text";
}

std::optional<std::array<Point, 4>> corners(const Primitive& p) {
  const auto box = localBounds(p);
  if (!box) return std::nullopt;
  const Matrix m = matrixOf(p);
  std::array<Point, 4> out = boxCorners(*box);
  for (Point& corner : out) corner = applyMatrix(m, corner);
  return out;
}

Primitive move(const Primitive& p, double dx, double dy) {
  const double ddx = q(dx);
  const double ddy = q(dy);
  if (p.transform) {
    // Moving by the matrix keeps the motion in document space: rewriting the coordinates
    // would move a turned shape along its own axes, sideways for a label on its side.
    Primitive out = p;
    out.transform->e = q(p.transform->e + ddx);
    out.transform->f = q(p.transform->f + ddy);
    return out;
  }
  PointMapping m;
  m.map = [=](double x, double y) { return Point{q(x + ddx), q(y + ddy)}; };
  m.framed = [=](const Primitive& child) { return move(child, ddx, ddy); };
  return remap(p, m);
}

Primitive scale(const Primitive& p, Point anchor, double sx, double sy) {
  Point at = anchor;
  if (p.transform) {
    if (!isDecomposable(p)) return p;
    const auto inverse = invertMatrix(*p.transform);
    if (!inverse) return p;
    // The factors run along the shape's own axes; its matrix stays a pure rotation.
    at = applyMatrix(*inverse, anchor);
  }
  PointMapping m;
  m.map = [=](double x, double y) {
    return Point{q(at.x + (x - at.x) * sx), q(at.y + (y - at.y) * sy)};
  };
  m.sx = sx;
  m.sy = sy;
  m.framed = [=](const Primitive& child) { return scale(child, at, sx, sy); };
  return remap(p, m);
}

Primitive rotate(const Primitive& p, Point centre, double angle) {
  if (p.transform || isAxisAligned(p)) {
    Primitive out = p;
    const Matrix m = quantised(composeMatrix(rotationAbout(centre, angle), matrixOf(p)));
    // Turned back to upright, the shape keeps no six numbers that say nothing.
    if (m == IDENTITY) {
      out.transform.reset();
    } else {
      out.transform = m;
    }
    return out;
  }
  const double cos = std::cos(angle);
  const double sin = std::sin(angle);
  PointMapping m;
  m.map = [=](double x, double y) {
    const double dx = x - centre.x;
    const double dy = y - centre.y;
    return Point{q(centre.x + dx * cos - dy * sin), q(centre.y + dx * sin + dy * cos)};
  };
  m.turn = angle * 180 / std::numbers::pi;
  m.framed = [=](const Primitive& child) { return rotate(child, centre, angle); };
  return remap(p, m);
}

std::optional<Box> bounds(const Primitive& p) {
  if (!p.transform) return localBounds(p);
  const auto turned = corners(p);
  if (!turned) return std::nullopt;
  return boxAround({turned->begin(), turned->end()});
}

std::optional<Box> localBounds(const Primitive& p) {
  std::vector<Point> points;
  if (p.role == "rect" || p.role == "image") {
    if (!p.x || !p.y || !p.width || !p.height) return std::nullopt;
    points = {{*p.x, *p.y}, {*p.x + *p.width, *p.y + *p.height}};
  } else if (p.role == "ellipse") {
    if (!p.cx || !p.cy || !p.rx || !p.ry) return std::nullopt;
    points = {{*p.cx - *p.rx, *p.cy - *p.ry}, {*p.cx + *p.rx, *p.cy + *p.ry}};
  } else if (p.role == "text") {
    if (!p.x || !p.y || !p.size) return std::nullopt;
    // Half an em per UTF-16 unit and one line tall: enough to draw a selection box through.
    const double w = p.extent
                         ? p.extent->width
                         : static_cast<double>(utf16Length(p.content.value_or(""))) * *p.size * 0.5;
    const double h = p.extent ? p.extent->height : *p.size;
    points = {{*p.x, *p.y - h}, {*p.x + w, *p.y + h * 0.25}};
  } else if (p.role == "group") {
    for (const Primitive& child : p.children) {
      if (const auto box = bounds(child)) {
        points.push_back({box->x, box->y});
        points.push_back({box->x + box->width, box->y + box->height});
      }
    }
  } else if (p.role == "line") {
    if (!p.x1 || !p.y1 || !p.x2 || !p.y2) return std::nullopt;
    points = {{*p.x1, *p.y1}, {*p.x2, *p.y2}};
  } else if (p.role == "polyline" || p.role == "polygon") {
    points = p.points;
  } else if (p.role == "path") {
    points = pathPoints(p);
  }
  return boxAround(points);
}

}  // namespace nestrel
