// A small document generator for round-trip and drawing properties.
#include "document_generator.h"

#include <string>
#include <vector>

#include "model/numbers.h"

namespace nestrel::testing {

namespace {

// All randomness comes from one 64-bit state that each draw advances, so adding, dropping or
// reordering a draw changes everything drawn after it for a given seed.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9e3779b97f4a7c15ull + 1) {}
  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // n must be above zero: zero would divide by zero, and a negative n would turn into a huge
  // unsigned divisor.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // below(100) gives 0 to 99, so a chance of 30 is true for the thirty values 0 to 29.
  bool chance(int percent) { return below(100) < percent; }
  // A grid number in [low, high).
  double number(double low, double high) {
    // number(1, 10) has 90000 steps and so yields 1 to 9.9999. The range must hold at least one
    // step, or the remainder divides by zero.
    const auto steps = static_cast<std::uint64_t>((high - low) * 10000);
    return q(low + static_cast<double>(next() % steps) / 10000);
  }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    // The list must not be empty. The result refers into the list, so a caller passing a temporary
    // one has to copy the item within the same expression.
    return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
  }

 private:
  std::uint64_t state_;
};

// Besides one plain text there are an empty one, quotes, a backslash, control characters,
// multi-byte UTF-8 and openings that resemble a comment or an arrow.
const std::vector<std::string> TEXTS{
    "Look here",
    "",
    "say \"hi\"",
    "back\\slash",
    "tab\there",
    "two\nlines",
    "cr\rlf",
    "\xC3\x89t\xC3\xA9 \xE2\x82\xAC 100",
    "\xF0\x9F\x98\x80 emoji",
    "--not a comment",
    "-> @x",
};
const std::vector<std::string> NAMES{
    "round", "butt", "square", "needs review", "null", "3d", "\xC3\xA9l\xC3\xA9gant",
    "x:y",   "-inf", "a b"};
const std::vector<std::string> KEYS{"s-b9b23bc3",        "null", "3d",     "-5", "--x", "a b",
                                    "\xC3\xA9t\xC3\xA9", "true", "ok_key", "->", "s.1"};
const std::vector<std::string> COLOURS{"#e5484d", "#000000", "#ffffff", "#12ab9f"};

// One instance makes one document. Paint servers are drawn before styles and styles before the
// scene, since later parts refer by name to earlier ones; nextId_ runs on and is not reset.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : random_(seed) {}

  GraphicDocument document() {
    GraphicDocument doc;
    doc.title = random_.pick(TEXTS) + " " + std::to_string(random_.below(1000));
    doc.status = random_.chance(70) ? "draft" : random_.pick(NAMES);
    doc.at = random_.chance(70) ? "2026-09-04"
                                : random_.pick(std::vector<std::string>{
                                      "2026-09-04T10:30:05.25+02:00", "2026-09", "yesterday"});
    if (random_.chance(30)) doc.description = "notes: " + random_.pick(TEXTS);
    doc.space = Space{random_.number(1, 4000), random_.number(1, 4000)};
    if (random_.chance(20)) doc.space.unit = random_.pick(NAMES);
    if (random_.chance(20)) doc.space.yAxis = "up";
    if (random_.chance(20)) doc.space.origin = point();
    if (random_.chance(30)) {
      doc.source = DocumentSource{
          "image/svg+xml", HashLiteral{"sha256", std::string(64, 'a')},
          random_.chance(50) ? std::optional<std::string>("nestrel/svg") : std::nullopt};
    }
    if (random_.chance(50)) gradients(doc);
    styleNames_.clear();
    const int styles = random_.below(5);
    for (int i = 0; i < styles; ++i) {
      // Only the first style may have an awkward key. The others are s-1 to s-3, none of which is
      // in KEYS, so no style replaces another.
      const std::string name = i == 0 ? random_.pick(KEYS) : "s-" + std::to_string(i);
      doc.styles[name] = style(doc);
      // A reference has no quoted form: only word names without full stops can be used.
      if (name.find_first_of(" .>") == std::string::npos && name != "null" && name != "true") {
        // "s.1", "a b" and "->" stay in doc.styles but do not reach this list, so no primitive
        // refers to them.
        styleNames_.push_back(name);
      }
    }
    // Rebuilt here because style() fills the list only when there is a style; without this, the
    // scene of a document with none would never refer to its paint servers.
    paints_.clear();
    for (const auto& [name, server] : doc.paints) paints_.push_back(name);
    const int entries = random_.below(8);
    for (int i = 0; i < entries; ++i) doc.scene.push_back(primitive(doc, 0));
    // Read after the scene is built, so it lies above every number given out.
    doc.nextId = nextId_;
    return doc;
  }

 private:
  // Braced values are drawn left to right, an order the arguments of a function call would not
  // guarantee.
  Point point() { return Point{random_.number(-500, 500), random_.number(-500, 500)}; }

  Matrix matrix() {
    return Matrix{random_.number(-2, 2), random_.number(-2, 2),     random_.number(-2, 2),
                  random_.number(-2, 2), random_.number(-100, 100), random_.number(-100, 100)};
  }

  void gradients(GraphicDocument& doc) {
    const int ramps = 1 + random_.below(2);
    for (int r = 0; r < ramps; ++r) {
      std::vector<RampStop> stops;
      const bool opacity = random_.chance(50);  // all stops or none: the writer fills in 1
      double at = 0;
      // The count is drawn once, in the loop's opening; in the condition it would be drawn anew
      // each time round.
      for (int s = 0, n = 1 + random_.below(4); s < n; ++s) {
        // Offsets never fall, as each step is zero or more; a zero step puts two stops at one
        // place.
        at = q(at + random_.number(0, 0.3));
        stops.push_back(
            RampStop{at, random_.pick(COLOURS),
                     opacity ? std::optional<double>(random_.number(0, 1)) : std::nullopt});
      }
      doc.ramps["r-" + std::to_string(r)] = stops;
    }
    PaintServer linear{"linear", Reference{"ramps.r-0"}, point(), point()};
    if (random_.chance(50)) linear.transform = matrix();
    doc.paints["p-linear"] = linear;
    // With one ramp both servers share r-0; with two, the radial one takes r-1, so each ramp is
    // used.
    PaintServer radial{"radial", Reference{"ramps.r-" + std::to_string(ramps - 1)}};
    radial.centre = point();
    radial.radius = random_.number(0, 50);
    if (random_.chance(50)) radial.focus = point();
    radial.units = random_.chance(50) ? "user" : "bounding-box";
    radial.spread = random_.pick(std::vector<std::string>{"pad", "reflect", "repeat"});
    doc.paints["p-radial"] = radial;
  }

  Paint paint() {
    // The empty check has to come first, because pick cannot take an empty list.
    if (!paints_.empty() && random_.chance(20)) {
      return Reference{"paints." + random_.pick(paints_)};
    }
    if (random_.chance(10)) return std::string(random_.chance(50) ? "none" : "accent");
    return random_.pick(COLOURS);
  }

  FillSet fill() {
    FillSet f{paint()};
    if (random_.chance(30)) f.rule = random_.chance(50) ? "evenodd" : "nonzero";
    if (random_.chance(30)) f.opacity = random_.number(0, 1);
    return f;
  }

  StrokeSet stroke() {
    StrokeSet s{paint(), random_.number(0.0001, 30)};
    if (random_.chance(30))
      s.dash = std::vector<double>{random_.number(0, 9), random_.number(0, 9)};
    if (random_.chance(50)) s.cap = random_.pick(NAMES);
    if (random_.chance(50)) s.join = random_.pick(NAMES);
    if (random_.chance(20)) s.miter = random_.number(1, 10);
    if (random_.chance(20)) s.opacity = random_.number(0, 1);
    return s;
  }

  Style style(const GraphicDocument& doc) {
    // document() fills the list for the scene only after the styles are drawn, so without this
    // fill() and stroke() would see none of the paint servers.
    paints_.clear();
    for (const auto& [name, server] : doc.paints) paints_.push_back(name);
    Style s;
    if (random_.chance(60)) s.fill = fill();
    if (random_.chance(60)) s.stroke = stroke();
    return s;
  }

  // Both forms share one counter, so a number is never used twice: a7 may be followed by shape-8.
  std::string id() {
    if (random_.chance(10)) return "shape-" + std::to_string(nextId_++);
    return "a" + std::to_string(nextId_++);
  }

  Primitive primitive(const GraphicDocument& doc, int depth) {
    static const std::vector<std::string> ROLES{"path",    "line", "polyline", "polygon", "rect",
                                                "ellipse", "text", "image",    "group"};
    Primitive p;
    // From depth 3 a rect is forced, which ends the recursion; groups occur at depths 0 to 2.
    p.role = depth >= 3 ? "rect" : random_.pick(ROLES);
    p.id = id();
    const std::string& role = p.role;
    if (role == "path") {
      p.ops = {"move"};
      for (int i = 0, n = random_.below(6); i < n; ++i) {
        p.ops.push_back(
            random_.pick(std::vector<std::string>{"line", "cubic", "quad", "arc", "close"}));
      }
      // coords is one flat list whose length must match the ops: move, cubic, close needs 2 + 6 +
      // 0 = 8 numbers.
      std::size_t count = 0;
      for (const std::string& op : p.ops) {
        count += op == "move" || op == "line" ? 2
                 : op == "cubic"              ? 6
                 : op == "quad"               ? 4
                 : op == "arc"                ? 7
                                              : 0;
      }
      for (std::size_t i = 0; i < count; ++i) p.coords.push_back(random_.number(-2000, 2000));
    } else if (role == "line") {
      p.x1 = random_.number(-900, 900), p.y1 = random_.number(-900, 900);
      p.x2 = random_.number(-900, 900), p.y2 = random_.number(-900, 900);
    } else if (role == "polyline" || role == "polygon") {
      for (int i = 0, n = 3 + random_.below(9); i < n; ++i) p.points.push_back(point());
    } else if (role == "rect" || role == "image") {
      p.x = random_.number(-900, 900), p.y = random_.number(-900, 900);
      p.width = random_.number(0.0001, 900), p.height = random_.number(0.0001, 900);
      if (role == "rect" && random_.chance(30)) p.radius = random_.number(0, 20);
      if (role == "image") {
        p.source =
            ImageSource("data:image/png;base64,iVBORw0KGgo" + std::to_string(random_.below(99)));
        if (random_.chance(30)) p.name = random_.pick(NAMES);
      }
    } else if (role == "ellipse") {
      p.cx = random_.number(-900, 900), p.cy = random_.number(-900, 900);
      p.rx = random_.number(0.0001, 400), p.ry = random_.number(0.0001, 400);
    } else if (role == "text") {
      p.x = random_.number(-900, 900), p.y = random_.number(-900, 900);
      p.content = random_.pick(TEXTS);
      p.font = random_.chance(50) ? std::vector<std::string>{"sans"}
                                  : std::vector<std::string>{"Helvetica Neue", "Arial", "serif"};
      p.size = random_.number(1, 90);
      if (random_.chance(20)) p.extent = Extent{random_.number(0, 99), random_.number(0, 99)};
      if (random_.chance(20)) p.anchor = random_.chance(50) ? "middle" : "end";
      if (random_.chance(20)) p.weight = "bold";
      if (random_.chance(20)) p.style = random_.chance(50) ? "upright" : "italic";
      if (random_.chance(10)) p.direction = "rtl";
    } else {
      for (int i = 0, n = random_.below(4); i < n; ++i)
        p.children.push_back(primitive(doc, depth + 1));
      if (random_.chance(20))
        p.clip = random_.chance(50) ? Clip{random_.number(0, 5)} : Clip{"box"};
    }
    if (role != "group") {
      // A shape takes either a style reference or inline paint, never both. Text keeps the
      // reference in styled because its style holds "upright" or "italic". Groups take neither.
      if (!styleNames_.empty() && random_.chance(50)) {
        (role == "text" ? p.styled : p.style) = random_.pick(styleNames_);
      } else {
        if (random_.chance(40)) p.fill = fill();
        if (random_.chance(40)) p.stroke = stroke();
      }
    }
    if (random_.chance(20)) p.transform = matrix();
    if (random_.chance(20)) p.opacity = random_.number(0, 1);
    // Images had their own draw for a name above; a second one could overwrite it.
    if (role != "image" && random_.chance(10)) p.name = random_.pick(NAMES);
    return p;
  }

  Random random_;
  std::uint64_t nextId_ = 1;
  std::vector<std::string> styleNames_;
  std::vector<std::string> paints_;
};

}  // namespace

// Each call makes a new Generator, so no state passes from one document to the next.
GraphicDocument generateDocument(std::uint64_t seed) {
  return Generator(seed).document();
}

}  // namespace nestrel::testing
