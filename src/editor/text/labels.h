// Labels: a text run, or a group of runs with one run per line.
#pragma once

#include <vector>

#include "model/document.h"

namespace nestrel {

// A label is a text run, or a group of at least one child whose children are all text runs (one
// per line), wherever it came from.
bool isLabel(const Primitive& entry);

// A label's runs: a group's children, or the run itself.
std::vector<Primitive> labelRuns(const Primitive& label);

}  // namespace nestrel
