// Gradients and styles. A gradient is named by the hash of its JSON text, so the same gradient
// met twice is one server and the same stops under two geometries are one ramp.
//
// Baking a matrix into an element's coordinates moves its outline but not the gradient it is
// painted with, whose coordinates live in the element's own user space (or in its bounding
// box). So the server records the matrix too: a user-space gradient takes the baked matrix into
// its transform, a bounding-box gradient under a mirror takes the mirror, and one under a turn
// or skew becomes a user-space gradient over the box the element had before it was turned.
#include "svg/import_paint.h"
#include "svg/import_common.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "model/canonical.h"
#include "model/numbers.h"
#include "svg/import_error.h"
#include "svg/import_text.h"
#include "svg/import_transform.h"
#include "svg/xml.h"

namespace nestrel::svgimport {

namespace {

bool isSvg(const XmlNode& n) {
  return n.isElement() && (n.ns.empty() || n.ns == SVG_NAMESPACE);
}

bool isGradient(const XmlNode& n) {
  return isSvg(n) && (n.name == "linearGradient" || n.name == "radialGradient");
}

const std::string* hrefOf(const XmlNode& n) {
  if (const std::string* plain = n.attribute("href")) return plain;
  return n.attribute("href", XLINK_NAMESPACE);
}

bool hasStops(const XmlNode& g) {
  return std::any_of(g.children.begin(), g.children.end(),
                     [](const XmlNode& c) { return isSvg(c) && c.name == "stop"; });
}

std::optional<std::string_view> declared(const Declarations& all, const std::string& name) {
  if (const auto it = all.find(name); it != all.end()) return std::string_view(it->second);
  return std::nullopt;
}

double unit(double n) {
  return std::clamp(n, 0.0, 1.0);
}

std::string json(double n) {
  return fmt(q(n));
}

std::string json(const std::string& text) {
  return canonical(CanonicalValue{text});
}

std::string json(const Point& p) {
  return "{\"x\":" + json(p.x) + ",\"y\":" + json(p.y) + "}";
}

std::string json(const Matrix& m) {
  return "{\"a\":" + json(m.a) + ",\"b\":" + json(m.b) + ",\"c\":" + json(m.c) +
         ",\"d\":" + json(m.d) + ",\"e\":" + json(m.e) + ",\"f\":" + json(m.f) + "}";
}

// The members in the order they were set, which is the order the name is hashed over.
std::string json(const PaintServer& s) {
  std::string out =
      "{\"kind\":" + json(s.kind) + ",\"ramp\":{\"$ref\":" + json(s.ramp.target) + "}";
  if (s.from) out += ",\"from\":" + json(*s.from);
  if (s.to) out += ",\"to\":" + json(*s.to);
  if (s.centre) out += ",\"centre\":" + json(*s.centre);
  if (s.radius) out += ",\"radius\":" + json(*s.radius);
  if (s.focus) out += ",\"focus\":" + json(*s.focus);
  if (s.units) out += ",\"units\":" + json(*s.units);
  if (s.spread) out += ",\"spread\":" + json(*s.spread);
  if (s.transform) out += ",\"transform\":" + json(*s.transform);
  return out + "}";
}

std::string json(const std::vector<RampStop>& ramp) {
  std::string out = "[";
  for (const RampStop& stop : ramp) {
    if (out.size() > 1) out += ",";
    out += "{\"at\":" + json(stop.at) + ",\"colour\":" + json(stop.colour);
    if (stop.opacity) out += ",\"opacity\":" + json(*stop.opacity);
    out += "}";
  }
  return out + "]";
}

Matrix quantised(const Matrix& m) {
  return Matrix{q(m.a), q(m.b), q(m.c), q(m.d), q(m.e), q(m.f)};
}

// What the element's `color` makes of currentColor: its value, black when none is declared.
std::optional<Colour> resolved(std::string_view value, const Declarations& all) {
  if (lowered(trim(value)) != "currentcolor") return readColour(value);
  return readColour(declared(all, "color").value_or("#000000"));
}

std::optional<Paint> paintOf(GraphicDocument& doc, std::optional<Colour> colour,
                             PaintServers& servers, const PaintPlace& place) {
  if (!colour) return std::nullopt;
  if (const auto* server = std::get_if<ServerId>(&*colour)) {
    return Paint{servers.reference(doc, server->id, place)};
  }
  const std::string& literal = std::get<std::string>(*colour);
  if (literal == "none") return std::nullopt;
  return Paint{literal};
}

}  // namespace

std::string colourProperty(const Declarations& own, const std::string& inherited) {
  const auto it = own.find("color");
  if (it == own.end()) return inherited;
  const std::string value = lowered(trim(it->second));
  // currentColor and inherit name the inherited colour; none is no colour at all, so a browser
  // drops the declaration.
  if (value.empty() || value == "currentcolor" || value == "inherit" || value == "none") {
    return inherited;
  }
  return std::string(trim(it->second));
}

PaintServers::PaintServers(const XmlNode& root, const Space& space, Gather gather)
    : gather_(std::move(gather)), space_(space) {
  collect(root, "#000000");
}

void PaintServers::collect(const XmlNode& n, const std::string& inherited) {
  std::string colour = inherited;
  // Only an element that can declare a colour is asked for its cascade.
  if (n.attribute("color") || n.attribute("style") || n.attribute("class")) {
    colour = colourProperty(gather_(n), inherited);
  }
  if (isGradient(n)) {
    if (const std::string* id = n.attribute("id")) gradients_[*id] = &n;
  }
  if (isSvg(n) && n.name == "stop") stopColours_[&n] = colour;
  for (const XmlNode& child : n.children) {
    if (child.isElement()) collect(child, colour);
  }
}

const XmlNode* PaintServers::gradient(const std::string& id) const {
  const auto it = gradients_.find(id);
  return it == gradients_.end() ? nullptr : it->second;
}

// Each attribute is the gradient's own or, when it has none, the nearest one along its href
// chain, which ends at an id that names no gradient or at a gradient already met.
const PaintServers::Resolved& PaintServers::resolve(const XmlNode& g) {
  if (const auto known = resolved_.find(&g); known != resolved_.end()) return known->second;
  std::vector<const XmlNode*> chain;
  std::set<const XmlNode*> visited;
  const Resolved* tail = nullptr;
  bool looped = false;
  for (const XmlNode* at = &g; at;) {
    if (const auto known = resolved_.find(at); known != resolved_.end()) {
      tail = &known->second;
      break;
    }
    if (!visited.insert(at).second) {
      looped = true;
      break;
    }
    chain.push_back(at);
    const std::string* href = hrefOf(*at);
    at = href ? gradient(href->starts_with('#') ? href->substr(1) : *href) : nullptr;
  }
  auto own = [](const XmlAttribute& a) {
    return a.ns.empty() && a.name != "id" && a.name != "href";
  };
  if (looped) {
    // In a loop every gradient sees the chain end where it comes back to itself, so only the
    // one asked for is resolved, front to back, the nearest value winning.
    Resolved mine;
    for (const XmlNode* at : chain) {
      for (const XmlAttribute& a : at->attributes) {
        if (own(a)) mine.attributes.emplace(a.name, a.value);
      }
      if (!mine.stops && hasStops(*at)) mine.stops = at;
    }
    return resolved_.emplace(&g, std::move(mine)).first->second;
  }
  // Otherwise from the far end back, each gradient over what the next one resolved to, and
  // every one of them kept.
  Resolved next = tail ? *tail : Resolved{};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const XmlAttribute& a : (*it)->attributes) {
      if (own(a)) next.attributes.insert_or_assign(a.name, a.value);
    }
    if (hasStops(**it)) next.stops = *it;
    resolved_.emplace(*it, next);
  }
  return resolved_.at(&g);
}

std::string PaintServers::rampName(GraphicDocument& doc, const XmlNode& holder) {
  const XmlNode* source = resolve(holder).stops;
  if (!source) throw Unconvertible("a gradient with no stops");
  std::vector<RampStop> ramp;
  for (const XmlNode& stop : source->children) {
    if (!isSvg(stop) || stop.name != "stop") continue;
    RampStop row;
    if (const std::string* offset = stop.attribute("offset")) {
      const std::string_view text = trim(*offset);
      row.at = num(text, 0);
      if (text.ends_with('%')) row.at /= 100;
    }
    // An offset outside 0 to 1 draws as the nearest end, and the vocabulary keeps to 0 to 1.
    row.at = q(unit(row.at));
    const Declarations own = gather_(stop);
    std::string value = std::string(trim(declared(own, "stop-color").value_or("#000000")));
    const std::string word = lowered(value);
    if (word == "currentcolor") {
      value = stopColours_.at(&stop);
    } else if (word == "inherit") {
      // stop-color is not inherited by default; asked for, it is the gradient's.
      value = declared(gather_(*source), "stop-color").value_or("#000000");
    }
    std::optional<double> opacity;
    if (const auto given = declared(own, "stop-opacity")) opacity = unit(num(given, 1));
    std::optional<Colour> colour = readColour(value);
    // Transparent is black with no opacity, which is also what a browser blends towards.
    if (colour && lowered(trim(value)) == "transparent") {
      colour = Colour{std::string("#000000")};
      opacity = 0;
    }
    const auto* literal = colour ? std::get_if<std::string>(&*colour) : nullptr;
    if (!literal || *literal == "none") {
      throw Unconvertible("a gradient stop whose colour is not a literal");
    }
    row.colour = *literal;
    if (opacity) row.opacity = q(*opacity);
    if (!ramp.empty() && row.at < ramp.back().at) {
      throw Unconvertible("a gradient whose stops do not increase");
    }
    ramp.push_back(std::move(row));
  }
  const std::string text = json(ramp);
  if (const auto known = ramps_.find(text); known != ramps_.end()) return known->second;
  const std::string name = "r-" + fnv1a(text);
  doc.ramps[name] = std::move(ramp);
  ramps_.emplace(text, name);
  return name;
}

Reference PaintServers::reference(GraphicDocument& doc, const std::string& id,
                                  const PaintPlace& place) {
  const XmlNode* g = gradient(id);
  if (!g) throw Unconvertible("a paint server that is not declared: " + id);

  const bool moved = place.baked != IDENTITY;
  const Resolved& chain = resolve(*g);
  auto inherited = [&chain](std::string_view name) -> const std::string* {
    const auto it = chain.attributes.find(name);
    return it == chain.attributes.end() ? nullptr : &it->second;
  };
  const bool user = [&] {
    const std::string* units = inherited("gradientUnits");
    return units && *units == "userSpaceOnUse";
  }();
  // A bounding-box gradient under a turn depends on the element's own box, so it is not
  // remembered by id; everything else is.
  const bool boxTurned = moved && !user && !isAxisAligned(place.baked);
  const std::string key = id + (moved ? "\n" + json(quantised(place.baked)) : "");
  if (!boxTurned) {
    if (const auto known = named_.find(key); known != named_.end()) {
      return Reference{"paints." + known->second};
    }
  }

  // A percentage is of the bounding box, or of the viewport for a user-space gradient.
  const double diagonal =
      std::sqrt((space_.width * space_.width + space_.height * space_.height) / 2);
  auto number = [&](std::string_view name, double fallback, double viewport) {
    const std::string* value = inherited(name);
    if (!value) return q(fallback);
    const std::string_view text = trim(*value);
    double n = num(text, 0);
    if (text.ends_with('%')) n = n / 100 * (user ? viewport : 1);
    return q(n);
  };

  PaintServer server;
  server.kind = g->name == "linearGradient" ? "linear" : "radial";
  if (server.kind == "linear") {
    server.from = Point{number("x1", 0, space_.width), number("y1", 0, space_.height)};
    server.to = Point{number("x2", 1, space_.width), number("y2", 0, space_.height)};
  } else {
    server.centre = Point{number("cx", 0.5, space_.width), number("cy", 0.5, space_.height)};
    server.radius = number("r", 0.5, diagonal);
    if (inherited("fx") || inherited("fy")) {
      const std::string* fx = inherited("fx");
      const std::string* fy = inherited("fy");
      server.focus = Point{fx ? number("fx", 0, space_.width) : server.centre->x,
                           fy ? number("fy", 0, space_.height) : server.centre->y};
    }
  }
  server.units = user ? "user" : "bounding-box";
  if (const std::string* spread = inherited("spreadMethod"); spread && !spread->empty()) {
    if (*spread != "pad" && *spread != "reflect" && *spread != "repeat") {
      throw Unconvertible("a spreadMethod this converter does not know: " + *spread);
    }
    server.spread = *spread;
  }
  std::optional<Matrix> transform;
  if (const std::string* given = inherited("gradientTransform")) {
    transform = parseTransform(*given);
  }
  if (moved) {
    const Matrix inner = transform.value_or(IDENTITY);
    const Matrix& m = place.baked;
    if (user) {
      transform = composeMatrix(m, inner);
    } else if (isAxisAligned(m)) {
      // The box is mapped onto the new box, mirrored where the matrix mirrors.
      const Matrix mirror{m.a < 0 ? -1.0 : 1.0, 0, 0, m.d < 0 ? -1.0 : 1.0, m.a < 0 ? 1.0 : 0,
                          m.d < 0 ? 1.0 : 0};
      if (mirror != IDENTITY) transform = composeMatrix(mirror, inner);
    } else if (const auto box = place.ownBounds ? place.ownBounds() : std::nullopt;
               box && box->width > 0 && box->height > 0) {
      const Matrix boxMatrix{box->width, 0, 0, box->height, box->x, box->y};
      transform = composeMatrix(m, composeMatrix(boxMatrix, inner));
      server.units = "user";
    }
  }
  if (transform) server.transform = quantised(*transform);
  server.ramp = Reference{"ramps." + rampName(doc, *g)};

  const std::string name = "p-" + fnv1a(json(server));
  doc.paints[name] = std::move(server);
  if (!boxTurned) named_.emplace(key, name);
  return Reference{"paints." + name};
}

Style styleOf(GraphicDocument& doc, const Declarations& all, PaintServers& servers,
              const PaintPlace& place) {
  Style style;
  const std::string_view fillValue = declared(all, "fill").value_or("#000000");
  if (auto paint = paintOf(doc, resolved(fillValue, all), servers, place)) {
    FillSet fill{std::move(*paint)};
    if (const auto rule = declared(all, "fill-rule"); rule && !rule->empty()) {
      fill.rule = *rule == "evenodd" ? "evenodd" : "nonzero";
    }
    if (const auto opacity = declared(all, "fill-opacity")) fill.opacity = q(unit(num(opacity, 1)));
    style.fill = std::move(fill);
  }
  if (const auto strokeValue = declared(all, "stroke")) {
    if (auto paint = paintOf(doc, resolved(*strokeValue, all), servers, place)) {
      StrokeSet stroke{std::move(*paint), q(num(declared(all, "stroke-width"), 1))};
      if (stroke.width > 0) {
        if (const auto cap = declared(all, "stroke-linecap"); cap && !cap->empty()) {
          stroke.cap = std::string(*cap);
        }
        if (const auto join = declared(all, "stroke-linejoin"); join && !join->empty()) {
          stroke.join = std::string(*join);
        }
        if (const auto miter = declared(all, "stroke-miterlimit"); miter && !miter->empty()) {
          stroke.miter = q(num(miter, 4));
        }
        if (const auto opacity = declared(all, "stroke-opacity")) {
          stroke.opacity = q(unit(num(opacity, 1)));
        }
        if (const auto dashes = declared(all, "stroke-dasharray");
            dashes && !dashes->empty() && *dashes != "none") {
          std::vector<double> dash = nums(*dashes);
          for (double& d : dash) d = q(d);
          if (dash.empty() ||
              std::any_of(dash.begin(), dash.end(), [](double d) { return d < 0; })) {
            throw Unconvertible("a stroke-dasharray this converter cannot read: " +
                                std::string(*dashes));
          }
          if (std::any_of(dash.begin(), dash.end(), [](double d) { return d > 0; })) {
            stroke.dash = std::move(dash);
          }
        }
        style.stroke = std::move(stroke);
      }
    }
  }
  return style;
}

}  // namespace nestrel::svgimport
