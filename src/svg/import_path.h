// SVG path data read into the vocabulary's six absolute opcodes, moved through a matrix and split
// into a path's `ops` and `coords`.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"

namespace nestrel::svgimport {

// One command with its numbers. As parsePath gives it, `op` is the SVG letter ("M", "c"...);
// in a command list it is a vocabulary opcode (`move`, `line`, `cubic`, `quad`, `arc`, `close`)
// with absolute coordinates. Seven numbers (an arc's) are the most any command takes.
struct PathCommand {
  std::string_view op;
  std::uint8_t count = 0;
  std::array<double, 7> numbers{};

  std::span<const double> args() const { return {numbers.data(), count}; }
  bool operator==(const PathCommand& other) const;
};

// A path's geometry as the document holds it.
struct PathGeometry {
  std::vector<std::string> ops;
  std::vector<double> coords;
};

// The commands of path data, left to right, up to the first error, as a browser draws them: a
// command repeats while numbers keep coming (an M repeating as L, an m as l); an arc's two flags
// are one character each ("0" or "1", separators optional); a stray character, a number with no
// command, an incomplete set of numbers and a flag that is not 0 or 1 end the data there.
std::vector<PathCommand> parsePath(std::string_view d);

// The command list of parsed commands: relative made absolute, H and V as lines, S and T with
// their reflected control points. Throws Unconvertible for a letter it does not know.
std::vector<PathCommand> toAbsolute(std::span<const PathCommand> commands);

// The command list moved through m: unchanged for the identity, every point mapped otherwise.
// An arc moves only under a translation; under anything else it is refused, since its radii and
// rotation cannot simply be passed through.
std::vector<PathCommand> transformCommands(std::vector<PathCommand> commands, const Matrix& m);

// One opcode per command and every number in order, quantised.
PathGeometry splitCommands(std::span<const PathCommand> commands);

}  // namespace nestrel::svgimport
