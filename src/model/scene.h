// Making documents and changing their scenes: identifiers, placement, lookup, order, the
// backdrop picture, clearing and cropping.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generated/defaults.h"
#include "geometry/transforms.h"
#include "model/document.h"

namespace nestrel {

// Today's date in UTC as "YYYY-MM-DD".
std::string today();

// What a new document starts from; every member has the editor's default, so
// newDocument({.title = "Notes"}) changes only the title.
struct DocumentOptions {
  std::string title = "Untitled";
  double width = DEFAULTS.spaceWidth;
  double height = DEFAULTS.spaceHeight;
};

// A draft dated today with an empty scene and style table and nextId 1. Throws the range
// error of q when a size is not finite.
GraphicDocument newDocument(const DocumentOptions& options = {});

// A copy that no later change to either document reaches. Image sources stay shared: they
// are immutable, so sharing one is indistinguishable from copying it, minus the megabytes.
GraphicDocument clone(const GraphicDocument& doc);

// Appends a copy of the primitive under the next identifier. With a style, the style is
// interned and its name stored under styleKeyFor(role); without one the copy keeps whatever
// reference it carried. Returns the placed copy.
Primitive place(GraphicDocument& doc, const Primitive& primitive,
                const std::optional<Style>& style = std::nullopt);

// Appends a copy under fresh identifiers: the copy takes the next one and every primitive
// inside it the following ones, in written order (each child before its own children). Style
// references stay as they were. Returns the placed copy.
Primitive placeCopy(GraphicDocument& doc, const Primitive& primitive);

// One member of a group being placed: the primitive and the style it should reference.
using Placement = std::pair<Primitive, std::optional<Style>>;

// Appends a new group holding copies of the primitives in order. The group takes the next
// identifier and its children the following ones; the group itself carries no style.
// Returns the placed group.
Primitive placeGroup(GraphicDocument& doc, const std::vector<Placement>& children);

// Lookups return a pointer into doc.scene, or nullptr when nothing matches. A pointer (rather
// than a copy) is what isBackdrop needs, since the backdrop is known by identity. It is valid
// until the scene is next changed.
//
// The top-level entry with the identifier; children of groups are not looked at.
Primitive* find(GraphicDocument& doc, std::string_view id);
const Primitive* find(const GraphicDocument& doc, std::string_view id);
// The top-level entry that is, or holds at any depth, the primitive with the identifier: a hit
// on an arrow's shaft selects the whole arrow.
Primitive* owner(GraphicDocument& doc, std::string_view id);
const Primitive* owner(const GraphicDocument& doc, std::string_view id);

// These act on the first top-level entry with the identifier and do nothing without one.
//
// Puts the primitive in the entry's place.
void replace(GraphicDocument& doc, std::string_view id, const Primitive& primitive);
// Removes the entry, then drops the styles nothing references (even when nothing was removed).
void remove(GraphicDocument& doc, std::string_view id);
// Moves the entry to the very end (drawn last, in front) or the very start (at the back,
// behind a backdrop too).
void toFront(GraphicDocument& doc, std::string_view id);
void toBack(GraphicDocument& doc, std::string_view id);

// Whether p is the scene's first entry itself (not an equal copy) and is an image covering
// the whole space from its origin. nullptr is not the backdrop.
bool isBackdrop(const GraphicDocument& doc, const Primitive* p);

// Removes every entry but the backdrop, then drops the styles nothing references.
void clearAnnotations(GraphicDocument& doc);

// Makes the (quantised) rectangle the space, without origin, and moves every entry by its
// negated corner so the picture stays where it looked. Nothing outside is deleted. Throws the
// range error of q for a non-finite member and passes on the errors of move; on a failure the
// document is left as it was. Returns the document.
GraphicDocument& crop(GraphicDocument& doc, const Box& rect);

// A document whose scene is the picture alone: image "a1" at (0, 0) covering the whole
// space, nextId 2. An empty title becomes "Screenshot".
GraphicDocument withBackdrop(ImageSource source, double width, double height,
                             std::string_view title = {});

}  // namespace nestrel
