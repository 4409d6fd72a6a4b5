// The document's JSON record in both directions.
#include "editor/host/document_json.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace nestrel {

namespace {

// Members of Primitive that are optional numbers or texts, under their own names: one table
// serves both directions, so a field cannot be written and then forgotten on the way back.
struct NumberField {
  std::string_view key;
  // A pointer to the member rather than a value, so one constant row works for reading and writing
  // alike: p.*f.member is that field of whichever primitive p is at hand.
  std::optional<double> Primitive::*member;
};
struct TextField {
  std::string_view key;
  std::optional<std::string> Primitive::*member;
};

// The order of the rows is the order the members are written in. A key here must not repeat a name
// that Reader::primitive handles in a branch of its own, since those branches are tried first and
// the row would never be reached on reading.
constexpr NumberField NUMBERS[] = {
    {"x1", &Primitive::x1},       {"y1", &Primitive::y1},         {"x2", &Primitive::x2},
    {"y2", &Primitive::y2},       {"x", &Primitive::x},           {"y", &Primitive::y},
    {"width", &Primitive::width}, {"height", &Primitive::height}, {"radius", &Primitive::radius},
    {"cx", &Primitive::cx},       {"cy", &Primitive::cy},         {"rx", &Primitive::rx},
    {"ry", &Primitive::ry},       {"size", &Primitive::size},     {"opacity", &Primitive::opacity},
};
constexpr TextField TEXTS[] = {
    {"content", &Primitive::content}, {"anchor", &Primitive::anchor},
    {"weight", &Primitive::weight},   {"direction", &Primitive::direction},
    {"name", &Primitive::name},       {"style", &Primitive::style},
    {"styled", &Primitive::styled},
};

// ---- writing

class Writer {
 public:
  // Writes straight into the caller's string. Commas between the members of a record follow from
  // first_, which open, key, done and close keep up to date; a method that writes a value after
  // key() has to finish with done(), or the next member would be joined on without a comma.
  Writer(std::string& out, const WriteSource& source) : out_(out), source_(source) {}

  void open() {
    out_.push_back('{');
    first_ = true;
  }
  void close() {
    out_.push_back('}');
    // The closed record counts as a finished value of the record around it, even when it was
    // empty, so the next key there starts with a comma.
    first_ = false;
  }
  void key(std::string_view name) {
    // For a point at 1, 2: open() sets first_, so "x" gets no comma; done() clears it after the 1,
    // so "y" is preceded by one, giving {"x":1,"y":2}.
    if (!first_) out_.push_back(',');
    first_ = true;
    appendJsonString(out_, name);
    out_.push_back(':');
  }
  // After a value the next member needs a comma.
  void done() { first_ = false; }

  void number(std::string_view name, double n) {
    key(name);
    appendJsonNumber(out_, n);
    done();
  }
  void text(std::string_view name, std::string_view t) {
    key(name);
    appendJsonString(out_, t);
    done();
  }
  void point(std::string_view name, const Point& p) {
    key(name);
    pointValue(p);
    done();
  }
  // The record without a name, for use as an element of a list; point() puts a key before it for
  // use as a member.
  void pointValue(const Point& p) {
    open();
    number("x", p.x);
    number("y", p.y);
    close();
  }
  void matrix(std::string_view name, const Matrix& m) {
    key(name);
    open();
    number("a", m.a);
    number("b", m.b);
    number("c", m.c);
    number("d", m.d);
    number("e", m.e);
    number("f", m.f);
    close();
    done();
  }
  void paint(std::string_view name, const Paint& p) {
    key(name);
    // A colour goes out as a bare text and a reference as a record with a target. The reader tells
    // the two apart by that JSON type alone, so neither form can change without Reader::paint.
    if (const auto* colour = std::get_if<std::string>(&p)) {
      appendJsonString(out_, *colour);
    } else {
      open();
      text("target", std::get<Reference>(p).target);
      close();
    }
    done();
  }
  void fill(std::string_view name, const FillSet& f) {
    key(name);
    open();
    paint("paint", f.paint);
    if (f.rule) text("rule", *f.rule);
    if (f.opacity) number("opacity", *f.opacity);
    close();
    done();
  }
  void stroke(std::string_view name, const StrokeSet& s) {
    key(name);
    open();
    paint("paint", s.paint);
    number("width", s.width);
    // The test is for presence, not content: a dash list that is set but empty is still written,
    // as [], and comes back as set. A miter or opacity of 0 is kept in the same way.
    if (s.dash) numbers("dash", *s.dash);
    if (s.cap) text("cap", *s.cap);
    if (s.join) text("join", *s.join);
    if (s.miter) number("miter", *s.miter);
    if (s.opacity) number("opacity", *s.opacity);
    close();
    done();
  }
  void numbers(std::string_view name, const std::vector<double>& list) {
    key(name);
    out_.push_back('[');
    for (std::size_t i = 0; i < list.size(); ++i) {
      // List elements take their commas from the index, because first_ only follows the members of
      // records.
      if (i) out_.push_back(',');
      appendJsonNumber(out_, list[i]);
    }
    out_.push_back(']');
    done();
  }
  void texts(std::string_view name, const std::vector<std::string>& list) {
    key(name);
    out_.push_back('[');
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i) out_.push_back(',');
      appendJsonString(out_, list[i]);
    }
    out_.push_back(']');
    done();
  }

  void primitive(const Primitive& p) {
    open();
    text("role", p.role);
    text("id", p.id);
    // Empty lists are left out, and a missing list reads back as an empty one, so nothing is lost
    // and a simple shape stays short.
    if (!p.ops.empty()) texts("ops", p.ops);
    if (!p.coords.empty()) numbers("coords", p.coords);
    if (!p.points.empty()) {
      key("points");
      out_.push_back('[');
      for (std::size_t i = 0; i < p.points.size(); ++i) {
        if (i) out_.push_back(',');
        pointValue(p.points[i]);
      }
      out_.push_back(']');
      done();
    }
    for (const NumberField& f : NUMBERS) {
      // An unset field is skipped rather than written as null, which the reader would refuse as
      // not a number. A field set to 0 is written.
      if (p.*f.member) number(f.key, *(p.*f.member));
    }
    for (const TextField& f : TEXTS) {
      if (p.*f.member) text(f.key, *(p.*f.member));
    }
    if (!p.font.empty()) texts("font", p.font);
    if (p.extent) {
      key("extent");
      open();
      number("width", p.extent->width);
      number("height", p.extent->height);
      close();
      done();
    }
    if (p.source) {
      key("source");
      if (source_) {
        // The callback appends the value itself to the output. The key stands there already and
        // done() follows, so it must add exactly one complete JSON value and no comma. When it
        // writes something other than a text, reading needs a ReadSource that understands it.
        source_(out_, p.source);
      } else {
        appendJsonString(out_, p.source.str());
      }
      done();
    }
    if (!p.children.empty()) {
      key("children");
      out_.push_back('[');
      for (std::size_t i = 0; i < p.children.size(); ++i) {
        if (i) out_.push_back(',');
        // Groups are written by recursion, so the nesting of the JSON follows the nesting of the
        // scene, and the call depth grows with it.
        primitive(p.children[i]);
      }
      out_.push_back(']');
      done();
    }
    if (p.clip) {
      // The clip holds either a number or a text and is written as the one it holds; the reader
      // picks the alternative back from the JSON type.
      if (const double* n = std::get_if<double>(&*p.clip)) {
        number("clip", *n);
      } else {
        text("clip", std::get<std::string>(*p.clip));
      }
    }
    if (p.fill) fill("fill", *p.fill);
    if (p.stroke) stroke("stroke", *p.stroke);
    if (p.transform) matrix("transform", *p.transform);
    close();
  }

  // The names written here and in the helpers must match those the Reader accepts. Outside the two
  // tables each field stands once in each class, and a new one added only here would make the
  // reader refuse the whole document.
  void document(const GraphicDocument& doc) {
    open();
    text("title", doc.title);
    text("status", doc.status);
    text("at", doc.at);
    if (doc.description) text("description", *doc.description);
    key("space");
    open();
    number("width", doc.space.width);
    number("height", doc.space.height);
    text("unit", doc.space.unit);
    text("yAxis", doc.space.yAxis);
    if (doc.space.origin) point("origin", *doc.space.origin);
    close();
    done();
    // The paints, ramps, styles and scene are written even when they are empty, as {} or [],
    // whereas the description and the source appear only when set.
    key("paints");
    open();
    for (const auto& [name, server] : doc.paints) {
      key(name);
      open();
      text("kind", server.kind);
      key("ramp");
      open();
      text("target", server.ramp.target);
      close();
      done();
      if (server.from) point("from", *server.from);
      if (server.to) point("to", *server.to);
      if (server.centre) point("centre", *server.centre);
      if (server.radius) number("radius", *server.radius);
      if (server.focus) point("focus", *server.focus);
      if (server.units) text("units", *server.units);
      if (server.spread) text("spread", *server.spread);
      if (server.transform) matrix("transform", *server.transform);
      close();
      done();
    }
    close();
    done();
    key("ramps");
    open();
    for (const auto& [name, stops] : doc.ramps) {
      // The names of paint servers, ramps and styles become keys of the record, so they go through
      // the same JSON string writing as the fixed field names.
      key(name);
      out_.push_back('[');
      for (std::size_t i = 0; i < stops.size(); ++i) {
        if (i) out_.push_back(',');
        open();
        number("at", stops[i].at);
        text("colour", stops[i].colour);
        if (stops[i].opacity) number("opacity", *stops[i].opacity);
        close();
      }
      out_.push_back(']');
      done();
    }
    close();
    done();
    key("styles");
    open();
    for (const auto& [name, style] : doc.styles) {
      key(name);
      open();
      if (style.fill) fill("fill", *style.fill);
      if (style.stroke) stroke("stroke", *style.stroke);
      close();
      done();
    }
    close();
    done();
    if (doc.source) {
      key("source");
      open();
      if (doc.source->format) text("format", *doc.source->format);
      if (doc.source->sha256) {
        key("sha256");
        open();
        text("algorithm", doc.source->sha256->algorithm);
        text("digest", doc.source->sha256->digest);
        close();
        done();
      }
      if (doc.source->tool) text("tool", *doc.source->tool);
      close();
      done();
    }
    key("scene");
    out_.push_back('[');
    for (std::size_t i = 0; i < doc.scene.size(); ++i) {
      if (i) out_.push_back(',');
      primitive(doc.scene[i]);
    }
    out_.push_back(']');
    done();
    // The counter travels as a JSON number. A double holds each whole number up to
    // 9007199254740992 exactly, which is also the largest value the reader takes back.
    number("nextId", static_cast<double>(doc.nextId));
    close();
  }

 private:
  std::string& out_;
  // Only a reference is kept, as with the output string, so both must outlive the Writer;
  // documentJson uses it within a single expression.
  const WriteSource& source_;
  bool first_ = true;
};

// ---- reading

class Reader {
 public:
  explicit Reader(const ReadSource& source) : source_(source) {}

  // Ends the reading by throwing, so no caller goes on with a half-read value. The [[noreturn]] is
  // what lets paint() end on a call to it without a return. `path` says where the trouble is, as
  // in "scene[2].fill.paint".
  [[noreturn]] static void fail(const std::string& path, const std::string& what) {
    throw DocumentJsonError("the document handed in is not usable: " +
                            (path.empty() ? what : path + " " + what));
  }

  // This and the four readers below turn a JSON value into the type expected or fail with its
  // path. Nothing is converted: the text "5" is refused where a number belongs.
  static const JsonObject& object(const Json& v, const std::string& path) {
    const JsonObject* o = v.object();
    if (!o) fail(path, "is not a record");
    return *o;
  }
  static const JsonArray& array(const Json& v, const std::string& path) {
    const JsonArray* a = v.array();
    if (!a) fail(path, "is not a list");
    return *a;
  }
  static double number(const Json& v, const std::string& path) {
    const double* n = v.number();
    if (!n) fail(path, "is not a number");
    return *n;
  }
  static std::string text(const Json& v, const std::string& path) {
    const std::string* t = v.text();
    if (!t) fail(path, "is not a text");
    return *t;
  }
  static std::string join(const std::string& path, std::string_view key) {
    // The root has the empty path, so its members are named without a leading dot: "space", then
    // "space.width" one level further down.
    return path.empty() ? std::string(key) : path + "." + std::string(key);
  }
  static std::string at(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
  }
  // Every member must be one of the known names: a misspelt field would otherwise vanish.
  static void known(const JsonObject& o, const std::string& path,
                    std::initializer_list<std::string_view> names) {
    // This runs before the members are read, and the readers depend on it: their chains of name
    // tests have no branch for an unknown name and would pass over it in silence.
    for (const auto& [name, value] : o) {
      if (std::find(names.begin(), names.end(), name) == names.end()) {
        fail(join(path, name), "is not a field this record has");
      }
    }
  }

  static Point point(const Json& v, const std::string& path) {
    const JsonObject& o = object(v, path);
    known(o, path, {"x", "y"});
    Point p;
    // After known() a name that is not "x" can only be "y", which is why one test is enough. A
    // missing coordinate keeps the value Point starts with.
    for (const auto& [name, value] : o) (name == "x" ? p.x : p.y) = number(value, join(path, name));
    return p;
  }
  static Matrix matrix(const Json& v, const std::string& path) {
    const JsonObject& o = object(v, path);
    known(o, path, {"a", "b", "c", "d", "e", "f"});
    Matrix m;
    double* slots[] = {&m.a, &m.b, &m.c, &m.d, &m.e, &m.f};
    // The letter is the index: "d" minus "a" is 3, the slot of m.d. This holds only because
    // known() has let through nothing but the single letters a to f; another name would index
    // outside the array.
    for (const auto& [name, value] : o) *slots[name[0] - 'a'] = number(value, join(path, name));
    return m;
  }
  static Reference reference(const Json& v, const std::string& path) {
    const JsonObject& o = object(v, path);
    known(o, path, {"target"});
    const Json* target = v.get("target");
    if (!target) fail(path, "has no target");
    return Reference{text(*target, join(path, "target"))};
  }
  static Paint paint(const Json& v, const std::string& path) {
    if (v.text()) return *v.text();
    if (v.object()) return reference(v, path);
    fail(path, "is neither a colour text nor a {target} reference");
  }
  static std::vector<double> numbers(const Json& v, const std::string& path) {
    std::vector<double> out;
    const JsonArray& a = array(v, path);
    for (std::size_t i = 0; i < a.size(); ++i) out.push_back(number(a[i], at(path, i)));
    return out;
  }
  static std::vector<std::string> texts(const Json& v, const std::string& path) {
    std::vector<std::string> out;
    const JsonArray& a = array(v, path);
    for (std::size_t i = 0; i < a.size(); ++i) out.push_back(text(a[i], at(path, i)));
    return out;
  }
  static FillSet fill(const Json& v, const std::string& path) {
    const JsonObject& o = object(v, path);
    known(o, path, {"paint", "rule", "opacity"});
    FillSet f;
    // The paint is the one member a fill must have. It is looked for before the loop, since the
    // loop only sees members that are there and could not notice its absence.
    if (!v.get("paint")) fail(path, "has no paint");
    for (const auto& [name, value] : o) {
      const std::string where = join(path, name);
      if (name == "paint") f.paint = paint(value, where);
      if (name == "rule") f.rule = text(value, where);
      if (name == "opacity") f.opacity = number(value, where);
    }
    return f;
  }
  static StrokeSet stroke(const Json& v, const std::string& path) {
    const JsonObject& o = object(v, path);
    known(o, path, {"paint", "width", "dash", "cap", "join", "miter", "opacity"});
    StrokeSet s;
    // As with a fill, only the paint is required. A stroke without a width keeps the one StrokeSet
    // starts with, although the writer puts a width in each time.
    if (!v.get("paint")) fail(path, "has no paint");
    for (const auto& [name, value] : o) {
      const std::string where = join(path, name);
      if (name == "paint") s.paint = paint(value, where);
      if (name == "width") s.width = number(value, where);
      if (name == "dash") s.dash = numbers(value, where);
      if (name == "cap") s.cap = text(value, where);
      if (name == "join") s.join = text(value, where);
      if (name == "miter") s.miter = number(value, where);
      if (name == "opacity") s.opacity = number(value, where);
    }
    return s;
  }

  // Reads one entry and, by recursion, its children. It does not call known(): a name is accepted
  // when a branch below or a row of the two tables takes it, and refused at the end of the chain
  // otherwise. The role is required; a missing id leaves the id empty.
  Primitive primitive(const Json& v, const std::string& path) const {
    const JsonObject& o = object(v, path);
    Primitive p;
    const Json* role = v.get("role");
    if (!role) fail(path, "has no role");
    for (const auto& [name, value] : o) {
      const std::string where = join(path, name);
      if (name == "role") {
        p.role = text(value, where);
      } else if (name == "id") {
        p.id = text(value, where);
      } else if (name == "ops") {
        p.ops = texts(value, where);
      } else if (name == "coords") {
        p.coords = numbers(value, where);
      } else if (name == "points") {
        const JsonArray& a = array(value, where);
        for (std::size_t i = 0; i < a.size(); ++i) p.points.push_back(point(a[i], at(where, i)));
      } else if (name == "font") {
        p.font = texts(value, where);
      } else if (name == "extent") {
        const JsonObject& e = object(value, where);
        known(e, where, {"width", "height"});
        Extent extent;
        for (const auto& [k, n] : e) {
          (k == "width" ? extent.width : extent.height) = number(n, join(where, k));
        }
        p.extent = extent;
      } else if (name == "source") {
        // A text is taken as the source itself even when a callback is set. Any other value goes
        // to the callback, and without one it falls through to text(), which refuses it.
        if (source_ && !value.text()) {
          p.source = source_(value);
        } else {
          p.source = ImageSource(text(value, where));
        }
      } else if (name == "children") {
        const JsonArray& a = array(value, where);
        for (std::size_t i = 0; i < a.size(); ++i)
          p.children.push_back(primitive(a[i], at(where, i)));
      } else if (name == "clip") {
        if (value.number()) {
          p.clip = *value.number();
        } else {
          p.clip = text(value, where);
        }
      } else if (name == "fill") {
        p.fill = fill(value, where);
      } else if (name == "stroke") {
        p.stroke = stroke(value, where);
      } else if (name == "transform") {
        p.transform = matrix(value, where);
      } else if (!scalar(p, name, value, where)) {
        // Reached only when neither a branch above nor scalar() knew the name, so a misspelt
        // member stops the reading here.
        fail(where, "is not a field this record has");
      }
    }
    return p;
  }

  // Tries the name against both tables and stores the value through the member pointer of the row
  // that fits. False means only that the name is in neither table; a known name with a value of
  // the wrong type throws instead.
  static bool scalar(Primitive& p, std::string_view name, const Json& value,
                     const std::string& where) {
    for (const NumberField& f : NUMBERS) {
      if (f.key == name) {
        p.*f.member = number(value, where);
        return true;
      }
    }
    for (const TextField& f : TEXTS) {
      if (f.key == name) {
        p.*f.member = text(value, where);
        return true;
      }
    }
    return false;
  }

  static Space space(const Json& v, const std::string& path) {
    const JsonObject& o = object(v, path);
    known(o, path, {"width", "height", "unit", "yAxis", "origin"});
    // No member is required here: whatever the record leaves out keeps the value Space starts
    // with.
    Space s;
    for (const auto& [name, value] : o) {
      const std::string where = join(path, name);
      if (name == "width") s.width = number(value, where);
      if (name == "height") s.height = number(value, where);
      if (name == "unit") s.unit = text(value, where);
      if (name == "yAxis") s.yAxis = text(value, where);
      if (name == "origin") s.origin = point(value, where);
    }
    return s;
  }

  static PaintServer server(const Json& v, const std::string& path) {
    const JsonObject& o = object(v, path);
    known(o, path,
          {"kind", "ramp", "from", "to", "centre", "radius", "focus", "units", "spread",
           "transform"});
    PaintServer s;
    for (const auto& [name, value] : o) {
      const std::string where = join(path, name);
      if (name == "kind") s.kind = text(value, where);
      // A server may lack a ramp, but a ramp that is given must be a record with a target, or
      // reference() fails.
      if (name == "ramp") s.ramp = reference(value, where);
      if (name == "from") s.from = point(value, where);
      if (name == "to") s.to = point(value, where);
      if (name == "centre") s.centre = point(value, where);
      if (name == "radius") s.radius = number(value, where);
      if (name == "focus") s.focus = point(value, where);
      if (name == "units") s.units = text(value, where);
      if (name == "spread") s.spread = text(value, where);
      if (name == "transform") s.transform = matrix(value, where);
    }
    return s;
  }

  static std::vector<RampStop> ramp(const Json& v, const std::string& path) {
    // The stops keep the order of the list; they are not sorted by `at`.
    std::vector<RampStop> stops;
    const JsonArray& a = array(v, path);
    for (std::size_t i = 0; i < a.size(); ++i) {
      const std::string where = at(path, i);
      const JsonObject& o = object(a[i], where);
      known(o, where, {"at", "colour", "opacity"});
      RampStop stop;
      for (const auto& [name, value] : o) {
        if (name == "at") stop.at = number(value, join(where, name));
        if (name == "colour") stop.colour = text(value, join(where, name));
        if (name == "opacity") stop.opacity = number(value, join(where, name));
      }
      stops.push_back(std::move(stop));
    }
    return stops;
  }

  static DocumentSource documentSource(const Json& v, const std::string& path) {
    const JsonObject& o = object(v, path);
    known(o, path, {"format", "sha256", "tool"});
    DocumentSource s;
    for (const auto& [name, value] : o) {
      const std::string where = join(path, name);
      if (name == "format") s.format = text(value, where);
      if (name == "tool") s.tool = text(value, where);
      if (name == "sha256") {
        const JsonObject& h = object(value, where);
        known(h, where, {"algorithm", "digest"});
        HashLiteral hash;
        // As in point(), known() has narrowed the keys to two, so whatever is not "algorithm" is
        // the digest.
        for (const auto& [k, t] : h) {
          (k == "algorithm" ? hash.algorithm : hash.digest) = text(t, join(where, k));
        }
        s.sha256 = hash;
      }
    }
    return s;
  }

  GraphicDocument document(const Json& v) const {
    const JsonObject& o = object(v, "");
    known(o, "",
          {"title", "status", "at", "description", "space", "paints", "ramps", "styles", "source",
           "scene", "nextId"});
    GraphicDocument doc;
    // Remembers whether the record brought its own counter. The fallback has to wait until the
    // loop is over, because it searches the scene and the members may come in any order.
    bool counted = false;
    for (const auto& [name, value] : o) {
      if (name == "title") doc.title = text(value, name);
      if (name == "status") doc.status = text(value, name);
      if (name == "at") doc.at = text(value, name);
      if (name == "description") doc.description = text(value, name);
      if (name == "space") doc.space = space(value, name);
      if (name == "source") doc.source = documentSource(value, name);
      if (name == "paints") {
        for (const auto& [k, s] : object(value, name)) doc.paints[k] = server(s, join(name, k));
      }
      if (name == "ramps") {
        for (const auto& [k, r] : object(value, name)) doc.ramps[k] = ramp(r, join(name, k));
      }
      if (name == "styles") {
        for (const auto& [k, s] : object(value, name)) {
          const std::string where = join(name, k);
          const JsonObject& so = object(s, where);
          known(so, where, {"fill", "stroke"});
          Style style;
          // The two possible members are fetched by name, so a style may have either, both or
          // neither; known() has already refused anything else.
          if (const Json* f = s.get("fill")) style.fill = fill(*f, join(where, "fill"));
          if (const Json* st = s.get("stroke")) style.stroke = stroke(*st, join(where, "stroke"));
          doc.styles[k] = std::move(style);
        }
      }
      if (name == "scene") {
        const JsonArray& a = array(value, name);
        // The number of entries is known, so room is made once instead of moving the primitives
        // read so far each time the vector grows.
        doc.scene.reserve(a.size());
        for (std::size_t i = 0; i < a.size(); ++i)
          doc.scene.push_back(primitive(a[i], at(name, i)));
      }
      if (name == "nextId") {
        const double n = number(value, name);
        // The test is written as a negation so that NaN, which fails both comparisons, is refused
        // too. The range comes first because casting a double that does not fit the integer type
        // is undefined. The cast then drops any fraction: 2.5 becomes 2, differs from n and is
        // refused.
        if (!(n >= 1 && n <= 9007199254740992.0) ||
            n != static_cast<double>(static_cast<std::uint64_t>(n))) {
          fail(name, "is not a whole number from 1");
        }
        doc.nextId = static_cast<std::uint64_t>(n);
        counted = true;
      }
    }
    // One past the largest number in use, so a new identifier meets no existing one of that form:
    // with "a3", "a12" and "logo" in the scene the counter becomes 13. A scene without such
    // identifiers gives 0 and so starts at 1.
    if (!counted) doc.nextId = followingId(doc.scene, 0) + 1;
    return doc;
  }

  // The largest n of the identifiers "a{n}" at any depth.
  static std::uint64_t followingId(const std::vector<Primitive>& scene, std::uint64_t largest) {
    for (const Primitive& p : scene) {
      // The length limit leaves at most 16 digits after the "a", which fit in 64 bits, so stoull
      // cannot throw for being out of range. Longer identifiers, a bare "a" and mixtures such as
      // "a12b" are passed over.
      if (p.id.size() > 1 && p.id.size() < 18 && p.id[0] == 'a' &&
          std::all_of(p.id.begin() + 1, p.id.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        largest = std::max<std::uint64_t>(largest, std::stoull(p.id.substr(1)));
      }
      // The largest so far is handed down and comes back at least as large, so a group's children
      // count as much as the entries at the top.
      largest = followingId(p.children, largest);
    }
    return largest;
  }

 private:
  const ReadSource& source_;
};

}  // namespace

// Builds the whole record in one string, without line breaks or indentation between its parts.
// `writeSource` may be empty; image sources are then written as plain texts.
std::string documentJson(const GraphicDocument& doc, const WriteSource& writeSource) {
  std::string out;
  Writer(out, writeSource).document(doc);
  return out;
}

// Either the whole record is read or an exception leaves this function, so the caller gets no
// partly filled document and can keep the one it has. `readSource` may be empty as long as the
// image sources are texts.
GraphicDocument documentFromJson(const Json& record, const ReadSource& readSource) {
  return Reader(readSource).document(record);
}

}  // namespace nestrel
