// The canonical ".tolv" text of a graphic document.
#pragma once

#include <string>

#include "files/spelling.h"
#include "model/document.h"

namespace nestrel {

// One document gives one sequence of bytes. Fails with WriteFailure (or the range error of q
// for a number that is not finite) when the document holds something that would not read back
// as itself; nothing is returned then and the document is never changed.
std::string write(const GraphicDocument& doc);

}  // namespace nestrel
