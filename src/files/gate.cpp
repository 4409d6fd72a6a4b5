// The gate's checks, in the order documents are refused, with their messages and locations.
#include "files/gate.h"

#include <set>

#include "generated/vocabulary.h"
#include "geometry/freehand.h"
#include "model/numbers.h"
#include "model/styles.h"

namespace nestrel {

namespace {

const std::string ROOT = "the root";
const std::string SPACE = ":space";

// Callers dereference pointers right after a failed check would have come here, and paint ends on
// this call without a return, so it must never return normally.
[[noreturn]] void refuse(const std::string& reason, const std::string& where) {
  throw Refusal(reason, where);
}

std::string notNamed(std::string_view key) {
  return "`" + std::string(key) + "` is not a key this vocabulary names";
}

// A present value: absent keys and null values alike count as missing.
PlainValue* given(PlainRecord& record, std::string_view key) {
  PlainValue* v = field(record, key);
  return v && !v->isNull() ? v : nullptr;
}

// The kind and the name of a reference's target: the texts before the first full stop and
// between the first and the second. A target without a full stop names itself.
std::pair<std::string, std::string> splitTarget(const std::string& target) {
  // For "paints.sky.x" the stops are at 6 and 10, so the name is the 10 - 6 - 1 = 3 characters
  // "sky" and the rest is dropped. A bare "sky" gives the pair "sky", "sky", which then fails the
  // callers' test of the kind.
  const auto first = target.find('.');
  if (first == std::string::npos) return {target, target};
  const auto second = target.find('.', first + 1);
  return {target.substr(0, first),
          target.substr(first + 1,
                        second == std::string::npos ? std::string::npos : second - first - 1)};
}

template <std::size_t N>
bool inTable(const std::array<KeyRule, N>& table, std::string_view key) {
  for (const KeyRule& rule : table) {
    if (rule.key == key) return true;
  }
  return false;
}

// Refuses unknown keys first, in record order, then absent required keys in table order. Only
// presence is tested: a required key holding null passes here, and the reader of its value has to
// refuse it.
template <std::size_t N>
void checkKeys(const PlainRecord& record, const std::array<KeyRule, N>& table,
               const std::string& where) {
  for (const auto& [key, value] : record) {
    if (!inTable(table, key)) refuse(notNamed(key), where);
  }
  for (const KeyRule& rule : table) {
    if (rule.requirement == Requirement::Required && !field(record, rule.key)) {
      refuse("a required key is absent: :" + std::string(rule.key), where);
    }
  }
}

// Accepts a null pointer, so the result of field can be passed straight in and an absent key fails
// like a value of the wrong type.
bool isNumber(const PlainValue* v) {
  return v && v->number();
}

// One reason serves both for an absent value and for one that is not a number.
double numberOr(const PlainValue* v, const std::string& reason, const std::string& where) {
  if (!isNumber(v)) refuse(reason, where);
  return *v->number();
}

// Null counts as absent and gives nullopt, while a present value of another type is refused rather
// than ignored.
std::optional<double> optionalNumber(PlainRecord& record, std::string_view key,
                                     const std::string& where) {
  PlainValue* v = given(record, key);
  if (!v) return std::nullopt;
  return numberOr(v, ":" + std::string(key) + " is not a number", where);
}

// Moves the text out of the record, so each key can be read this way only once; a second read
// would find a string whose contents are gone.
std::optional<std::string> optionalText(PlainRecord& record, std::string_view key,
                                        const std::string& where) {
  PlainValue* v = given(record, key);
  if (!v) return std::nullopt;
  if (!v->text()) refuse(":" + std::string(key) + " is not a name or a text", where);
  return std::move(*v->text());
}

// Both ends are allowed: 0 and 1 are kept as they are. Absence stays nullopt instead of becoming
// 1, so the document can tell an unset opacity from a stated one.
std::optional<double> opacity(PlainRecord& record, const std::string& where) {
  PlainValue* v = given(record, "opacity");
  if (!v) return std::nullopt;
  if (!isNumber(v) || *v->number() < 0 || *v->number() > 1) {
    refuse("an :opacity outside 0 to 1", where);
  }
  return *v->number();
}

Point point(PlainValue& v, const std::string& reason, const std::string& where) {
  PlainRecord* r = v.record();
  if (!r) refuse(reason, where);
  const PlainValue* x = field(*r, "x");
  const PlainValue* y = field(*r, "y");
  if (!isNumber(x) || !isNumber(y)) refuse(reason, where);
  return Point{*x->number(), *y->number()};
}

std::optional<Point> optionalPoint(PlainRecord& record, std::string_view key,
                                   const std::string& where) {
  PlainValue* v = given(record, key);
  if (!v) return std::nullopt;
  return point(*v, "a :" + std::string(key) + " that is not a point", where);
}

// Reads the components in the order of TRANSFORM_KEYS, which must match the order of Matrix's
// members because the result is filled by position. The table may not grow past the six slots of
// the array.
Matrix matrix(PlainValue& v, const std::string& where) {
  PlainRecord* r = v.record();
  if (!r) refuse("a :transform that is not a matrix", where);
  double components[6];
  for (std::size_t i = 0; i < TRANSFORM_KEYS.size(); ++i) {
    const std::string k(TRANSFORM_KEYS[i]);
    const PlainValue* c = field(*r, k);
    if (!c) refuse("a :transform with no :" + k, where);
    components[i] = numberOr(c, "a :transform whose :" + k + " is not a number", where);
  }
  // A missing or non-numeric component has already been reported by now, so this pass only looks
  // for extra keys.
  for (const auto& [key, value] : *r) {
    bool known = false;
    for (const std::string_view k : TRANSFORM_KEYS) known = known || k == key;
    if (!known) {
      refuse("a :transform carrying :" + key + ", which is not one of its six components", where);
    }
  }
  return Matrix{components[0], components[1], components[2],
                components[3], components[4], components[5]};
}

// Borrowed pointers to the maps of the document being built. Since they point at the live maps, a
// check sees whatever has been declared up to that moment, which is why admit fills ramps before
// paints, paints before styles, and styles before the scene.
struct Declared {
  const std::map<std::string, std::vector<RampStop>>* ramps;
  const std::map<std::string, PaintServer>* paints;
  const std::map<std::string, Style>* styles;
};

// A text is taken over as it stands, without a look at its contents. A reference must name an
// entry already in the paints map, so paint servers have to be read before anything that can be
// painted.
Paint paint(PlainValue& v, const Declared& declared, const std::string& where) {
  if (std::string* text = v.text()) return std::move(*text);
  if (const Reference* reference = v.reference()) {
    const auto [kind, name] = splitTarget(reference->target);
    if (kind != "paints") {
      refuse("a paint reference must name a declared paint server, not `" + reference->target + "`",
             where);
    }
    if (!declared.paints->contains(name))
      refuse("a paint server that is not declared: " + name, where);
    // Rebuilt from the two parts, so a target with a further part, such as "paints.sky.x", is
    // stored as "paints.sky".
    return Reference{"paints." + name};
  }
  refuse("a paint that is neither a literal, a token, :none, nor a reference", where);
}

// The table's length is a template parameter so that fills and strokes can share this check. The
// returned reference points into v, and the callers move texts out through it.
template <std::size_t N>
PlainRecord& paintSet(PlainValue& v, const std::array<KeyRule, N>& table,
                      const std::string& where) {
  PlainRecord* r = v.record();
  if (!r) refuse("a fill or stroke that is not a block", where);
  checkKeys(*r, table, where);
  return *r;
}

FillSet fillSet(PlainValue& v, const Declared& declared, const std::string& where) {
  PlainRecord& r = paintSet(v, FILL_KEYS, where);
  // The result of field is dereferenced unchecked, which relies on the key table marking paint as
  // required: checkKeys has then refused a block without it. The same holds in strokeSet.
  FillSet fill{paint(*field(r, "paint"), declared, where)};
  fill.opacity = opacity(r, where);
  fill.rule = optionalText(r, "rule", where);
  return fill;
}

StrokeSet strokeSet(PlainValue& v, const Declared& declared, const std::string& where) {
  PlainRecord& r = paintSet(v, STROKE_KEYS, where);
  StrokeSet stroke{paint(*field(r, "paint"), declared, where)};
  const PlainValue* width = field(r, "width");
  // An absent width, a null one and a non-number all end in the same refusal as zero or a negative
  // number, so stroke.width is always set from a checked value.
  if (!isNumber(width) || *width->number() <= 0) {
    refuse("a stroke width that is not a positive number", where);
  }
  stroke.width = *width->number();
  stroke.opacity = opacity(r, where);
  if (PlainValue* dash = given(r, "dash")) {
    PlainList* items = dash->list();
    if (!items) refuse("a :dash that is not a sequence of numbers", where);
    // Creates the list before the loop, so an empty :dash is kept as a present, empty sequence and
    // not mistaken for an absent one.
    stroke.dash.emplace();
    for (const PlainValue& item : *items) {
      stroke.dash->push_back(numberOr(&item, "a :dash that is not a sequence of numbers", where));
    }
  }
  stroke.cap = optionalText(r, "cap", where);
  stroke.join = optionalText(r, "join", where);
  stroke.miter = optionalNumber(r, "miter", where);
  return stroke;
}

// Takes a pointer so that a lookup which found nothing can be passed in directly; an absent key
// and a value that is not a block then share one reason. The reference returned is into the
// caller's value, not a copy.
PlainRecord& block(PlainValue* v, const std::string& reason, const std::string& where) {
  PlainRecord* r = v ? v->record() : nullptr;
  if (!r) refuse(reason, where);
  return *r;
}

// Builds the stops in table order and refuses an empty table, so a ramp that is admitted has at
// least one stop.
std::vector<RampStop> ramp(PlainValue& v, const std::string& where) {
  PlainList* rows = v.list();
  if (!rows || rows->empty()) refuse("a ramp that is not a stop table", where);
  std::vector<RampStop> stops;
  for (PlainValue& row : *rows) {
    PlainRecord* stop = row.record();
    if (!stop) refuse("a ramp that is not a stop table", where);
    for (const auto& [key, value] : *stop) {
      if (key != "at" && key != "colour" && key != "opacity") refuse(notNamed(key), where);
    }
    const PlainValue* at = field(*stop, "at");
    if (!isNumber(at)) refuse("a stop whose :at is not a number", where);
    // Equal positions are allowed: 0, 0.5, 0.5, 1 passes, while 0.5 followed by 0.4 is refused.
    // The emptiness test must come first, because back() needs an earlier stop to compare with.
    if (!stops.empty() && *at->number() < stops.back().at) {
      refuse("a ramp whose stops are not in increasing :at", where);
    }
    PlainValue* colour = field(*stop, "colour");
    // The tests run from left to right, so the first character is only read once the text is known
    // to exist and not to be empty. Beyond the leading # the literal is not examined here.
    if (!colour || !colour->text() || colour->text()->empty() || (*colour->text())[0] != '#') {
      refuse("a stop whose colour is a token rather than a literal", where);
    }
    stops.push_back(RampStop{*at->number(), std::move(*colour->text()), opacity(*stop, where)});
  }
  return stops;
}

// Checks the kind, then the ramp, then the geometry the kind needs, and only then looks for
// unknown keys. A block with both a wrong :kind and a stray key is therefore refused for its
// :kind.
PaintServer paintServer(PlainValue& v, const Declared& declared, const std::string& where) {
  PlainRecord& r = block(&v, "a paint server that is not a block", where);
  const PlainValue* kind = field(r, "kind");
  if (!kind || !kind->text() || (*kind->text() != "linear" && *kind->text() != "radial")) {
    refuse("a paint server whose :kind is not :linear or :radial", where);
  }
  const PlainValue* rampRef = field(r, "ramp");
  if (!rampRef || !rampRef->reference()) refuse("a paint server with no :ramp reference", where);
  const auto [rampKind, rampName] = splitTarget(rampRef->reference()->target);
  // The ramps map must already be complete here. As with paints, the reference kept below is
  // rebuilt from the kind and the name, without further parts.
  if (rampKind != "ramps" || !declared.ramps->contains(rampName)) {
    refuse("a ramp that is not declared: " + rampName, where);
  }
  PaintServer server{*kind->text(), Reference{"ramps." + rampName}};
  if (server.kind == "linear" && (!given(r, "from") || !given(r, "to"))) {
    refuse("a :linear paint server without :from and :to", where);
  }
  if (server.kind == "radial" && (!given(r, "centre") || !field(r, "radius"))) {
    refuse("a :radial paint server without :centre and :radius", where);
  }
  static constexpr std::string_view KEYS[] = {"kind",   "ramp",  "from",  "to",     "centre",
                                              "radius", "focus", "units", "spread", "transform"};
  for (const auto& [key, value] : r) {
    if (std::find(std::begin(KEYS), std::end(KEYS), key) == std::end(KEYS)) {
      refuse(notNamed(key), where);
    }
  }
  // These are read for both kinds, so a :centre on a linear server is still checked and stored.
  // Each stays empty when its key is absent or null.
  server.from = optionalPoint(r, "from", where);
  server.to = optionalPoint(r, "to", where);
  server.centre = optionalPoint(r, "centre", where);
  server.radius = optionalNumber(r, "radius", where);
  server.focus = optionalPoint(r, "focus", where);
  server.units = optionalText(r, "units", where);
  server.spread = optionalText(r, "spread", where);
  if (PlainValue* t = given(r, "transform")) server.transform = matrix(*t, where);
  return server;
}

// Both parts are optional, so an empty block gives a style with neither fill nor stroke. Unknown
// keys are refused before either part is read.
Style style(PlainValue& v, const Declared& declared, const std::string& where) {
  PlainRecord& r = block(&v, "a style that is not a block", where);
  for (const auto& [key, value] : r) {
    if (key != "fill" && key != "stroke") refuse(notNamed(key), where);
  }
  Style s;
  if (PlainValue* fill = given(r, "fill")) s.fill = fillSet(*fill, declared, where);
  if (PlainValue* stroke = given(r, "stroke")) s.stroke = strokeSet(*stroke, declared, where);
  return s;
}

// A key is accepted from three places: the two identifying keys that belong to each primitive, the
// keys of this role's own row, and the keys shared between roles.
bool knownKey(const RoleKeys& row, std::string_view key) {
  if (key == "role" || key == "id") return true;
  for (const std::string_view k : row.keys) {
    if (k == key) return true;
  }
  for (const std::string_view k : COMMON_KEYS) {
    if (k == key) return true;
  }
  return false;
}

// A single text becomes a list of one family, so the rest of the program deals with one shape
// only. An empty list is accepted and stays empty.
std::vector<std::string> font(PlainValue& v, const std::string& where) {
  const std::string reason = "a :font that is not a list of family names";
  if (std::string* single = v.text()) return {std::move(*single)};
  PlainList* families = v.list();
  if (!families) refuse(reason, where);
  std::vector<std::string> out;
  for (PlainValue& family : *families) {
    if (!family.text()) refuse(reason, where);
    out.push_back(std::move(*family.text()));
  }
  return out;
}

// Turns opcode codes into names, lets checkPath judge names and coordinates together, and fills
// the primitive only once there is no complaint. Both :ops and :coords are dereferenced without a
// test, so the required-key check in primitive must have run first.
void pathGeometry(Primitive& p, PlainRecord& r, const std::string& where) {
  PlainList* ops = field(r, "ops")->list();
  if (!ops) refuse("a path whose :ops is not an array", where);
  std::vector<std::string> names;
  names.reserve(ops->size());
  for (const PlainValue& op : *ops) {
    const double* code = op.number();
    // The code becomes an index into PATH_OPCODES, so a code equal to the table's size is already
    // one too many. The last comparison refuses fractions: 2.5 casts to 2, which differs from 2.5.
    if (!code || *code < 0 || *code >= PATH_OPCODES.size() || *code != static_cast<int>(*code)) {
      refuse("a path opcode code this vocabulary does not name: " + describe(op), where);
    }
    names.emplace_back(PATH_OPCODES[static_cast<std::size_t>(*code)].name);
  }
  PlainList* coords = field(r, "coords")->list();
  // Stays empty when :coords is not a list, and an entry that is not a number is carried along as
  // its description. Neither is refused here; both are passed to checkPath, whose complaint
  // becomes the reason.
  std::optional<std::vector<PathCoordinate>> numbers;
  if (coords) {
    numbers.emplace();
    numbers->reserve(coords->size());
    for (const PlainValue& c : *coords) {
      if (const double* n = c.number()) {
        numbers->emplace_back(*n);
      } else {
        numbers->emplace_back(describe(c));
      }
    }
  }
  std::optional<std::span<const PathCoordinate>> coordinates;
  // The span only views the vector inside numbers, so that vector must not grow or be replaced
  // before checkPath has returned.
  if (numbers) coordinates = *numbers;
  if (auto complaint = checkPath(std::span<const std::string>(names), coordinates)) {
    refuse(*complaint, where);
  }
  p.ops = std::move(names);
  // Reached only without a complaint. Dereferencing numbers and taking a double from each entry
  // depend on checkPath complaining about an absent list and about an entry held as text.
  p.coords.reserve(numbers->size());
  for (const PathCoordinate& c : *numbers) p.coords.push_back(unscaled(std::get<double>(c)));
}

// Polylines and polygons share the minimum of three points, and the role is put into the message
// so that the refusal names the right one.
std::vector<Point> points(const Primitive& p, PlainValue& v, const std::string& where) {
  PlainList* list = v.list();
  if (!list || list->size() < 3) refuse("a :" + p.role + " with fewer than three points", where);
  std::vector<Point> out;
  out.reserve(list->size());
  for (PlainValue& item : *list)
    out.push_back(point(item, "a point that is not a pair of numbers", where));
  return out;
}

// Shared by rectangles and images. The four values are stored before the sizes are tested, which
// does no harm because a refusal discards the whole document.
void boxGeometry(Primitive& p, PlainRecord& r, const std::string& where) {
  p.x = numberOr(field(r, "x"), ":x is not a number", where);
  p.y = numberOr(field(r, "y"), ":y is not a number", where);
  p.width = numberOr(field(r, "width"), ":width is not a number", where);
  p.height = numberOr(field(r, "height"), ":height is not a number", where);
  if (*p.width <= 0 || *p.height <= 0) refuse("a zero or negative width or height", where);
}

// Builds one primitive of the scene and, for a group, everything beneath it. The public method
// checks what is common to the roles and then calls geometry for the rest; geometry calls back
// into it for each child, so nested entries pass the same checks as top-level ones.
class Gate {
 public:
  // Keeps a reference and no copy, so the Declared passed in must outlive the gate.
  explicit Gate(const Declared& declared) : declared_(declared) {}

  Primitive primitive(PlainValue& v, const std::string& entry) {
    PlainRecord* r = v.record();
    if (!r) refuse("a scene entry that is not a block", entry);
    const PlainValue* role = field(*r, "role");
    if (!role || !role->text() || role->text()->empty())
      refuse("a scene entry with no :role", entry);
    Primitive p;
    p.role = *role->text();
    const RoleKeys* row = roleKeys(p.role);
    if (!row) refuse("a primitive whose kind is not one of the nine: :" + p.role, entry);
    if (PlainValue* id = given(*r, "id")) {
      if (!id->text()) refuse("an :id that is not a name", entry);
      p.id = std::move(*id->text());
    }
    // From here on refusals carry the role and, when there is one, the identifier: "scene entry 2
    // :rect @a7". Earlier refusals can only give the position, since neither is known yet.
    const std::string where = entry + " :" + p.role + (p.id.empty() ? "" : " @" + p.id);

    // Only the keys are looked at, so it does not matter that the text of :id has already been
    // moved out.
    for (const auto& [key, value] : *r) {
      if (!knownKey(*row, key)) refuse(notNamed(key), where);
    }
    // This loop must stay ahead of geometry, which dereferences the required keys without testing
    // for absence. A key present with null passes here and is refused there by its type.
    for (const std::string_view key : row->required) {
      if (!field(*r, key)) refuse("a required geometry key absent: :" + std::string(key), where);
    }
    const bool text = p.role == "text";
    // Uses field and not given, so even a null :styled is refused on the other roles.
    if (!text && field(*r, "styled")) refuse(":styled belongs on a :text and nowhere else", where);
    if (text) {
      // On a text, :style holds the slant, so its style reference has to be found under a
      // different key. That is why the lookup below asks styleKeyFor and does not name a key
      // itself.
      if (PlainValue* slant = given(*r, "style")) {
        if (!slant->text() || (*slant->text() != "upright" && *slant->text() != "italic")) {
          refuse("a :style on a :text that is not :upright or :italic", where);
        }
        p.style = *slant->text();
      }
    }
    if (PlainValue* reference = given(*r, styleKeyFor(p.role))) {
      if (!reference->reference()) refuse("a style that is neither a reference nor absent", where);
      const std::string& t = reference->reference()->target;
      const auto [kind, name] = splitTarget(t);
      if (kind != "styles") {
        refuse("a style reference must name a declared style, not `" + t + "`", where);
      }
      if (!declared_.styles->contains(name)) refuse("a style that is not declared: " + name, where);
      // One of the two is enough for a conflict, but a null :fill or :stroke counts as absent and
      // may stand beside a style reference.
      if (given(*r, "fill") || given(*r, "stroke")) {
        refuse("both a style reference and inline paint, which are never both permitted", where);
      }
      // Stores the bare name, unlike paint and paintServer, which keep the kind in front of it.
      styleRef(p) = name;
    }
    if (PlainValue* fill = given(*r, "fill")) p.fill = fillSet(*fill, declared_, where);
    if (PlainValue* stroke = given(*r, "stroke")) p.stroke = strokeSet(*stroke, declared_, where);
    p.opacity = opacity(*r, where);
    if (PlainValue* t = given(*r, "transform")) p.transform = matrix(*t, where);
    p.name = optionalText(*r, "name", where);

    geometry(p, *r, where);
    return p;
  }

 private:
  // One branch per role. It relies on primitive having refused unknown roles and absent required
  // keys, so there is no closing else and the results of field are used directly. The local role
  // refers to p.role, which must not change or be moved from while this runs.
  void geometry(Primitive& p, PlainRecord& r, const std::string& where) {
    const std::string& role = p.role;
    if (role == "path") {
      pathGeometry(p, r, where);
    } else if (role == "polyline" || role == "polygon") {
      p.points = points(p, *field(r, "points"), where);
    } else if (role == "rect" || role == "image") {
      boxGeometry(p, r, where);
      if (role == "rect") {
        if (PlainValue* radius = given(r, "radius")) {
          // Zero is allowed and stored, unlike the radii of an ellipse, which must be above zero.
          if (!isNumber(radius) || *radius->number() < 0) refuse("a negative radius", where);
          p.radius = *radius->number();
        }
      } else {
        PlainValue* source = field(r, "source");
        if (!source->text()) refuse(":source is not a string", where);
        p.source = ImageSource(std::move(*source->text()));
      }
    } else if (role == "ellipse") {
      p.cx = numberOr(field(r, "cx"), ":cx is not a number", where);
      p.cy = numberOr(field(r, "cy"), ":cy is not a number", where);
      p.rx = numberOr(field(r, "rx"), ":rx is not a number", where);
      p.ry = numberOr(field(r, "ry"), ":ry is not a number", where);
      if (*p.rx <= 0 || *p.ry <= 0) refuse("a zero or negative radius", where);
    } else if (role == "line") {
      p.x1 = numberOr(field(r, "x1"), ":x1 is not a number", where);
      p.y1 = numberOr(field(r, "y1"), ":y1 is not a number", where);
      p.x2 = numberOr(field(r, "x2"), ":x2 is not a number", where);
      p.y2 = numberOr(field(r, "y2"), ":y2 is not a number", where);
    } else if (role == "text") {
      PlainValue* content = field(r, "content");
      if (!content->text()) refuse(":content is not a string", where);
      p.content = std::move(*content->text());
      const PlainValue* size = field(r, "size");
      if (!isNumber(size) || *size->number() <= 0) refuse(":size is not a positive number", where);
      p.size = *size->number();
      p.x = numberOr(field(r, "x"), ":x is not a number", where);
      p.y = numberOr(field(r, "y"), ":y is not a number", where);
      p.font = font(*field(r, "font"), where);
      if (PlainValue* extent = given(r, "extent")) {
        PlainRecord* e = extent->record();
        const PlainValue* w = e ? field(*e, "width") : nullptr;
        const PlainValue* h = e ? field(*e, "height") : nullptr;
        // The size test refuses further keys, since width and height already account for two. When
        // :extent is not a block, w is null and the first test ends the condition, so e is not
        // dereferenced.
        if (!isNumber(w) || !isNumber(h) || e->size() != 2) {
          refuse("an :extent that is not a width and a height", where);
        }
        p.extent = Extent{*w->number(), *h->number()};
      }
      p.anchor = optionalText(r, "anchor", where);
      p.weight = optionalText(r, "weight", where);
      p.direction = optionalText(r, "direction", where);
    } else if (role == "group") {
      PlainList* children = field(r, "children")->list();
      if (!children) refuse("a :group whose :children is not a sequence", where);
      p.children.reserve(children->size());
      for (std::size_t i = 0; i < children->size(); ++i) {
        // The label grows with depth and counts from 1, as in "scene entry 2 :group @g child 1",
        // to which the child adds its own role. The recursion is as deep as the groups are nested.
        p.children.push_back(primitive((*children)[i], where + " child " + std::to_string(i + 1)));
      }
      if (PlainValue* clip = given(r, "clip")) {
        // The two forms are kept apart by type: a number is stored as a number, and a text is
        // stored as a name without checking here that anything bears it.
        if (const double* n = clip->number()) {
          p.clip = *n;
        } else if (std::string* name = clip->text()) {
          p.clip = std::move(*name);
        } else {
          refuse("a :clip that is neither a number nor a name", where);
        }
      }
    }
  }

  const Declared& declared_;
};

// The number of an identifier of the form "a" and decimal digits.
std::optional<std::uint64_t> idNumber(const std::string& id) {
  // "a12" gives 12 and "a007" gives 7, while "a", "b3" and "a1x" give nothing. Such identifiers
  // are still valid names; they just take no number out of the count.
  if (id.size() < 2 || id[0] != 'a') return std::nullopt;
  std::uint64_t n = 0;
  for (std::size_t i = 1; i < id.size(); ++i) {
    if (id[i] < '0' || id[i] > '9') return std::nullopt;
    // Tested before the multiplication, so n * 10 + 9 cannot wrap. The further division by 2 keeps
    // the result near half the range at most, which leaves room to count upwards from the largest
    // number found.
    if (n > (UINT64_MAX - 9) / 10 / 2)
      throw Refusal("an identifier number too large to count: " + id);
    n = n * 10 + static_cast<std::uint64_t>(id[i] - '0');
  }
  return n;
}

// Walks the tree with one shared pair of sets, so an identifier must be unique across the whole
// scene and not just among its siblings. Primitives without an identifier are passed over and get
// theirs in assignIds.
void collectIds(const std::vector<Primitive>& scene, std::set<std::string>& seen,
                std::set<std::uint64_t>& taken) {
  for (const Primitive& p : scene) {
    if (!p.id.empty()) {
      if (!seen.insert(p.id).second) throw Refusal("an identifier used twice: " + p.id);
      if (auto n = idNumber(p.id)) taken.insert(*n);
    }
    collectIds(p.children, seen, taken);
  }
}

// Names a group before its children, using the lowest free number. With a1, unnamed, a3, unnamed
// and next at 1, the second becomes a2 and the fourth a4, because 3 is taken. New numbers need not
// be added to taken, as next only moves forward.
void assignIds(std::vector<Primitive>& scene, const std::set<std::uint64_t>& taken,
               std::uint64_t& next, std::uint64_t& largest) {
  for (Primitive& p : scene) {
    if (p.id.empty()) {
      while (taken.contains(next)) ++next;
      p.id = "a" + std::to_string(next);
      largest = std::max(largest, next);
      ++next;
    }
    assignIds(p.children, taken, next, largest);
  }
}

}  // namespace

// The sections are read in dependency order, and the identifiers come last because they need the
// finished tree. Since texts are moved out along the way, the body is no longer usable afterwards,
// even when a Refusal ends the work half-way.
GraphicDocument admit(std::string_view name, PlainValue&& body) {
  if (name != "graphic") {
    throw Refusal("the top-level block is `" + std::string(name) +
                  "`, and nestrel reads `graphic` documents");
  }
  PlainRecord& root = block(&body, "a `graphic` that is not a block", ROOT);
  // Done here and not through checkKeys because the root also accepts :id, which is let through
  // without being read.
  for (const auto& [key, value] : root) {
    if (key != "id" && !inTable(ROOT_KEYS, key)) refuse(notNamed(key), ROOT);
  }
  for (const KeyRule& rule : ROOT_KEYS) {
    if (rule.requirement == Requirement::Required && !field(root, rule.key)) {
      refuse("a required key is absent: :" + std::string(rule.key), ROOT);
    }
  }

  GraphicDocument doc;
  PlainRecord& space = block(field(root, "space"), "a :space that is not a block", ROOT);
  checkKeys(space, SPACE_KEYS, SPACE);
  const PlainValue* width = field(space, "width");
  // The sizes must be above zero, which also means that a document admitted here gives fit in the
  // editor a divisor other than zero.
  if (!isNumber(width) || *width->number() <= 0) {
    refuse("a :space width that is not a positive number", SPACE);
  }
  const PlainValue* height = field(space, "height");
  if (!isNumber(height) || *height->number() <= 0) {
    refuse("a :space height that is not a positive number", SPACE);
  }
  doc.space.width = *width->number();
  doc.space.height = *height->number();
  doc.space.unit = optionalText(space, "unit", SPACE).value_or("user");
  doc.space.yAxis = optionalText(space, "y-axis", SPACE).value_or("down");
  doc.space.origin = optionalPoint(space, "origin", SPACE);

  // Path coordinates are counts of the one quantum every written document declares; a
  // document that declares another would be read at the wrong scale.
  if (const PlainRecord* precision = field(root, "precision")->record()) {
    const PlainValue* coordinate = field(*precision, "coordinate");
    if (isNumber(coordinate) && *coordinate->number() != QUANTUM) {
      refuse("a :precision coordinate other than 0.0001, which nestrel does not read", ROOT);
    }
  }

  // A paint server has to name a declared ramp, so paints without ramps could not be resolved.
  // Testing it here gives one refusal about the cause, ahead of those about single servers.
  if (given(root, "paints") && !given(root, "ramps")) {
    refuse("paint servers are declared and :ramps is absent", ROOT);
  }
  if (PlainValue* ramps = given(root, "ramps")) {
    for (auto& [key, value] : block(ramps, "a :ramps that is not a block", ROOT)) {
      doc.ramps[key] = ramp(value, "ramp " + key);
    }
  }
  // Made while paints and styles are still empty. That works because it holds pointers: entries
  // added by the loops below are seen by the later checks.
  const Declared declared{&doc.ramps, &doc.paints, &doc.styles};
  if (PlainValue* paints = given(root, "paints")) {
    PlainRecord& servers = block(paints, "a :paints that is not a block", ROOT);
    for (auto& [key, value] : servers) {
      doc.paints[key] = paintServer(value, declared, "paint server " + key);
    }
  }
  if (PlainValue* styles = given(root, "styles")) {
    PlainRecord& sets = block(styles, "a :styles that is not a block", ROOT);
    // Styles may refer to paint servers, so this has to follow the loop that fills doc.paints.
    for (auto& [key, value] : sets) doc.styles[key] = style(value, declared, "style " + key);
  }

  PlainList* scene = field(root, "scene")->list();
  if (!scene) refuse("a :scene that is not a sequence", ROOT);
  // By now ramps, paints and styles are complete, so a reference from the scene to a name that is
  // not found is really undeclared.
  Gate gate(declared);
  doc.scene.reserve(scene->size());
  for (std::size_t i = 0; i < scene->size(); ++i) {
    doc.scene.push_back(gate.primitive((*scene)[i], "scene entry " + std::to_string(i + 1)));
  }

  // Does the work of optionalText for root keys, but with a description of the expected value in
  // the message. It moves the text too, so it may be called once per key.
  auto text = [&](const char* key, const char* what) -> std::optional<std::string> {
    PlainValue* v = field(root, key);
    if (!v || v->isNull()) return std::nullopt;
    if (!v->text()) refuse(std::string(":") + key + " is not " + what, ROOT);
    return std::move(*v->text());
  };
  // For these three, absent, null and empty all end as an empty string. The description stays
  // optional, so an empty one can still be told from none.
  doc.title = text("title", "a string").value_or("");
  doc.status = text("status", "a name").value_or("");
  doc.at = text("at", "a date").value_or("");
  doc.description = text("description", "a string");
  if (PlainValue* source = given(root, "source")) {
    const std::string where = ":source";
    PlainRecord& r = block(source, "a :source that is not a block", ROOT);
    for (const auto& [key, value] : r) {
      if (key != "format" && key != "sha256" && key != "tool") refuse(notNamed(key), where);
    }
    DocumentSource s;
    s.format = optionalText(r, "format", where);
    s.tool = optionalText(r, "tool", where);
    if (PlainValue* hash = given(r, "sha256")) {
      // The hash must have been read as a hash literal; the same digits written as a plain text
      // are refused.
      const auto* literal = std::get_if<HashLiteral>(&hash->value);
      if (!literal) refuse("a :sha256 that is not a hash", where);
      s.sha256 = *literal;
    }
    doc.source = std::move(s);
  }

  std::set<std::string> seen;
  std::set<std::uint64_t> taken;
  // The whole tree is searched before a single number is given out. Naming in the same pass could
  // hand an early primitive an identifier that a later one already carries.
  collectIds(doc.scene, seen, taken);
  std::uint64_t next = 1;
  // The set is ordered, so its last element is the largest. Zero stands for no numbered
  // identifier, which makes nextId 1 for an empty scene.
  std::uint64_t largest = taken.empty() ? 0 : *taken.rbegin();
  assignIds(doc.scene, taken, next, largest);
  // Lies above the highest number in use and ignores gaps: with a1, a9 and one unnamed primitive,
  // the latter becomes a2 and nextId is 10.
  doc.nextId = largest + 1;
  return doc;
}

}  // namespace nestrel
