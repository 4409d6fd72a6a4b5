// Paint resolution and the art layer's paint attributes.
#include "svg/paint.h"

#include "generated/chrome.h"
#include "model/numbers.h"
#include "model/styles.h"

namespace nestrel {

// The part between the first and second points: "a.b.c" gives "b", "a.b" gives "b", and a target
// without a point gives nothing. The result is a view into the reference's own text, so it must
// not outlive that text.
std::optional<std::string_view> referencedName(const Reference& reference) {
  const std::string_view target = reference.target;
  const std::size_t first = target.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view rest = target.substr(first + 1);
  return rest.substr(0, rest.find('.'));
}

Style styleOf(const Primitive& p, const GraphicDocument& doc) {
  // A named style replaces the primitive's own fill and stroke completely. When the document lacks
  // that name the style is empty, which applyStyle writes as "none" for both.
  if (const std::optional<std::string>& name = styleRef(p)) {
    const auto found = doc.styles.find(*name);
    return found == doc.styles.end() ? Style{} : found->second;
  }
  return Style{p.fill, p.stroke};
}

std::string svgPaint(const Paint& paint, const GraphicDocument& doc) {
  if (const auto* reference = std::get_if<Reference>(&paint)) {
    const std::optional<std::string_view> name = referencedName(*reference);
    // The url form is used only for a name found in doc.paints; every other reference falls back
    // to UNRESOLVED_PAINT.
    if (name && doc.paints.count(std::string(*name)) != 0) {
      return "url(#" + std::string(*name) + ")";
    }
    return std::string(UNRESOLVED_PAINT);
  }
  const std::string& text = std::get<std::string>(paint);
  if (text.starts_with('#') || text == "none") return text;
  // A token names a role that the host resolves; the editor resolves it to its own chrome.
  return std::string(chromeColour(text).value_or(UNRESOLVED_PAINT));
}

void applyStyle(Element& element, const Style& style, const Primitive& p,
                const GraphicDocument& doc) {
  // Absent paint is unpainted: SVG's own default would fill every shape in black.
  element.set("fill", style.fill ? svgPaint(style.fill->paint, doc) : "none");
  if (style.fill) {
    if (style.fill->rule) element.set("fill-rule", *style.fill->rule);
    if (style.fill->opacity) element.set("fill-opacity", fmt(*style.fill->opacity));
  }
  element.set("stroke", style.stroke ? svgPaint(style.stroke->paint, doc) : "none");
  if (const std::optional<StrokeSet>& stroke = style.stroke) {
    element.set("stroke-width", fmt(stroke->width));
    // Cap and join are written even when unset, so that a value inherited from an enclosing
    // element cannot apply.
    element.set("stroke-linecap", stroke->cap.value_or("butt"));
    element.set("stroke-linejoin", stroke->join.value_or("miter"));
    if (stroke->miter) element.set("stroke-miterlimit", fmt(*stroke->miter));
    if (stroke->dash) {
      std::string dash;
      for (const double length : *stroke->dash) {
        // The space goes before each length but the first. An empty list still sets the attribute,
        // to an empty string.
        if (!dash.empty()) dash.push_back(' ');
        dash += fmt(length);
      }
      element.set("stroke-dasharray", std::move(dash));
    }
    if (stroke->opacity) element.set("stroke-opacity", fmt(*stroke->opacity));
  }
  // Opacity comes from the primitive, not the style, so it applies even when a named style
  // supplies the paint.
  if (p.opacity) element.set("opacity", fmt(*p.opacity));
}

}  // namespace nestrel
