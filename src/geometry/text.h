// Text as data: a typed label becomes text runs, the runs become the label again, and the
// style a run is painted with.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "generated/defaults.h"
#include "model/document.h"

namespace nestrel {

// The family stack the editor writes: the generic family alone, since a named face is one
// the recipient may not have.
std::vector<std::string> fontStack();

// One run at the baseline (x, y), content kept as typed, or nothing for blank content.
// Throws std::invalid_argument for a size that does not quantise to a positive number.
std::optional<Primitive> makeText(double x, double y, std::string_view content,
                                  double size = DEFAULTS.fontSize);

// The distance between two baselines, unrounded.
double lineStep(double size);

// One run per line of the content (split at line feeds), the first on the baseline y and
// each later one a line step lower. Blank lines at either end are dropped; a blank line inside
// writes no run but still takes its step.
std::vector<Primitive> makeLabel(double x, double y, std::string_view content,
                                 double size = DEFAULTS.fontSize);

// The text of a label: its runs' contents top to bottom joined by line feeds, with an empty
// line wherever the spacing shows one. The step comes from `size`, or from the first run.
// Throws std::invalid_argument for a run without a baseline and std::length_error when the
// spacing asks for an absurd number of lines.
std::string labelText(std::span<const Primitive> runs, std::optional<double> size = std::nullopt);

// A fill of the colour and no stroke: a run's size, not a stroke width, is what the width
// control sets.
Style textStyle(std::string colour);

// Whether nothing is left once white space and line terminators are trimmed from both ends.
bool isBlank(std::string_view text);

// The length of the text in UTF-16 code units, the unit text is measured in.
std::size_t utf16Length(std::string_view text);

}  // namespace nestrel
