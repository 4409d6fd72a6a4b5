// Document creation and the scene operations the editor commits.
#include "model/scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "model/numbers.h"
#include "model/styles.h"

namespace nestrel {

namespace {

// Creates documents and edits their scene in place: adding, finding, replacing, reordering,
// removing and cropping entries. Identifiers come from the document's own nextId counter, so a
// fresh document gives "a1", then "a2", and a number is not handed out again when its entry goes.
// Lookups by id go through firstWithId, which sees top-level entries, while owner uses holds to
// search inside groups. Pointers from find and owner point into doc.scene, so adding, removing or
// reordering entries can invalidate or redirect them. The place functions return copies instead.
std::string nextIdentifier(GraphicDocument& doc) {
  return "a" + std::to_string(doc.nextId++);
}

// A copy under a fresh identifier, referencing the interned style when one is given.
Primitive placed(GraphicDocument& doc, const Primitive& primitive,
                 const std::optional<Style>& style) {
  Primitive copy = primitive;
  copy.id = nextIdentifier(doc);
  // Written through styleRef because text keeps its reference in styled, where style is the slant.
  if (style) styleRef(copy) = intern(doc, *style);
  return copy;
}

// Numbers a parent before its children: with nextId at 5, a group of two becomes a5 and its
// children a6 and a7.
void renumber(GraphicDocument& doc, Primitive& p) {
  p.id = nextIdentifier(doc);
  for (Primitive& child : p.children) renumber(doc, child);
}

bool holds(const Primitive& p, std::string_view id) {
  if (p.id == id) return true;
  return std::any_of(p.children.begin(), p.children.end(),
                     [&](const Primitive& child) { return holds(child, id); });
}

// The scene type is deduced so that both find overloads and the editing functions share one
// search; no match gives end().
template <typename Scene>
auto firstWithId(Scene& scene, std::string_view id) {
  return std::find_if(scene.begin(), scene.end(), [&](const Primitive& p) { return p.id == id; });
}

}  // namespace

std::string today() {
  using namespace std::chrono;
  // system_clock counts in UTC, so the day can differ from the local calendar's.
  const year_month_day date{floor<days>(system_clock::now())};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

GraphicDocument newDocument(const DocumentOptions& options) {
  GraphicDocument doc;
  doc.title = options.title;
  doc.status = "draft";
  doc.at = today();
  // q rounds the size onto the grid and throws for a number that is not finite.
  doc.space = Space{q(options.width), q(options.height), "user", "down", std::nullopt};
  doc.nextId = 1;
  return doc;
}

GraphicDocument clone(const GraphicDocument& doc) {
  // Every member is a value; the one shared part, ImageSource, is read-only text.
  return doc;
}

Primitive place(GraphicDocument& doc, const Primitive& primitive,
                const std::optional<Style>& style) {
  doc.scene.push_back(placed(doc, primitive, style));
  return doc.scene.back();
}

// Unlike place, this renews the identifiers of nested children too, so a copied group shares none
// with its original.
Primitive placeCopy(GraphicDocument& doc, const Primitive& primitive) {
  Primitive copy = primitive;
  renumber(doc, copy);
  doc.scene.push_back(std::move(copy));
  return doc.scene.back();
}

Primitive placeGroup(GraphicDocument& doc, const std::vector<Placement>& children) {
  Primitive group;
  group.role = "group";
  group.id = nextIdentifier(doc);
  group.children.reserve(children.size());
  for (const auto& [primitive, style] : children) {
    group.children.push_back(placed(doc, primitive, style));
  }
  doc.scene.push_back(std::move(group));
  return doc.scene.back();
}

Primitive* find(GraphicDocument& doc, std::string_view id) {
  const auto found = firstWithId(doc.scene, id);
  return found == doc.scene.end() ? nullptr : &*found;
}

const Primitive* find(const GraphicDocument& doc, std::string_view id) {
  const auto found = firstWithId(doc.scene, id);
  return found == doc.scene.end() ? nullptr : &*found;
}

Primitive* owner(GraphicDocument& doc, std::string_view id) {
  // The cast is sound because doc itself is not const here.
  return const_cast<Primitive*>(owner(std::as_const(doc), id));
}

const Primitive* owner(const GraphicDocument& doc, std::string_view id) {
  const auto found = std::find_if(doc.scene.begin(), doc.scene.end(),
                                  [&](const Primitive& p) { return holds(p, id); });
  return found == doc.scene.end() ? nullptr : &*found;
}

void replace(GraphicDocument& doc, std::string_view id, const Primitive& primitive) {
  if (Primitive* entry = find(doc, id)) *entry = primitive;
}

void remove(GraphicDocument& doc, std::string_view id) {
  const auto found = firstWithId(doc.scene, id);
  if (found != doc.scene.end()) doc.scene.erase(found);
  // Runs even when no top-level entry matched.
  collectGarbage(doc);
}

void toFront(GraphicDocument& doc, std::string_view id) {
  const auto found = firstWithId(doc.scene, id);
  // Moves the entry to the end and keeps the others in order: B in A, B, C, D gives A, C, D, B.
  if (found != doc.scene.end()) std::rotate(found, found + 1, doc.scene.end());
}

void toBack(GraphicDocument& doc, std::string_view id) {
  const auto found = firstWithId(doc.scene, id);
  if (found != doc.scene.end()) std::rotate(doc.scene.begin(), found, found + 1);
}

// Compares addresses, so p must point at the scene's first element; an equal copy does not count.
// An absent coordinate or size fails the exact comparisons.
bool isBackdrop(const GraphicDocument& doc, const Primitive* p) {
  if (p == nullptr || p->role != "image") return false;
  if (doc.scene.empty() || p != &doc.scene.front()) return false;
  const Point origin = doc.space.origin.value_or(Point{});
  return p->x == origin.x && p->y == origin.y && p->width == doc.space.width &&
         p->height == doc.space.height;
}

void clearAnnotations(GraphicDocument& doc) {
  const bool keepFirst = !doc.scene.empty() && isBackdrop(doc, &doc.scene.front());
  doc.scene.erase(doc.scene.begin() + (keepFirst ? 1 : 0), doc.scene.end());
  collectGarbage(doc);
}

GraphicDocument& crop(GraphicDocument& doc, const Box& rect) {
  const double x = q(rect.x), y = q(rect.y), width = q(rect.width), height = q(rect.height);
  // Build the moved scene aside first: if any entry cannot be moved, the document keeps its
  // old space and scene rather than half of each.
  std::vector<Primitive> moved;
  moved.reserve(doc.scene.size());
  // Offsets are negated so the crop's corner becomes zero: with x = 10, an entry at 25 lands at
  // 15.
  for (const Primitive& p : doc.scene) moved.push_back(nestrel::move(p, -x, -y));
  doc.space.width = width;
  doc.space.height = height;
  doc.space.origin.reset();
  doc.scene = std::move(moved);
  return doc;
}

GraphicDocument withBackdrop(ImageSource source, double width, double height,
                             std::string_view title) {
  GraphicDocument doc =
      newDocument({.title = title.empty() ? std::string("Screenshot") : std::string(title),
                   .width = width,
                   .height = height});
  Primitive image;
  image.role = "image";
  image.x = 0;
  image.y = 0;
  // Taken from the space, already rounded by newDocument, so isBackdrop's exact comparison holds.
  image.width = doc.space.width;
  image.height = doc.space.height;
  image.source = std::move(source);
  place(doc, image);
  return doc;
}

}  // namespace nestrel
