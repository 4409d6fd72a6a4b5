// Writing documents: one pass into one string, keys in vocabulary order.
#include "files/writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "files/slug.h"
#include "generated/vocabulary.h"
#include "model/canonical.h"
#include "model/numbers.h"
#include "model/styles.h"

namespace nestrel {

namespace {

// The largest path coordinate a signed 32-bit count of quanta holds.
constexpr double MAX_COUNT = 2147483647.0;

void indent(std::string& out, int level) {
  out.append(static_cast<std::size_t>(level) * 2, ' ');
}

// Numbers pass through q before they are spelled, as coords does before it scales, so both
// spellings start from the same rounded value.
void num(std::string& out, double n) {
  out += fmt(q(n));
}

void point(std::string& out, const Point& p) {
  out += "{ x ";
  num(out, p.x);
  out += ", y ";
  num(out, p.y);
  out += " }";
}

void matrix(std::string& out, const Matrix& m) {
  const std::pair<const char*, double> items[] = {{"a", m.a}, {"b", m.b}, {"c", m.c},
                                                  {"d", m.d}, {"e", m.e}, {"f", m.f}};
  out += "{ ";
  bool first = true;
  for (const auto& [letter, value] : items) {
    if (!first) out += ", ";
    first = false;
    out += letter;
    out += ' ';
    num(out, value);
  }
  out += " }";
}

// "-> @kind.name": a reader takes the name up to the next full stop, and a reference has no
// quoted form, so only a word without full stops can be referred to.
void target(std::string& out, std::string_view kind, std::string_view name) {
  if (!isWord(name) || name.find('.') != std::string_view::npos) {
    throw WriteFailure("a reference to " + std::string(kind) + " `" + std::string(name) +
                       "` cannot be written: the name is not a word without full stops");
  }
  out += "-> @";
  out += kind;
  out += '.';
  out += name;
}

// Splits at the first full stop: "styles.thin" gives the kind "styles" and the name "thin". A
// further full stop stays in the name, where the other overload refuses it, as it does an empty
// name.
void target(std::string& out, const std::string& t) {
  const auto dot = t.find('.');
  if (dot == std::string::npos) throw WriteFailure("a reference this writer cannot spell: " + t);
  target(out, std::string_view(t).substr(0, dot), std::string_view(t).substr(dot + 1));
}

void paint(std::string& out, const Paint& p) {
  if (const auto* reference = std::get_if<Reference>(&p)) return target(out, reference->target);
  const std::string& text = std::get<std::string>(p);
  // A text that begins with # goes out as a quoted string, so "#ff0000" keeps its quotes, while a
  // word such as none becomes the symbol :none.
  if (!text.empty() && text[0] == '#') {
    appendString(out, text);
  } else {
    appendName(out, text);
  }
}

// Joins items of a one-line block: "{ a, b }".
class Items {
 public:
  // The opening brace is written on construction, but no destructor writes the closing one: the
  // caller must call close() after the last item.
  explicit Items(std::string& out) : out_(out) { out_ += "{ "; }
  // Returns the output string just after the key, so the value has to be appended before next is
  // called again.
  std::string& next(const char* key) {
    if (!first_) out_ += ", ";
    first_ = false;
    out_ += key;
    out_ += ' ';
    return out_;
  }
  void close() { out_ += " }"; }

 private:
  std::string& out_;
  bool first_ = true;
};

void fillSet(std::string& out, const FillSet& fill) {
  Items items(out);
  paint(items.next("paint"), fill.paint);
  if (fill.rule) appendName(items.next("rule"), *fill.rule);
  if (fill.opacity) num(items.next("opacity"), *fill.opacity);
  items.close();
}

void strokeSet(std::string& out, const StrokeSet& stroke) {
  Items items(out);
  paint(items.next("paint"), stroke.paint);
  num(items.next("width"), stroke.width);
  // A dash that is present but empty is still written, as an empty list, which keeps it apart from
  // no dash at all.
  if (stroke.dash) {
    std::string& o = items.next("dash");
    o += "[ ";
    for (std::size_t i = 0; i < stroke.dash->size(); ++i) {
      if (i) o += ", ";
      num(o, (*stroke.dash)[i]);
    }
    o += " ]";
  }
  if (stroke.cap) appendName(items.next("cap"), *stroke.cap);
  if (stroke.join) appendName(items.next("join"), *stroke.join);
  if (stroke.miter) num(items.next("miter"), *stroke.miter);
  if (stroke.opacity) num(items.next("opacity"), *stroke.opacity);
  items.close();
}

void style(std::string& out, const Style& s) {
  out += "{ ";
  if (s.fill) {
    out += "fill ";
    fillSet(out, *s.fill);
  }
  if (s.stroke) {
    // The comma belongs to the pair, not to stroke: a style with only a stroke must not start with
    // one.
    if (s.fill) out += ", ";
    out += "stroke ";
    strokeSet(out, *s.stroke);
  }
  out += " }";
}

void paintServer(std::string& out, const PaintServer& server) {
  Items items(out);
  appendName(items.next("kind"), server.kind);
  target(items.next("ramp"), server.ramp.target);
  if (server.from) point(items.next("from"), *server.from);
  if (server.to) point(items.next("to"), *server.to);
  if (server.centre) point(items.next("centre"), *server.centre);
  if (server.radius) num(items.next("radius"), *server.radius);
  if (server.focus) point(items.next("focus"), *server.focus);
  if (server.units) appendName(items.next("units"), *server.units);
  if (server.spread) appendName(items.next("spread"), *server.spread);
  if (server.transform) matrix(items.next("transform"), *server.transform);
  items.close();
}

void ramp(std::string& out, const std::vector<RampStop>& stops) {
  if (stops.empty()) throw WriteFailure("a ramp without stops cannot be written");
  // The predicate hands back the optional itself, so it tests whether an opacity is present, and
  // an opacity of 0 counts.
  const bool opacity =
      std::any_of(stops.begin(), stops.end(), [](const RampStop& s) { return s.opacity; });
  out += opacity ? "[ | at colour opacity" : "[ | at colour";
  for (const RampStop& stop : stops) {
    out += ", | ";
    num(out, stop.at);
    out += ' ';
    appendString(out, stop.colour);
    if (opacity) {
      out += ' ';
      // The heading names the columns for every row, so once one stop has an opacity each row
      // needs one. A stop without its own gets 1: with opacities of none and 0.5, the rows carry 1
      // and 0.5.
      num(out, stop.opacity.value_or(1));
    }
  }
  out += " ]";
}

// A named table of one-line entries, sorted by UTF-16 order of the names.
template <typename Map, typename Spell>
void table(std::string& out, const char* key, const Map& entries, Spell spell) {
  if (entries.empty()) return;
  // Pointers are sorted instead of entries, so nothing is copied; they stay valid because the map
  // is not changed while they are in use.
  std::vector<const typename Map::value_type*> order;
  order.reserve(entries.size());
  for (const auto& entry : entries) order.push_back(&entry);
  // Sorting makes the text independent of the map's own order. UTF-16 order departs from byte
  // order beyond the basic plane: U+1F600 begins with the surrogate D83D and sorts before U+FF01,
  // although its UTF-8 bytes sort after.
  std::sort(order.begin(), order.end(),
            [](const auto* a, const auto* b) { return utf16Less(a->first, b->first); });
  indent(out, 1);
  out += key;
  out += " {\n";
  for (const auto* entry : order) {
    indent(out, 2);
    // A name that is not a word can stand here in quotes, but target refuses any reference to it.
    appendKey(out, entry->first);
    out += ' ';
    // The speller must leave out any line break of its own, since the entry's line is ended just
    // below.
    spell(out, entry->second);
    out += '\n';
  }
  indent(out, 1);
  out += "}\n";
}

[[noreturn]] void unspellable(const Primitive& p, const char* key) {
  throw WriteFailure("a " + p.role + "'s " + key +
                     " is a value this writer does not know how to spell");
}

void ops(std::string& out, const Primitive& p) {
  out += "^u8 [ ";
  for (std::size_t i = 0; i < p.ops.size(); ++i) {
    const auto code = opcodeCode(p.ops[i]);
    if (!code) throw WriteFailure("a path opcode this vocabulary does not name: " + p.ops[i]);
    if (i) out += ", ";
    // One character is written per opcode, which holds only while the vocabulary's codes stay
    // within 0 to 9.
    out += static_cast<char>('0' + *code);
  }
  out += " ]";
}

void coords(std::string& out, const Primitive& p, int level) {
  if (p.coords.empty()) {
    out += "^i32 [ ]";
    return;
  }
  out += "^i32 [";
  for (std::size_t i = 0; i < p.coords.size(); ++i) {
    // Coordinates are written as whole counts of quanta. The limit of 214748.3647 units against
    // MAX_COUNT makes that ten thousand to a unit, so 1.5 is written as 15000.
    const double count = scaled(q(p.coords[i]));
    // The range is checked on the double, before the conversion to an integer. The test is
    // symmetric, so -2147483648 is refused too, although 32 bits could hold it.
    if (std::fabs(count) > MAX_COUNT) {
      throw WriteFailure("a path coordinate beyond 214748.3647 units cannot be written: " +
                         fmt(q(p.coords[i])));
    }
    // A new row starts at i = 0, 6, 12 and so on, which puts six counts on a line. Each count
    // brings its own comma, the last one included.
    if (i % 6 == 0) {
      out += '\n';
      indent(out, level + 1);
    } else {
      out += ' ';
    }
    out += std::to_string(static_cast<long long>(count));
    out += ',';
  }
  out += '\n';
  indent(out, level);
  out += ']';
}

void points(std::string& out, const std::vector<Point>& pts, int level) {
  auto row = [&out](const Point& pt) {
    out += "| ";
    num(out, pt.x);
    out += ' ';
    num(out, pt.y);
  };
  // Up to eight points stay on one line; a ninth switches to one row per line. Both forms carry
  // the same heading and rows and differ only in layout and the trailing comma.
  if (pts.size() <= 8) {
    out += "[ | x y";
    for (const Point& pt : pts) {
      out += ", ";
      row(pt);
    }
    out += " ]";
    return;
  }
  out += "[\n";
  indent(out, level + 1);
  out += "| x y,\n";
  for (const Point& pt : pts) {
    indent(out, level + 1);
    row(pt);
    out += ",\n";
  }
  indent(out, level);
  out += ']';
}

void font(std::string& out, const std::vector<std::string>& families) {
  out += "[ ";
  for (std::size_t i = 0; i < families.size(); ++i) {
    if (i) out += ", ";
    const std::string& family = families[i];
    // These three exact spellings become symbols. Any other family, "Serif" with a capital
    // included, is a quoted string.
    if (family == "sans" || family == "serif" || family == "mono") {
      out += ':';
      out += family;
    } else {
      appendString(out, family);
    }
  }
  out += " ]";
}

// Declared ahead because the two functions call each other: geometry writes a group's children
// through primitive, which calls geometry for each key.
void primitive(std::string& out, const Primitive& p, int level);

// One line "key value" at the level, for a value present under the key.
class Lines {
 public:
  Lines(std::string& out, int level) : out_(out), level_(level) {}
  // The key is written as it stands, without the quoting of appendKey, so it must already read
  // back as a bare word. The caller appends the value to the returned string and then calls end().
  std::string& line(std::string_view key) {
    indent(out_, level_);
    out_ += key;
    out_ += ' ';
    return out_;
  }
  void end() { out_ += '\n'; }
  template <typename T, typename Spell>
  void optional(std::string_view key, const std::optional<T>& value, Spell spell) {
    // An absent value leaves no trace, not even its key.
    if (!value) return;
    spell(line(key), *value);
    end();
  }
  void number(std::string_view key, const std::optional<double>& value) {
    optional(key, value, num);
  }
  void name(std::string_view key, const std::optional<std::string>& value) {
    if (!value) return;
    appendName(line(key), *value);
    end();
  }

 private:
  std::string& out_;
  int level_;
};

// Writes the line for one vocabulary key, one level deeper than the primitive's own @ line. A
// branch that returns early has either written nothing or ended its line through Lines; the others
// fall through to the single end() at the bottom. A new branch must keep to this, or a line break
// is lost or doubled.
void geometry(std::string& out, const Primitive& p, std::string_view key, int level) {
  Lines lines(out, level + 1);
  if (key == "ops") {
    ops(lines.line(key), p);
  } else if (key == "coords") {
    coords(lines.line(key), p, level + 1);
  } else if (key == "points") {
    points(lines.line(key), p.points, level + 1);
  } else if (key == "font") {
    font(lines.line(key), p.font);
  } else if (key == "extent") {
    if (!p.extent) return;
    std::string& o = lines.line(key);
    o += "{ width ";
    num(o, p.extent->width);
    o += ", height ";
    num(o, p.extent->height);
    o += " }";
  } else if (key == "content") {
    if (!p.content) return;
    appendString(lines.line(key), *p.content);
  } else if (key == "source") {
    if (!p.source) return;
    appendString(lines.line(key), p.source.str());
  } else if (key == "children") {
    lines.line(key) += "[\n";
    // The list's brackets stand at level + 1, so its children go one deeper: a group at level 2
    // has its children at level 4, eight spaces in. Each child is checked only when its turn
    // comes, after its parent has been partly written.
    for (const Primitive& child : p.children) primitive(out, child, level + 2);
    indent(out, level + 1);
    out += ']';
  } else if (key == "transform") {
    if (!p.transform) return;
    matrix(lines.line(key), *p.transform);
  } else if (key == "clip") {
    if (!p.clip) return;
    if (const auto* number = std::get_if<double>(&*p.clip)) {
      num(lines.line(key), *number);
    } else {
      // A clip that is not a number is a name, spelled as a symbol. Lines::name ends the line
      // itself, hence the return past the end() below.
      lines.name(key, std::get<std::string>(*p.clip));
      return;
    }
  } else {
    // The tables pair each key with the address of its field, so the fields are not copied and an
    // absent one is skipped by Lines.
    const std::pair<std::string_view, const std::optional<double>*> numbers[] = {
        {"x1", &p.x1},         {"y1", &p.y1},    {"x2", &p.x2},       {"y2", &p.y2},
        {"x", &p.x},           {"y", &p.y},      {"width", &p.width}, {"height", &p.height},
        {"radius", &p.radius}, {"cx", &p.cx},    {"cy", &p.cy},       {"rx", &p.rx},
        {"ry", &p.ry},         {"size", &p.size}};
    for (const auto& [name, value] : numbers) {
      if (name == key) return lines.number(key, *value);
    }
    const std::pair<std::string_view, const std::optional<std::string>*> names[] = {
        {"anchor", &p.anchor},
        {"weight", &p.weight},
        {"style", &p.style},
        {"name", &p.name},
        {"direction", &p.direction}};
    for (const auto& [name, value] : names) {
      if (name == key) return lines.name(key, *value);
    }
    // Reached when the vocabulary lists a key that nothing above handles. It throws even if the
    // primitive has no such value, so a key added to the vocabulary alone stops the save and is
    // not silently dropped.
    unspellable(p, std::string(key).c_str());
  }
  lines.end();
}

// What the reader would refuse as absent is refused here, before a line is written.
void requirePresent(const Primitive& p, const RoleKeys& row) {
  for (const std::string_view key : row.required) {
    // A required key without a test below counts as present, so a key newly made required needs
    // its own line here.
    bool present = true;
    if (key == "ops") present = !p.ops.empty();
    // One or two points count as absent, just as none do.
    if (key == "points") present = p.points.size() >= 3;
    if (key == "font") present = !p.font.empty();
    if (key == "content") present = p.content.has_value();
    if (key == "source") present = static_cast<bool>(p.source);
    if (key == "x1") present = p.x1.has_value();
    if (key == "y1") present = p.y1.has_value();
    if (key == "x2") present = p.x2.has_value();
    if (key == "y2") present = p.y2.has_value();
    if (key == "x") present = p.x.has_value();
    if (key == "y") present = p.y.has_value();
    if (key == "width") present = p.width.has_value();
    if (key == "height") present = p.height.has_value();
    if (key == "cx") present = p.cx.has_value();
    if (key == "cy") present = p.cy.has_value();
    if (key == "rx") present = p.rx.has_value();
    if (key == "ry") present = p.ry.has_value();
    if (key == "size") present = p.size.has_value();
    if (!present) {
      throw WriteFailure("a " + p.role + " without its " + std::string(key) + " cannot be written");
    }
  }
}

void primitive(std::string& out, const Primitive& p, int level) {
  const RoleKeys* row = roleKeys(p.role);
  if (!row) throw WriteFailure("a primitive of role " + p.role + " is not one of the nine");
  // The id follows the @ without quotes, so it has to be a word.
  if (!isWord(p.id)) throw WriteFailure("an identifier this writer cannot spell: " + p.id);
  requirePresent(p, *row);

  indent(out, level);
  out += '@';
  out += p.id;
  out += " {\n";
  Lines lines(out, level + 1);
  lines.name("role", p.role);
  // The order of the lines comes from the vocabulary's row for the role, not from the order of the
  // branches in geometry.
  for (const std::string_view key : row->keys) geometry(out, p, key, level);
  // A name belongs to an image's geometry; elsewhere it is kept after the geometry so that it
  // survives a save.
  if (p.role != "image") lines.name("name", p.name);
  // A group's transform is left to the transform branch of geometry; writing it here as well could
  // give the block the same key twice.
  if (p.role != "group") lines.optional("transform", p.transform, matrix);
  lines.number("opacity", p.opacity);
  const std::optional<std::string>& reference = styleRef(p);
  // A style reference takes precedence: the inline fill and stroke are written only when there is
  // none. The key that carries the reference depends on the role.
  if (reference) {
    target(lines.line(styleKeyFor(p.role)), "styles", *reference);
    lines.end();
  } else {
    lines.optional("fill", p.fill, fillSet);
    lines.optional("stroke", p.stroke, strokeSet);
  }
  indent(out, level);
  out += "},\n";
}

void hash(std::string& out, const HashLiteral& h) {
  // Two hex digits make one byte, so an odd count is refused: "ab01" passes and "abc" does not.
  // Either letter case is accepted and written unchanged.
  const bool hex =
      h.digest.size() % 2 == 0 && std::all_of(h.digest.begin(), h.digest.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      });
  // The algorithm may be empty, in which case the text begins with "#:".
  const bool algorithm = h.algorithm.empty() || (isWord(h.algorithm));
  if (!hex || !algorithm) throw WriteFailure("a hash this writer cannot spell: " + h.algorithm);
  out += '#';
  out += h.algorithm;
  out += ':';
  out += h.digest;
}

// An estimate for reserve only: a wrong figure costs a reallocation or some spare memory, never
// correctness. A primitive with 100 coordinates, no source text and no children counts 256 + 1000
// = 1256 bytes. Source text counts in full, since an embedded picture can outweigh all the rest.
std::size_t sizeHint(const std::vector<Primitive>& scene) {
  std::size_t size = 0;
  for (const Primitive& p : scene) {
    size += 256 + p.source.str().size() + p.coords.size() * 10;
    if (!p.children.empty()) size += sizeHint(p.children);
  }
  return size;
}

}  // namespace

// Everything is built in one local string, so a WriteFailure thrown at any depth leaves the caller
// with no half-written document.
std::string write(const GraphicDocument& doc) {
  const std::string name = slug(doc.title);
  std::string out;
  out.reserve(1024 + sizeHint(doc.scene));
  // A slug holds only a-z, 0-9 and hyphens, so it fits unquoted in both the header and the
  // identifier: the title "A & B" gives graphic/a-b/v0 in each.
  out += "%tolvex 0 graphic/" + name + "/v0\n\ngraphic @graphic/" + name + "/v0 {\n";
  Lines root(out, 1);
  appendString(root.line("title"), doc.title);
  root.end();
  root.name("status", doc.status.empty() ? std::string("draft") : doc.status);
  // A date that reads back as a token goes bare and anything else is quoted. The reader turns both
  // forms into text, so the field survives either way.
  if (isDateToken(doc.at)) {
    root.line("at") += doc.at;
  } else {
    appendString(root.line("at"), doc.at);
  }
  root.end();
  // An empty description is left out like an absent one, so the two cannot be told apart after a
  // save.
  if (doc.description && !doc.description->empty()) {
    appendString(root.line("description"), *doc.description);
    root.end();
  }
  {
    Items space(root.line("space"));
    num(space.next("width"), doc.space.width);
    num(space.next("height"), doc.space.height);
    appendName(space.next("unit"), doc.space.unit);
    appendName(space.next("y-axis"), doc.space.yAxis);
    if (doc.space.origin) point(space.next("origin"), *doc.space.origin);
    space.close();
    root.end();
  }
  // This line is the same for every document: it states the writer's fixed quantum and takes
  // nothing from doc.
  root.line("precision") += "{ coordinate " + fmt(QUANTUM) + ", rounding :half-even }";
  root.end();
  if (doc.source) {
    // Once a source is present its block is written, even if none of the three fields is set.
    Items source(root.line("source"));
    if (doc.source->format) appendString(source.next("format"), *doc.source->format);
    if (doc.source->sha256) hash(source.next("sha256"), *doc.source->sha256);
    if (doc.source->tool) appendString(source.next("tool"), *doc.source->tool);
    source.close();
    root.end();
  }
  table(out, "ramps", doc.ramps, ramp);
  table(out, "paints", doc.paints, paintServer);
  table(out, "styles", doc.styles, style);
  // Unlike the tables, which vanish when empty, the scene is written even without primitives. Its
  // brackets stand at level 1, so the primitives start at level 2.
  root.line("scene") += "[\n";
  for (const Primitive& p : doc.scene) primitive(out, p, 2);
  indent(out, 1);
  out += "]\n}\n";
  return out;
}

}  // namespace nestrel
