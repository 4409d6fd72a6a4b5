// Style naming, interning and collection.
#include "model/styles.h"

#include "model/canonical.h"
#include "model/numbers.h"

namespace nestrel {

namespace {

// Keeps doc.styles keyed by names hashed from content, so equal styles share one entry. intern
// prunes and quantises a style, hashes its canonical text and returns the name, which a primitive
// holds in the field styleRef picks. collectGarbage walks the scene for those names and erases the
// other entries, so a new name must be in the scene before it runs. The closures built at the end
// only propose a changed style and leave the table untouched.
template <typename T>
std::optional<T> quantised(const std::optional<T>& value) {
  if (!value) return std::nullopt;
  return q(*value);
}

// Only table members survive, and numbers sit on the grid, so equal styles hash alike
// however they were built.
Style prune(const Style& style) {
  Style pruned;
  if (style.fill) {
    pruned.fill = FillSet{style.fill->paint, style.fill->rule, quantised(style.fill->opacity)};
  }
  if (style.stroke) {
    const StrokeSet& s = *style.stroke;
    pruned.stroke = StrokeSet{
        s.paint, q(s.width), s.dash, s.cap, s.join, quantised(s.miter), quantised(s.opacity)};
  }
  return pruned;
}

void collect(const Primitive& p, std::set<std::string>& names) {
  if (const auto& name = styleRef(p)) names.insert(*name);
  for (const Primitive& child : p.children) collect(child, names);
}

}  // namespace

// Hashes the style as given, without pruning, and knows nothing of suffixes: the result can differ
// from the name intern returns.
std::string styleName(const Style& style) {
  return "s-" + fnv1a(canonicalText(style));
}

std::string intern(GraphicDocument& doc, const Style& style) {
  Style pruned = prune(style);
  // Taken before pruned is moved into the table, and compared below with the entries already
  // there.
  const std::string text = canonicalText(pruned);
  const std::string base = "s-" + fnv1a(text);
  for (unsigned n = 1;; ++n) {
    std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    // One walk down the tree, not a search and then another to insert: an imported file
    // interns tens of thousands of styles.
    const auto at = doc.styles.lower_bound(candidate);
    if (at == doc.styles.end() || at->first != candidate) {
      doc.styles.emplace_hint(at, candidate, std::move(pruned));
      return candidate;
    }
    // Same name and same text is the same style, so the entry is reused. A different text is a
    // hash collision: after "s-x" the loop tries "s-x-2", then "s-x-3".
    if (canonicalText(at->second) == text) return candidate;
  }
}

std::string_view styleKeyFor(std::string_view role) {
  return role == "text" ? "styled" : "style";
}

std::optional<std::string>& styleRef(Primitive& p) {
  return p.role == "text" ? p.styled : p.style;
}

const std::optional<std::string>& styleRef(const Primitive& p) {
  return p.role == "text" ? p.styled : p.style;
}

std::set<std::string> reachable(const GraphicDocument& doc) {
  std::set<std::string> names;
  for (const Primitive& p : doc.scene) collect(p, names);
  return names;
}

void collectGarbage(GraphicDocument& doc) {
  const std::set<std::string> used = reachable(doc);
  std::erase_if(doc.styles, [&](const auto& entry) { return !used.contains(entry.first); });
}

bool canFill(const Primitive& p) {
  if (p.role == "rect" || p.role == "ellipse" || p.role == "polygon") return true;
  // A path has an interior once one of its ops is "close"; an open path falls through to false.
  if (p.role == "path") {
    for (const std::string& op : p.ops) {
      if (op == "close") return true;
    }
  }
  return false;
}

StyleChange recolour(std::string colour) {
  return
      [colour = std::move(colour)](const Style& style, const Primitive&) -> std::optional<Style> {
        // With neither part there is no paint to change, and nothing is returned rather than an
        // equal style.
        if (!style.stroke && !style.fill) return std::nullopt;
        Style changed = style;
        if (changed.stroke) changed.stroke->paint = colour;
        if (changed.fill) changed.fill->paint = colour;
        return changed;
      };
}

StyleChange rewidth(double width) {
  return [width](const Style& style, const Primitive& p) -> std::optional<Style> {
    // Width never applies to text, even when its style has a stroke.
    if (p.role == "text" || !style.stroke) return std::nullopt;
    Style changed = style;
    changed.stroke->width = width;
    return changed;
  };
}

StyleChange refill(bool on, std::string colour) {
  return [on, colour = std::move(colour)](const Style& style,
                                          const Primitive& p) -> std::optional<Style> {
    if (!canFill(p)) return std::nullopt;
    Style changed = style;
    if (on) {
      // Replaces the whole fill, so an earlier rule or opacity is dropped along with the paint.
      changed.fill = FillSet{colour, std::nullopt, std::nullopt};
    } else {
      if (!style.fill) return std::nullopt;
      changed.fill.reset();
    }
    return changed;
  };
}

}  // namespace nestrel
