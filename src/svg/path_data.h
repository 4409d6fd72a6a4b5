// The SVG path data text of a path's opcodes and numbers.
#pragma once

#include <span>
#include <string>

namespace nestrel {

// Each opcode's letter followed by its numbers, written with fmt, all separated by single spaces
// ("M0 0 L10 0 L0 10 Z"). Throws RenderError "unknown path opcode: {op}" for an opcode outside
// the table, and the range error of fmt when a number is not finite or the numbers run out.
std::string pathData(std::span<const std::string> ops, std::span<const double> coords);

}  // namespace nestrel
