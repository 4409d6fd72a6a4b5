// Gradients. Two renderers must agree on how a gradient is declared, never on the colours it
// produces, so a gradient is drawn as one and never approximated by a colour from its ramp.
#include "svg/gradients.h"

#include <limits>

#include "model/numbers.h"
#include "svg/paint.h"
#include "svg/shape.h"

namespace nestrel {

namespace {

constexpr double ABSENT = std::numeric_limits<double>::quiet_NaN();

// A required number that is absent fails with fmt's range error, as an unreadable one would.
std::string num(const std::optional<double>& value) {
  return fmt(value.value_or(ABSENT));
}

std::string coordinate(const std::optional<Point>& point, double Point::*axis) {
  return fmt(point ? (*point).*axis : ABSENT);
}

Element gradient(const std::string& name, const PaintServer& server,
                 const std::vector<RampStop>& ramp) {
  const bool radial = server.kind == "radial";
  Element e{radial ? "radialGradient" : "linearGradient"};
  e.set("id", name);
  e.set("gradientUnits", server.units == "user" ? "userSpaceOnUse" : "objectBoundingBox");
  if (server.spread) e.set("spreadMethod", *server.spread);
  if (server.transform) e.set("gradientTransform", matrixText(*server.transform));
  if (radial) {
    e.set("cx", coordinate(server.centre, &Point::x));
    e.set("cy", coordinate(server.centre, &Point::y));
    e.set("r", num(server.radius));
    if (server.focus) {
      e.set("fx", fmt(server.focus->x));
      e.set("fy", fmt(server.focus->y));
    }
  } else {
    e.set("x1", coordinate(server.from, &Point::x));
    e.set("y1", coordinate(server.from, &Point::y));
    e.set("x2", coordinate(server.to, &Point::x));
    e.set("y2", coordinate(server.to, &Point::y));
  }
  e.children.reserve(ramp.size());
  for (const RampStop& stop : ramp) {
    Element& s = e.append(Element{"stop"});
    s.set("offset", fmt(stop.at));
    s.set("stop-color", stop.colour);
    if (stop.opacity) s.set("stop-opacity", fmt(*stop.opacity));
  }
  return e;
}

}  // namespace

std::optional<Element> defs(const GraphicDocument& doc) {
  if (doc.paints.empty()) return std::nullopt;
  Element out{"defs"};
  for (const auto& [name, server] : doc.paints) {
    const std::optional<std::string_view> rampName = referencedName(server.ramp);
    if (!rampName) continue;
    const auto ramp = doc.ramps.find(std::string(*rampName));
    if (ramp == doc.ramps.end()) continue;
    out.append(gradient(name, server, ramp->second));
  }
  return out;
}

}  // namespace nestrel
