// Documents of every shape the reader might let through, and some it would not: drawing either
// succeeds or fails with one of the renderer's own messages, and never crashes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>

#include "support.h"
#include "svg/render.h"
#include "svg/render_error.h"
#include "svg/standalone.h"

namespace nestrel {
namespace {

// Builds one pseudo-random document per seed. Every choice is drawn from random_, so a seed named
// in a failure gives the same document again with the same standard library. Braced lists and the
// comma operator evaluate left to right, which keeps the draws in a fixed order; adding, removing
// or moving one changes everything drawn after it.
class Maker {
 public:
  explicit Maker(unsigned seed) : random_(seed) {}

  GraphicDocument document() {
    GraphicDocument doc = svgtest::blankDocument();
    doc.title = pick<std::string>({"", "Untitled", "a & <b>"});
    if (chance(0.2)) doc.space.yAxis = "up";
    if (chance(0.2)) doc.space.origin = Point{number(), number()};
    // Ramps and paints are filled together, so in the other 70 percent of documents a reference to
    // paints.p-1 leads nowhere. Of the three ramp references only ramps.r-1 can name a ramp that
    // exists.
    if (chance(0.3)) {
      doc.ramps["r-1"] = {RampStop{0, "#000000", maybe()}, RampStop{1, "#ffffff"}};
      PaintServer server{pick<std::string>({"linear", "radial", "conic"}),
                         Reference{pick<std::string>({"ramps.r-1", "ramps.r-2", "ramps"})}};
      if (chance(0.8)) server.from = Point{number(), number()};
      if (chance(0.8)) server.to = Point{number(), number()};
      if (chance(0.8)) server.centre = Point{number(), number()};
      server.radius = maybe();
      if (chance(0.3)) server.focus = Point{number(), number()};
      if (chance(0.3)) server.transform = Matrix{number(), 0, 0, 1, number(), 0};
      doc.paints["p-1"] = server;
    }
    // s-1 and s-2 are in every document and s-9 is in none, so primitive() sometimes refers to a
    // style that does not exist.
    doc.styles["s-1"] = Style{FillSet{paint(), std::string("evenodd"), maybe()},
                              StrokeSet{paint(), number(), std::vector<double>{number(), 1},
                                        std::nullopt, std::string("round"), maybe(), maybe()}};
    doc.styles["s-2"] = Style{std::nullopt, StrokeSet{paint(), number()}};
    const int count = static_cast<int>(random_() % 6);
    for (int i = 0; i < count; ++i) doc.scene.push_back(primitive(3));
    return doc;
  }

 private:
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

  template <class T>
  T pick(std::initializer_list<T> options) {
    // The list must not be empty, or the modulo would divide by zero. An option listed twice is
    // twice as likely.
    return *(options.begin() + random_() % options.size());
  }

  // The chances apply in turn: 3 percent are NaN, 2 percent of the rest are minus infinity, and 5
  // percent of what then remains come from the fixed list. About 90 percent of numbers are
  // ordinary values between -1000 and 1000, so that many documents still draw.
  double number() {
    if (chance(0.03)) return std::numeric_limits<double>::quiet_NaN();
    if (chance(0.02)) return -std::numeric_limits<double>::infinity();
    if (chance(0.05)) return pick<double>({0, -0.0, 1e300, -1e-9, 0.03125});
    return std::uniform_real_distribution<double>(-1000, 1000)(random_);
  }

  std::optional<double> maybe() {
    return chance(0.5) ? std::optional<double>(number()) : std::nullopt;
  }

  Paint paint() {
    if (chance(0.2)) return Reference{pick<std::string>({"paints.p-1", "paints.p-9", "x"})};
    return pick<std::string>({"#e5484d", "none", "accent", "mystery", ""});
  }

  // Fills the geometry fields without regard to the role, so a primitive may lack numbers its role
  // needs and carry others it has no use for. In the role list path, rect and text appear twice
  // and so come up twice as often as the rest.
  Primitive primitive(int depth) {
    Primitive p;
    p.role = pick<std::string>({"path", "line", "polyline", "polygon", "rect", "ellipse", "text",
                                "image", "group", "path", "rect", "text"});
    if (chance(0.02)) p.role = "blob";
    p.id = "a" + std::to_string(next_++);
    p.x = maybe(), p.y = maybe(), p.width = maybe(), p.height = maybe(), p.radius = maybe();
    p.x1 = maybe(), p.y1 = maybe(), p.x2 = maybe(), p.y2 = maybe();
    p.cx = maybe(), p.cy = maybe(), p.rx = maybe(), p.ry = maybe();
    p.size = maybe();
    const int ops = static_cast<int>(random_() % 5);
    for (int i = 0; i < ops; ++i) {
      p.ops.push_back(pick<std::string>({"move", "line", "cubic", "quad", "arc", "close"}));
      if (chance(0.02)) p.ops.back() = "jump";
    }
    // The number of coordinates, 0 to 23, is drawn independently of the opcodes, so a path can
    // have too few or too many for them.
    const int coords = static_cast<int>(random_() % 24);
    for (int i = 0; i < coords; ++i) p.coords.push_back(number());
    const int points = static_cast<int>(random_() % 5);
    for (int i = 0; i < points; ++i) p.points.push_back({number(), number()});
    if (chance(0.7)) p.content = pick<std::string>({"", "x", "<&>\"", "\t\n"});
    const int fonts = static_cast<int>(random_() % 3);
    for (int i = 0; i < fonts; ++i) p.font.push_back(pick<std::string>({"sans", "Inter", "mono"}));
    if (chance(0.3)) p.weight = pick<std::string>({"regular", "medium", "bold", "thin"});
    if (chance(0.3)) p.anchor = "end";
    if (chance(0.5)) p.source = ImageSource(pick<std::string>({"", "data:x,&\"<>"}));
    const std::string reference = pick<std::string>({"s-1", "s-2", "s-9"});
    if (chance(0.5)) {
      (p.role == "text" ? p.styled : p.style) = reference;
    } else if (chance(0.5)) {
      p.stroke = StrokeSet{paint(), number()};
    }
    if (p.role == "text" && chance(0.3)) p.style = pick<std::string>({"italic", "upright"});
    if (chance(0.2)) p.opacity = number();
    if (chance(0.2)) p.transform = Matrix{number(), number(), 0, 1, 0, number()};
    // The falling depth ends the recursion: a group made at depth 0 stays empty. Starting from
    // depth 3 with at most three children each, one call makes at most 1 + 3 + 9 + 27 = 40
    // primitives.
    if (p.role == "group" && depth > 0) {
      const int children = static_cast<int>(random_() % 4);
      for (int i = 0; i < children; ++i) p.children.push_back(primitive(depth - 1));
    }
    return p;
  }

  std::mt19937 random_;
  // Numbers the identifiers a1, a2 and so on. It is never reset, so identifiers are unique within
  // a Maker, and a group takes its number before its children do.
  int next_ = 1;
};

// Calls draw and reports "" on success, or the failure's message when it is one the renderer
// may give; any other exception escapes and fails the test.
std::string outcome(const std::function<void()>& drawing) {
  try {
    drawing();
    return "";
  } catch (const RenderError& e) {
    const std::string message = e.what();
    const bool known = message.starts_with("unknown path opcode: ") ||
                       (message.starts_with("a primitive of role ") &&
                        message.ends_with(" is not one of the nine"));
    // A non-fatal check, so the message is still returned and the caller can compare it with the
    // other drawing's outcome.
    EXPECT_TRUE(known) << message;
    return message;
  } catch (const std::range_error& e) {
    const std::string message = e.what();
    EXPECT_TRUE(message.starts_with("not a finite number: ")) << message;
    return message;
  }
}

// Every element drawn for a primitive carries the primitive's identifier.
void expectKeyed(const Element& e, bool isLayer) {
  // The layer is the bare group the test itself made, so it has no identifier. Definitions and
  // gradients belong to the document's paints and not to a primitive. The walk still goes down
  // into the exempt elements, and only the outermost call passes true.
  if (!isLayer && e.name != "defs" && e.name != "stop" && !e.name.ends_with("Gradient")) {
    EXPECT_TRUE(e.has("data-id")) << e.name;
  }
  for (const Element& child : e.children) expectKeyed(child, false);
}

TEST(SvgRobustness, DrawsOrFailsWithItsOwnMessages) {
  int drawn = 0;
  for (unsigned seed = 1; seed <= 400; ++seed) {
    Maker maker(seed);
    const GraphicDocument doc = maker.document();
    std::string file;
    // If toSVG throws, the assignment never happens and file stays empty, so its text is checked
    // only when the outcome is "".
    const std::string exported = outcome([&] { file = toSVG(doc); });
    Element art{"g"}, hit{"g"};
    const std::string screen = outcome([&] { render(doc, art, &hit, 1.5, seed % 2 == 0); });
    // The file and the screen are drawn by the same functions, so they fail alike; only the
    // file prints the space's origin.
    const Point origin = doc.space.origin.value_or(Point{});
    if (std::isfinite(origin.x) && std::isfinite(origin.y)) {
      EXPECT_EQ(exported, screen) << "seed " << seed;
    }
    if (exported.empty()) {
      EXPECT_TRUE(file.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" "));
      EXPECT_TRUE(file.ends_with("</svg>"));
    }
    if (screen.empty()) {
      ++drawn;
      expectKeyed(art, true);
      expectKeyed(hit, true);
    }
  }
  // Keeps the test from passing emptily: if nearly every seed failed to draw, the checks on drawn
  // elements would hardly run. At least 41 of the 400 seeds must reach them.
  EXPECT_GT(drawn, 40);
}

TEST(SvgRobustness, DeeplyNestedGroupsDraw) {
  // About as deep as the notation's nesting limit lets a document's groups go.
  GraphicDocument doc = svgtest::blankDocument();
  Primitive inner = svgtest::rect("leaf", 0, 0, 1, 1);
  // Wraps from the inside out, so g0 holds the leaf and g499 is outermost. Assigning to inner
  // after moving from it gives it a fresh value for the next turn, and moving avoids copying the
  // whole subtree each time.
  for (int i = 0; i < 500; ++i) {
    Primitive group;
    group.role = "group";
    group.id = "g" + std::to_string(i);
    group.children.push_back(std::move(inner));
    inner = std::move(group);
  }
  doc.scene.push_back(std::move(inner));
  Element art{"g"}, hit{"g"};
  render(doc, art, &hit);
  const std::string file = toSVG(doc);
  EXPECT_NE(file.find("data-id=\"leaf\""), std::string::npos);
}

}  // namespace
}  // namespace nestrel
