// The walk over an SVG tree. An import that dropped what it did not understand would give
// something that looks like the artwork and is not, so every construct is either carried
// faithfully or refuses the whole file; the editor then embeds the file as a picture instead.
#include "svg/import_convert.h"
#include "svg/import_common.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "model/numbers.h"
#include "model/scene.h"
#include "model/styles.h"
#include "svg/import_css.h"
#include "svg/import_geometry.h"
#include "svg/import_paint.h"
#include "svg/import_text.h"
#include "svg/import_transform.h"
#include "svg/xml.h"

namespace nestrel::svgimport {

namespace {

// Read from presentation attributes: the paint properties, the refused ones (which arrive as
// attributes far more often than in style sheets), and what decides whether anything is drawn
// at all (color for currentColor, display, visibility), and a gradient stop's colour.
constexpr std::array<std::string_view, 27> ATTRIBUTE_PROPERTIES{"fill",
                                                                "fill-opacity",
                                                                "fill-rule",
                                                                "stroke",
                                                                "stroke-width",
                                                                "stroke-opacity",
                                                                "stroke-linecap",
                                                                "stroke-linejoin",
                                                                "stroke-miterlimit",
                                                                "stroke-dasharray",
                                                                "opacity",
                                                                "font-family",
                                                                "font-size",
                                                                "font-weight",
                                                                "font-style",
                                                                "text-anchor",
                                                                "marker-start",
                                                                "marker-mid",
                                                                "marker-end",
                                                                "mask",
                                                                "filter",
                                                                "clip-path",
                                                                "color",
                                                                "display",
                                                                "visibility",
                                                                "stop-color",
                                                                "stop-opacity"};

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> REFUSED_PROPERTIES{{
    {"marker-start", "a marker, which this converter does not carry yet"},
    {"marker-mid", "a marker, which this converter does not carry yet"},
    {"marker-end", "a marker, which this converter does not carry yet"},
    {"mask", "a mask, which this vocabulary has no primitive for"},
    {"filter", "a filter, which this vocabulary refuses as rasteriser behaviour"},
    {"clip-path", "a clip path, which this vocabulary leaves out of v0"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 10> REFUSED_ELEMENTS{{
    {"use", "a <use>, which is a reference this converter will not silently expand"},
    {"symbol", "a <symbol>, which is a reference this converter will not silently expand"},
    {"svg", "a nested <svg>, which is a coordinate space inside a coordinate space"},
    {"mask", "a <mask>, which this vocabulary has no primitive for"},
    {"clipPath", "a <clipPath>, which this vocabulary leaves out of v0"},
    {"filter", "a <filter>, which this vocabulary refuses as rasteriser behaviour"},
    {"pattern", "a <pattern>, which is a paint server that is itself a scene"},
    {"foreignObject", "a <foreignObject>, which is not artwork"},
    {"switch", "a <switch>, which is a choice made at render time"},
    {"script", "a <script>, which is not artwork"},
}};

constexpr std::array<std::string_view, 12> IGNORED_ELEMENTS{"defs",           "style",
                                                            "metadata",       "title",
                                                            "desc",           "linearGradient",
                                                            "radialGradient", "stop",
                                                            "animate",        "animateTransform",
                                                            "animateMotion",  "set"};

bool isSvg(const XmlNode& n) {
  return n.isElement() && (n.ns.empty() || n.ns == SVG_NAMESPACE);
}

std::string_view valueOf(const Declarations& d, const std::string& name) {
  const auto it = d.find(name);
  return it == d.end() ? std::string_view{} : std::string_view(it->second);
}

// The inherited declarations with the element's own laid over them. An own value of "inherit"
// leaves the inherited one standing, which is what it asks for; `color` passes on what
// currentColor resolves to.
Declarations merged(const Declarations& inherited, const Declarations& own) {
  Declarations out = inherited;
  for (const auto& [name, value] : own) {
    if (name == "color") continue;
    if (lowered(trim(value)) != "inherit") out.insert_or_assign(name, value);
  }
  if (own.contains("color")) {
    const auto it = inherited.find("color");
    out.insert_or_assign("color",
                         colourProperty(own, it == inherited.end() ? "#000000" : it->second));
  }
  return out;
}

// Calls f on every SVG element of the tree in document order.
template <class F>
void eachElement(const XmlNode& n, F&& f) {
  if (!n.isElement()) return;
  if (isSvg(n)) f(n);
  for (const XmlNode& child : n.children) eachElement(child, f);
}

// Where a number that overflowed came from: the attribute of the element holding the largest
// number, if that number is large enough to overflow in a product or a sum with another; the
// text is cut short, at a character's boundary, for the message.
std::optional<NumberOverflow> overflowIn(const XmlNode& el) {
  const XmlAttribute* holder = nullptr;
  double largest = 1e150;
  for (const XmlAttribute& a : el.attributes) {
    for (const double n : nums(a.value)) {
      if (!(std::abs(n) < largest)) {
        largest = std::abs(n);
        holder = &a;
      }
    }
  }
  if (!holder) return std::nullopt;
  std::string text = holder->value;
  if (text.size() > 80) {
    std::size_t cut = 77;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut) + "...";
  }
  // As the refusals write them: "an <ellipse>", "an <svg>", "a <use>".
  const bool vowel =
      el.name == "svg" ||
      (!el.name.empty() && std::string_view("aeio").find(el.name[0]) != std::string_view::npos);
  return NumberOverflow("not a finite number from the " + holder->name + " of " +
                        (vowel ? "an <" : "a <") + el.name + ">: " + text);
}

class Converter {
 public:
  Converter(GraphicDocument doc, const XmlNode& root)
      : doc_(std::move(doc)),
        classes_(sheetsOf(root)),
        servers_(root, doc_.space, [this](const XmlNode& el) { return gather(el); }) {}

  // A class of a later sheet replaces that class's rules from an earlier sheet entirely.
  static Stylesheet sheetsOf(const XmlNode& root) {
    Stylesheet classes;
    eachElement(root, [&](const XmlNode& n) {
      if (n.name != "style") return;
      for (auto& [name, rules] : parseStylesheet(n.textContent())) {
        classes.insert_or_assign(name, std::move(rules));
      }
    });
    return classes;
  }

  // Presentation attributes, then class rules, then the style attribute: a class rule beats an
  // attribute and an inline style beats both.
  Declarations gather(const XmlNode& el) const {
    Declarations own;
    for (const XmlAttribute& a : el.attributes) {
      if (a.ns.empty() && std::find(ATTRIBUTE_PROPERTIES.begin(), ATTRIBUTE_PROPERTIES.end(),
                                    a.name) != ATTRIBUTE_PROPERTIES.end()) {
        own.insert_or_assign(a.name, std::string(trim(a.value)));
      }
    }
    if (const auto classes = attr(el, "class")) {
      std::size_t at = 0;
      while (at < classes->size()) {
        at = skipWhiteSpace(*classes, at);
        std::size_t end = at;
        while (end < classes->size() && skipWhiteSpace(*classes, end) == end) ++end;
        if (end > at) {
          if (const auto rules = classes_.find(std::string(classes->substr(at, end - at)));
              rules != classes_.end()) {
            for (const auto& [name, value] : rules->second) own.insert_or_assign(name, value);
          }
        }
        at = end;
      }
    }
    if (const auto style = attr(el, "style")) {
      for (auto& [name, value] : parseDeclarations(*style)) {
        own.insert_or_assign(name, std::move(value));
      }
    }
    return own;
  }

  // A clipped, masked, filtered or marked element would draw differently without it, on any
  // element, containers included: a group whose clip was dropped shows what its author hid.
  static void refuseProperties(const Declarations& own) {
    for (const auto& [property, message] : REFUSED_PROPERTIES) {
      const auto it = own.find(std::string(property));
      if (it != own.end() && trim(it->second) != "none") throw Unconvertible(std::string(message));
    }
  }

  // Nothing of an element with display none is drawn, however its children are styled.
  static bool hidden(const Declarations& own) {
    return lowered(trim(valueOf(own, "display"))) == "none";
  }

  void walk(const XmlNode& el, const Matrix& current, const Declarations& inherited,
            std::size_t depth) {
    try {
      visit(el, current, inherited, depth);
    } catch (const NumberOverflow&) {
      throw;
    } catch (const std::range_error&) {
      // Named here when this element holds the number; otherwise by an ancestor whose transform
      // scaled an ordinary one out of range.
      if (auto named = overflowIn(el)) throw *named;
      throw;
    }
  }

  void visit(const XmlNode& el, const Matrix& current, const Declarations& inherited,
             std::size_t depth) {
    if (depth > MAX_XML_DEPTH) {
      throw XmlError("elements nested more than " + std::to_string(MAX_XML_DEPTH) + " deep");
    }
    // A foreign namespace is an editor's own bookkeeping, not artwork.
    if (!isSvg(el)) return;
    const std::string& tag = el.name;
    for (const auto& [name, message] : REFUSED_ELEMENTS) {
      if (tag == name) throw Unconvertible(std::string(message));
    }
    if (std::find(IGNORED_ELEMENTS.begin(), IGNORED_ELEMENTS.end(), tag) !=
        IGNORED_ELEMENTS.end()) {
      return;
    }
    const Declarations own = gather(el);
    if (hidden(own)) return;
    refuseProperties(own);
    const Matrix m = [&] {
      if (const auto transform = attr(el, "transform")) {
        return composeMatrix(current, parseTransform(*transform));
      }
      return current;
    }();
    const Declarations all = merged(inherited, own);

    if (tag == "g" || tag == "a") {
      for (const XmlNode& child : el.children) {
        if (child.isElement()) walk(child, m, all, depth + 1);
      }
      return;
    }

    // The style comes before the geometry, so a paint server named by an element that turns
    // out to draw nothing is declared all the same.
    const PaintPlace where{carriesMatrix(tag, m) ? IDENTITY : m,
                           [&el] { return untransformedBounds(el); }};
    const Style style = styleOf(doc_, all, servers_, where);
    std::optional<Primitive> p = geometryOf(el, m, all);
    if (!p) return;
    const std::string visibility = lowered(trim(valueOf(all, "visibility")));
    if (visibility == "hidden" || visibility == "collapse") return;
    if (all.contains("opacity")) {
      const double opacity = num(valueOf(all, "opacity"), 1);
      if (opacity != 1) p->opacity = q(std::clamp(opacity, 0.0, 1.0));
    }
    // What place() does, without its two copies of every primitive: a large file is tens of
    // thousands of them.
    p->id = "a" + std::to_string(doc_.nextId++);
    if (style.fill || style.stroke) styleRef(*p) = intern(doc_, style);
    doc_.scene.push_back(std::move(*p));
  }

  GraphicDocument& doc() { return doc_; }

 private:
  GraphicDocument doc_;
  Stylesheet classes_;
  PaintServers servers_;
};

GraphicDocument convertRoot(const XmlNode& root, const ConvertOptions& options) {
  const std::vector<double> viewBox = nums(attr(root, "viewBox"));
  const bool boxed = viewBox.size() == 4;
  const double width = boxed ? viewBox[2] : num(attr(root, "width"), 0);
  const double height = boxed ? viewBox[3] : num(attr(root, "height"), 0);
  if (!(width > 0 && height > 0)) {
    throw Unconvertible(
        "an <svg> with no viewBox and no usable width and height, so there is no coordinate "
        "space to write");
  }
  // A positive size below the grid would be written as 0, a space no reader takes back; growing
  // it to one step would draw the artwork at another scale.
  if (q(width) <= 0 || q(height) <= 0) {
    throw Unconvertible(
        "an <svg> whose coordinate space is narrower or shorter than 0.0001, the finest step "
        "a document writes");
  }
  GraphicDocument doc = newDocument({.title = options.title, .width = width, .height = height});
  if (boxed && (viewBox[0] != 0 || viewBox[1] != 0)) {
    doc.space.origin = Point{q(viewBox[0]), q(viewBox[1])};
  }

  Converter converter(std::move(doc), root);
  // The root's transform, position and size move nothing: its viewBox is the space.
  // A primitive is a large record; moving every one of them each time the scene grows would
  // cost a large file more than converting it. No file has more primitives than elements.
  std::size_t elements = 0;
  eachElement(root, [&](const XmlNode&) { ++elements; });
  converter.doc().scene.reserve(elements);
  const Declarations own = converter.gather(root);
  Converter::refuseProperties(own);
  if (!Converter::hidden(own)) {
    const Declarations inherited = merged({}, own);
    for (const XmlNode& child : root.children) {
      if (child.isElement()) converter.walk(child, IDENTITY, inherited, 2);
    }
  }
  GraphicDocument& result = converter.doc();
  if (result.scene.empty()) {
    throw Unconvertible("an <svg> with nothing in it that this converter could draw");
  }
  if (options.digest) {
    result.source =
        DocumentSource{"image/svg+xml", HashLiteral{"sha256", *options.digest}, "nestrel/svg"};
  }
  return std::move(result);
}

}  // namespace

GraphicDocument convert(const XmlNode& root, const ConvertOptions& options) {
  if (!root.isElement() || root.name != "svg") {
    throw Unconvertible("a document whose root is not an <svg>");
  }
  try {
    return convertRoot(root, options);
  } catch (const NumberOverflow&) {
    throw;
  } catch (const std::range_error&) {
    if (auto named = overflowIn(root)) throw *named;
    throw;
  }
}

GraphicDocument convert(std::string_view text, const XmlReader& readXml,
                        const ConvertOptions& options) {
  XmlNode root;
  try {
    root = readXml(text);
  } catch (const XmlError&) {
    throw Unconvertible("a file that is not well-formed XML");
  }
  return convert(root, options);
}

}  // namespace nestrel::svgimport
