// The vocabulary gate: a document's plain body checked and turned into a GraphicDocument.
#pragma once

#include <string_view>

#include "files/plain.h"
#include "files/refusal.h"
#include "model/document.h"

namespace nestrel {

// Checks the top-level block named `name` with its body, in the gate's order, and builds the
// document (identifiers given, nextId computed). Moves texts out of the body instead of copying
// them. Throws Refusal.
GraphicDocument admit(std::string_view name, PlainValue&& body);

}  // namespace nestrel
