// Tables of the "@vocab/graphic/v0" vocabulary.
#include "generated/vocabulary.h"

namespace nestrel {

namespace {

using R = Requirement;
using K = std::string_view;

// Lays out the vocabulary's key rules, primitive roles and path opcodes as constant tables, with
// two linear lookups over them. The small arrays in the unnamed namespace back the spans in
// PRIMITIVES; a span holds just a pointer and a length, so the arrays must last as long as the
// table does. Order carries meaning in places: a role's keys are listed in output order, and an
// opcode's position is its code.
constexpr std::array<K, 2> PATH_KEYS{"ops", "coords"};
constexpr std::array<K, 4> LINE_KEYS{"x1", "y1", "x2", "y2"};
constexpr std::array<K, 1> POINTS_KEYS{"points"};
constexpr std::array<K, 5> RECT_KEYS{"x", "y", "width", "height", "radius"};
constexpr std::array<K, 4> RECT_REQUIRED{"x", "y", "width", "height"};
constexpr std::array<K, 4> ELLIPSE_KEYS{"cx", "cy", "rx", "ry"};
// Repeats the keys of TEXT_KEYS in the same order, and TEXT_REQUIRED repeats those marked Required
// there. A change to one table has to be made in the others.
constexpr std::array<K, 10> TEXT_GEOMETRY{"x",      "y",      "content", "font",  "size",
                                          "extent", "anchor", "weight",  "style", "direction"};
constexpr std::array<K, 5> TEXT_REQUIRED{"x", "y", "content", "font", "size"};
constexpr std::array<K, 6> IMAGE_KEYS{"x", "y", "width", "height", "source", "name"};
constexpr std::array<K, 5> IMAGE_REQUIRED{"x", "y", "width", "height", "source"};
// "transform" is also in COMMON_KEYS, as is the "style" of a text, so code that joins the two
// lists meets these keys twice.
constexpr std::array<K, 3> GROUP_KEYS{"children", "transform", "clip"};
constexpr std::array<K, 1> GROUP_REQUIRED{"children"};

}  // namespace

const std::array<KeyRule, 11> ROOT_KEYS{{
    {"title", R::Required},
    {"status", R::Required},
    {"at", R::Required},
    {"space", R::Required},
    {"precision", R::Required},
    {"scene", R::Required},
    {"description", R::Optional},
    {"paints", R::Optional},
    {"ramps", R::Conditional},
    {"styles", R::Optional},
    {"source", R::Optional},
}};

const std::array<KeyRule, 5> SPACE_KEYS{{
    {"width", R::Required},
    {"height", R::Required},
    {"unit", R::Required},
    {"y-axis", R::Required},
    {"origin", R::Optional},
}};

// A role without optional geometry passes the same array twice, as "path" does. "rect" passes two,
// since "radius" may be left out.
const std::array<RoleKeys, 9> PRIMITIVES{{
    {"path", PATH_KEYS, PATH_KEYS},
    {"line", LINE_KEYS, LINE_KEYS},
    {"polyline", POINTS_KEYS, POINTS_KEYS},
    {"polygon", POINTS_KEYS, POINTS_KEYS},
    {"rect", RECT_KEYS, RECT_REQUIRED},
    {"ellipse", ELLIPSE_KEYS, ELLIPSE_KEYS},
    {"text", TEXT_GEOMETRY, TEXT_REQUIRED},
    {"image", IMAGE_KEYS, IMAGE_REQUIRED},
    {"group", GROUP_KEYS, GROUP_REQUIRED},
}};

const std::array<std::string_view, 7> COMMON_KEYS{"name", "style",   "styled",   "stroke",
                                                  "fill", "opacity", "transform"};

const std::array<KeyRule, 10> TEXT_KEYS{{
    {"x", R::Required},
    {"y", R::Required},
    {"content", R::Required},
    {"font", R::Required},
    {"size", R::Required},
    {"extent", R::Optional},
    {"anchor", R::Optional},
    {"weight", R::Optional},
    {"style", R::Conditional},
    {"direction", R::Optional},
}};

const std::array<KeyRule, 7> STROKE_KEYS{{
    {"paint", R::Required},
    {"width", R::Required},
    {"dash", R::Optional},
    {"cap", R::Optional},
    {"join", R::Optional},
    {"miter", R::Optional},
    {"opacity", R::Optional},
}};

const std::array<KeyRule, 3> FILL_KEYS{{
    {"paint", R::Required},
    {"rule", R::Optional},
    {"opacity", R::Optional},
}};

const std::array<std::string_view, 6> TRANSFORM_KEYS{"a", "b", "c", "d", "e", "f"};

// Rows must keep their places, because opcodeCode returns the index: "move" is 0 and "close" is 5.
// Inserting a row in the middle would renumber those after it. The arities differ, so a move, a
// line and a close take 2 + 2 + 0 = 4 numbers.
const std::array<PathOpcode, 6> PATH_OPCODES{{
    {"move", 2},
    {"line", 2},
    {"cubic", 6},
    {"quad", 4},
    {"arc", 7},
    {"close", 0},
}};

const VocabularySource SOURCE{
    "graphic — artwork stored exactly, with nothing required to mean anything",
    "draft",
    "fe48144b9a236cfdd0b4b372587aab1a5f34712ce6442035e39825753ea1aa91",
};

const RoleKeys* roleKeys(std::string_view role) {
  for (const RoleKeys& row : PRIMITIVES) {
    if (row.role == role) return &row;
  }
  return nullptr;
}

std::optional<int> opcodeCode(std::string_view name) {
  for (std::size_t i = 0; i < PATH_OPCODES.size(); ++i) {
    if (PATH_OPCODES[i].name == name) return static_cast<int>(i);
  }
  // An empty optional is needed because 0 is a real code, that of "move"; callers should test for
  // presence, not for a non-zero value.
  return std::nullopt;
}

}  // namespace nestrel
