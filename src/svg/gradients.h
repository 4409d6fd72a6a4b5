// The document's paint servers as real SVG gradients, declared once and referenced by name.
#pragma once

#include <optional>

#include "model/document.h"
#include "svg/element.h"

namespace nestrel {

// Nothing when the document declares no paint servers. Otherwise a `defs` element with one
// gradient per server whose ramp is declared, in the document's order; a server whose ramp is
// missing is left out, and a `defs` whose every server was left out stays, empty.
std::optional<Element> defs(const GraphicDocument& doc);

}  // namespace nestrel
