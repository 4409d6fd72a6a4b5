// The graphic document held in memory: what the editor edits, the reader returns and the
// writer prints.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace nestrel {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

// x' = a·x + c·y + e, y' = b·x + d·y + f (SVG's matrix() order).
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  bool operator==(const Matrix&) const = default;
};

// A target path such as "styles.s-b0c729bb".
struct Reference {
  std::string target;
  bool operator==(const Reference&) const = default;
};

struct HashLiteral {
  std::string algorithm;
  std::string digest;  // lowercase hexadecimal
  bool operator==(const HashLiteral&) const = default;
};

// A colour literal ("#rrggbb"), "none", a token, or a reference to a paint server.
using Paint = std::variant<std::string, Reference>;

struct FillSet {
  Paint paint;
  std::optional<std::string> rule;
  std::optional<double> opacity;
  bool operator==(const FillSet&) const = default;
};

struct StrokeSet {
  Paint paint;
  double width = 0;
  std::optional<std::vector<double>> dash;
  std::optional<std::string> cap;
  std::optional<std::string> join;
  std::optional<double> miter;
  std::optional<double> opacity;
  bool operator==(const StrokeSet&) const = default;
};

struct Style {
  std::optional<FillSet> fill;
  std::optional<StrokeSet> stroke;
  bool operator==(const Style&) const = default;
};

struct RampStop {
  double at = 0;
  std::string colour;
  std::optional<double> opacity;
  bool operator==(const RampStop&) const = default;
};

struct PaintServer {
  std::string kind;  // "linear" or "radial"
  Reference ramp;
  std::optional<Point> from;
  std::optional<Point> to;
  std::optional<Point> centre;
  std::optional<double> radius;
  std::optional<Point> focus;
  std::optional<std::string> units;
  std::optional<std::string> spread;
  std::optional<Matrix> transform;
  bool operator==(const PaintServer&) const = default;
};

struct DocumentSource {
  std::optional<std::string> format;
  std::optional<HashLiteral> sha256;
  std::optional<std::string> tool;
  bool operator==(const DocumentSource&) const = default;
};

// A picture's URI. Immutable and shared: copies of a document, and every undo snapshot,
// hold the same text instead of copying a screenshot.
class ImageSource {
 public:
  ImageSource() = default;
  explicit ImageSource(std::string text)
      : text_(std::make_shared<const std::string>(std::move(text))) {}

  const std::string& str() const { return text_ ? *text_ : empty(); }
  const std::string* identity() const { return text_.get(); }
  explicit operator bool() const { return text_ != nullptr; }

  bool operator==(const ImageSource& other) const {
    return text_ == other.text_ || str() == other.str();
  }

 private:
  static const std::string& empty() {
    static const std::string nothing;
    return nothing;
  }
  std::shared_ptr<const std::string> text_;
};

struct Extent {
  double width = 0;
  double height = 0;
  bool operator==(const Extent&) const = default;
};

// A group's clip is kept and written back but drawn by nothing: a number or a name.
using Clip = std::variant<double, std::string>;

// One scene element. Each role uses the geometry fields its row of PRIMITIVES names; the
// others stay empty.
struct Primitive {
  std::string role;
  std::string id;

  // path: opcode names and their numbers, consumed in order
  std::vector<std::string> ops;
  std::vector<double> coords;
  // line
  std::optional<double> x1, y1, x2, y2;
  // polyline, polygon
  std::vector<Point> points;
  // rect, image, text (x and y)
  std::optional<double> x, y, width, height, radius;
  // ellipse
  std::optional<double> cx, cy, rx, ry;
  // text
  std::optional<std::string> content;
  std::vector<std::string> font;
  std::optional<double> size;
  std::optional<Extent> extent;
  std::optional<std::string> anchor, weight, direction;
  // image
  ImageSource source;
  // group
  std::vector<Primitive> children;
  std::optional<Clip> clip;

  // Common keys. `style` is the style reference on every role but text, where it is the
  // slant ("upright" or "italic") and `styled` carries the reference (see styleKeyFor).
  std::optional<std::string> name;
  std::optional<std::string> style;
  std::optional<std::string> styled;
  std::optional<FillSet> fill;
  std::optional<StrokeSet> stroke;
  std::optional<double> opacity;
  std::optional<Matrix> transform;

  bool operator==(const Primitive&) const = default;
};

struct Space {
  double width = 0;
  double height = 0;
  std::string unit = "user";
  std::string yAxis = "down";
  std::optional<Point> origin;
  bool operator==(const Space&) const = default;
};

struct GraphicDocument {
  std::string title = "Untitled";
  std::string status = "draft";
  std::string at;
  std::optional<std::string> description;
  Space space;
  std::map<std::string, PaintServer> paints;
  std::map<std::string, std::vector<RampStop>> ramps;
  std::map<std::string, Style> styles;
  std::optional<DocumentSource> source;
  std::vector<Primitive> scene;
  // In memory only, never written: the number the next identifier will carry.
  std::uint64_t nextId = 1;

  bool operator==(const GraphicDocument&) const = default;
};

}  // namespace nestrel
