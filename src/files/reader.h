// Reading ".tolv" text into a graphic document, or refusing it with the reason and the place.
#pragma once

#include <string_view>

#include "files/refusal.h"
#include "model/document.h"

namespace nestrel {

// Every failure of reading, the notation's own included, is a Refusal.
GraphicDocument read(std::string_view src);

}  // namespace nestrel
