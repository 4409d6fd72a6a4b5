// Building, recognising, numbering, recolouring and resizing step markers.
#include "editor/drawing/markers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "generated/defaults.h"
#include "geometry/text.h"
#include "geometry/transforms.h"
#include "model/numbers.h"
#include "svg/paint.h"

namespace nestrel {

namespace {

// The number's colours: paper white, or the palette's ink rather than pure black, which looks
// like a hole punched in a coloured circle.
constexpr std::string_view LIGHT = "#ffffff";
constexpr std::string_view DARK = "#11181c";

// Where the digits' middle sits above the baseline, in ems: half the height of a figure in the
// common sans faces, so the number looks centred on the circle rather than standing on it.
constexpr double FIGURE_MIDDLE = 0.36;

// The text's size against the radius: one or two figures fill the circle comfortably; longer
// numbers shrink so that they stay inside it.
double textSizeFor(double radius, std::size_t digits) {
  return q(radius * std::min(1.2, 2.5 / static_cast<double>(std::max<std::size_t>(digits, 1))));
}

std::optional<double> channel(std::string_view hex) {
  int value = 0;
  for (const char c : hex) {
    value *= 16;
    if (c >= '0' && c <= '9') {
      value += c - '0';
    } else if (c >= 'a' && c <= 'f') {
      value += c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      value += c - 'A' + 10;
    } else {
      return std::nullopt;
    }
  }
  return value / 255.0;
}

// The screen luminance of "#rrggbb" as APCA estimates it (its 0.0.98G constants), with its soft
// clamp of near-black; nothing for another spelling.
std::optional<double> luminance(std::string_view colour) {
  if (colour.size() != 7 || colour[0] != '#') return std::nullopt;
  const std::optional<double> r = channel(colour.substr(1, 2));
  const std::optional<double> g = channel(colour.substr(3, 2));
  const std::optional<double> b = channel(colour.substr(5, 2));
  if (!r || !g || !b) return std::nullopt;
  double y =
      0.2126729 * std::pow(*r, 2.4) + 0.7151522 * std::pow(*g, 2.4) + 0.0721750 * std::pow(*b, 2.4);
  if (y < 0.022) y += std::pow(0.022 - y, 1.414);
  return y;
}

// How well text of one luminance reads on a background of another: APCA's lightness contrast,
// as a magnitude. It weighs dark-on-light and light-on-dark differently, which the older ratio
// of luminances does not, and that ratio would put black figures on a mid red or blue.
double readability(double text, double background) {
  const double s = background > text ? (std::pow(background, 0.56) - std::pow(text, 0.57)) * 1.14
                                     : (std::pow(background, 0.65) - std::pow(text, 0.62)) * 1.14;
  return std::abs(s) < 0.1 ? 0 : std::abs(s) - 0.027;
}

bool plainPositive(std::string_view text) {
  return !text.empty() && text.front() >= '1' && text.front() <= '9' &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool filled(const Primitive& p, const GraphicDocument& doc) {
  const Style style = styleOf(p, doc);
  if (!style.fill) return false;
  const auto* paint = std::get_if<std::string>(&style.fill->paint);
  return !paint || *paint != "none";
}

// The counter behind an identifier the editor assigned ("a12" is 12); 0 for one it did not, which
// therefore counts as older than any restart.
std::uint64_t counterOf(std::string_view id) {
  if (id.size() < 2 || id.size() > 20 || id.front() != 'a') return 0;
  std::uint64_t n = 0;
  for (const char c : id.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

// The circle's centre in document space, through any matrix of the marker and of the circle.
Point centreOf(const Primitive& marker) {
  const Primitive& circle = marker.children.front();
  return applyMatrix(matrixOf(marker),
                     applyMatrix(matrixOf(circle), circle.cx.value_or(0), circle.cy.value_or(0)));
}

}  // namespace

double markerRadius(double width) {
  return q(6 + 3 * width);
}

std::string numberColour(std::string_view colour) {
  const std::optional<double> background = luminance(colour);
  if (!background) return std::string(LIGHT);
  return readability(*luminance(DARK), *background) > readability(*luminance(LIGHT), *background)
             ? std::string(DARK)
             : std::string(LIGHT);
}

std::vector<Placement> markerParts(Point centre, std::string_view number, double radius,
                                   const std::string& colour) {
  Primitive circle;
  circle.role = "ellipse";
  circle.cx = q(centre.x);
  circle.cy = q(centre.y);
  circle.rx = q(radius);
  circle.ry = q(radius);
  const double size = textSizeFor(radius, number.size());
  Primitive text = *makeText(centre.x, centre.y + FIGURE_MIDDLE * size, number, size);
  // Centred on the circle whatever face the reader has, and bold so that it reads at a glance.
  text.anchor = "middle";
  text.weight = "bold";
  return {{circle, Style{FillSet{colour, std::nullopt, std::nullopt}, std::nullopt}},
          {text, textStyle(numberColour(colour))}};
}

std::optional<std::string> markerNumber(const Primitive& entry, const GraphicDocument& doc) {
  if (entry.role != "group" || entry.children.size() != 2) return std::nullopt;
  const Primitive& circle = entry.children[0];
  const Primitive& text = entry.children[1];
  if (circle.role != "ellipse" || text.role != "text" || !filled(circle, doc)) return std::nullopt;
  if (!text.content || !plainPositive(*text.content)) return std::nullopt;
  return *text.content;
}

bool numberBelow(std::string_view a, std::string_view b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::string numberAfter(std::string_view n) {
  std::string out(n);
  for (auto digit = out.rbegin(); digit != out.rend(); ++digit) {
    if (*digit != '9') {
      ++*digit;
      return out;
    }
    *digit = '0';
  }
  return "1" + out;
}

std::string nextStep(const GraphicDocument& doc, const std::optional<StepRestart>& restart) {
  std::optional<std::string> highest;
  for (const Primitive& entry : doc.scene) {
    if (restart && counterOf(entry.id) < restart->since) continue;
    const std::optional<std::string> n = markerNumber(entry, doc);
    if (n && (!highest || numberBelow(*highest, *n))) highest = n;
  }
  const std::string after = highest ? numberAfter(*highest) : "1";
  if (restart && numberBelow(after, restart->from)) return restart->from;
  return after;
}

bool stepTaken(const GraphicDocument& doc, std::string_view number) {
  return std::any_of(doc.scene.begin(), doc.scene.end(), [&](const Primitive& entry) {
    const std::optional<std::string> n = markerNumber(entry, doc);
    return n && *n == number;
  });
}

Primitive renumbered(const Primitive& marker, std::string_view number) {
  Primitive out = marker;
  const Primitive& circle = out.children[0];
  Primitive& text = out.children[1];
  const double size = textSizeFor(circle.rx.value_or(0), number.size());
  text.content = std::string(number);
  text.size = size;
  text.x = circle.cx;
  text.y = q(circle.cy.value_or(0) + FIGURE_MIDDLE * size);
  return out;
}

StyleChange recolourMarker(std::string colour) {
  return
      [colour = std::move(colour)](const Style& style, const Primitive& p) -> std::optional<Style> {
        if (p.role == "text") return textStyle(numberColour(colour));
        Style changed = style;
        changed.fill = FillSet{colour, std::nullopt, std::nullopt};
        if (changed.stroke) changed.stroke->paint = colour;
        return changed;
      };
}

std::optional<Primitive> resizedMarker(const Primitive& marker, double width) {
  const double was = marker.children.front().rx.value_or(0);
  const double radius = markerRadius(width);
  if (was <= 0 || was == radius) return std::nullopt;
  const double factor = radius / was;
  return scale(marker, centreOf(marker), factor, factor);
}

}  // namespace nestrel
