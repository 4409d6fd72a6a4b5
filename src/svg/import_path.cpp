// Path data. Commands keep their numbers inline: an icon set's path data is most of its bytes,
// and a vector per command would be an allocation per command.
#include "svg/import_path.h"

#include <algorithm>
#include <optional>
#include <string>

#include "geometry/transforms.h"
#include "model/numbers.h"
#include "svg/import_error.h"
#include "svg/import_text.h"
#include "svg/import_transform.h"

namespace nestrel::svgimport {

namespace {

constexpr std::string_view LETTERS = "MmLlHhVvCcSsQqTtAaZz";

constexpr std::string_view MOVE = "move", LINE = "line", CUBIC = "cubic", QUAD = "quad",
                           ARC = "arc", CLOSE = "close";

int arity(char upper) {
  switch (upper) {
    case 'M':
    case 'L':
    case 'T':
      return 2;
    case 'H':
    case 'V':
      return 1;
    case 'C':
      return 6;
    case 'S':
    case 'Q':
      return 4;
    case 'A':
      return 7;
    default:
      return 0;
  }
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

PathCommand command(std::string_view op, std::initializer_list<double> numbers) noexcept {
  PathCommand out{op};
  for (const double n : numbers) out.numbers[out.count++] = n;
  return out;
}

}  // namespace

bool PathCommand::operator==(const PathCommand& other) const {
  const auto a = args(), b = other.args();
  return op == other.op && std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Read as a browser reads it: the commands up to the first error, none after it. An error is a
// character that is neither a command letter, a number, white space nor a comma; a number
// with no command to take it (before the first letter, or after a Z); a letter arriving while
// the command before it still wants numbers; and an arc flag that is not 0 or 1.
std::vector<PathCommand> parsePath(std::string_view d) {
  std::vector<PathCommand> out;
  std::optional<PathCommand> current;  // the command gathering numbers, if any
  bool wanting = false;                // a letter was written and has no numbers yet
  int want = 0;
  for (std::size_t i = 0; i < d.size();) {
    const char c = d[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == ',') {
      ++i;
      continue;
    }
    if (const std::size_t letter = LETTERS.find(c); letter != std::string_view::npos) {
      if (current && (wanting || current->count > 0)) break;
      ++i;
      const std::string_view op = LETTERS.substr(letter, 1);
      if (upper(c) == 'Z') {
        out.push_back(PathCommand{op});
        current.reset();
        continue;
      }
      current = PathCommand{op};
      want = arity(upper(c));
      wanting = true;
      continue;
    }
    if (!current) break;
    // An arc's flags are one character each, so "a1 1 0 000 5" is flags 0 and 0, then x 0.
    double value = 0;
    if (upper(current->op[0]) == 'A' && (current->count == 3 || current->count == 4)) {
      if (c != '0' && c != '1') break;
      ++i;
      value = c == '1' ? 1 : 0;
    } else {
      const auto number = scanNumber(d, i);
      if (!number) break;
      i = number->end;
      value = number->value;
    }
    // Taken in place rather than by a helper: a call per number is a trip through the page's
    // exception handling (see q).
    current->numbers[current->count++] = value;
    if (current->count < want) continue;
    out.push_back(*current);
    const char repeat = current->op == "M" ? 'L' : current->op == "m" ? 'l' : current->op[0];
    current = PathCommand{LETTERS.substr(LETTERS.find(repeat), 1)};
    wanting = false;
  }
  return out;
}

std::vector<PathCommand> toAbsolute(std::span<const PathCommand> commands) {
  // One command out for each in, written in place: a push per command would be a trip through
  // the page's exception handling (see q).
  std::vector<PathCommand> out(commands.size());
  std::size_t at = 0;
  double x = 0, y = 0, sx = 0, sy = 0;
  // A plain point and a flag rather than an optional: g++ 12 at -O3 reports the optional's
  // point as possibly uninitialised.
  Point control;
  bool haveControl = false;
  char previous = 0;
  for (const PathCommand& c : commands) {
    const char letter = c.op.empty() ? '?' : c.op[0];
    const char kind = upper(letter);
    const bool relative = letter != kind;
    if (c.op.size() != 1 || LETTERS.find(letter) == std::string_view::npos) {
      throw Unconvertible("a path command this converter does not know: " + std::string(c.op));
    }
    const double ox = relative ? x : 0, oy = relative ? y : 0;
    const auto& n = c.numbers;
    auto reflected = [&](char a, char b) {
      if ((previous == a || previous == b) && haveControl) {
        return Point{2 * x - control.x, 2 * y - control.y};
      }
      return Point{x, y};
    };
    switch (kind) {
      case 'M':
        x = sx = n[0] + ox;
        y = sy = n[1] + oy;
        out[at++] = command(MOVE, {x, y});
        haveControl = false;
        break;
      case 'L':
        x = n[0] + ox;
        y = n[1] + oy;
        out[at++] = command(LINE, {x, y});
        haveControl = false;
        break;
      case 'H':
        x = n[0] + ox;
        out[at++] = command(LINE, {x, y});
        haveControl = false;
        break;
      case 'V':
        y = n[0] + oy;
        out[at++] = command(LINE, {x, y});
        haveControl = false;
        break;
      case 'C': {
        const PathCommand cubic =
            command(CUBIC, {n[0] + ox, n[1] + oy, n[2] + ox, n[3] + oy, n[4] + ox, n[5] + oy});
        control = Point{cubic.numbers[2], cubic.numbers[3]}, haveControl = true;
        x = cubic.numbers[4];
        y = cubic.numbers[5];
        out[at++] = cubic;
        break;
      }
      case 'S': {
        const Point first = reflected('C', 'S');
        const PathCommand cubic =
            command(CUBIC, {first.x, first.y, n[0] + ox, n[1] + oy, n[2] + ox, n[3] + oy});
        control = Point{cubic.numbers[2], cubic.numbers[3]}, haveControl = true;
        x = cubic.numbers[4];
        y = cubic.numbers[5];
        out[at++] = cubic;
        break;
      }
      case 'Q': {
        const PathCommand quad = command(QUAD, {n[0] + ox, n[1] + oy, n[2] + ox, n[3] + oy});
        control = Point{quad.numbers[0], quad.numbers[1]}, haveControl = true;
        x = quad.numbers[2];
        y = quad.numbers[3];
        out[at++] = quad;
        break;
      }
      case 'T': {
        const Point through = reflected('Q', 'T');
        control = through, haveControl = true;
        x = n[0] + ox;
        y = n[1] + oy;
        out[at++] = command(QUAD, {through.x, through.y, x, y});
        break;
      }
      case 'A':
        x = n[5] + ox;
        y = n[6] + oy;
        out[at++] = command(ARC, {n[0], n[1], n[2], n[3], n[4], x, y});
        haveControl = false;
        break;
      default:  // Z
        x = sx;
        y = sy;
        out[at++] = PathCommand{CLOSE};
        haveControl = false;
        break;
    }
    previous = kind;
  }
  return out;
}

std::vector<PathCommand> transformCommands(std::vector<PathCommand> commands, const Matrix& m) {
  const bool translation = isTranslation(m);
  if (translation && m.e == 0 && m.f == 0) return commands;
  for (PathCommand& c : commands) {
    if (c.op == CLOSE) continue;
    if (c.op == ARC) {
      if (!translation) {
        throw Unconvertible(
            "an elliptical arc under a scale, rotation or skew, whose radii this converter will "
            "not guess at");
      }
      const Point end = applyMatrix(m, c.numbers[5], c.numbers[6]);
      c.numbers[5] = end.x;
      c.numbers[6] = end.y;
      continue;
    }
    for (std::uint8_t i = 0; i + 1 < c.count; i += 2) {
      const Point p = applyMatrix(m, c.numbers[i], c.numbers[i + 1]);
      c.numbers[i] = p.x;
      c.numbers[i + 1] = p.y;
    }
  }
  return commands;
}

PathGeometry splitCommands(std::span<const PathCommand> commands) {
  PathGeometry out;
  // Both filled in place, not pushed: a push per number would be a trip through the page's
  // exception handling (see q).
  std::vector<std::string_view> names(commands.size());
  for (std::size_t i = 0; i < commands.size(); ++i) names[i] = commands[i].op;
  out.ops.assign(names.begin(), names.end());
  std::size_t total = 0;
  for (const PathCommand& c : commands) total += c.count;
  out.coords.resize(total);
  std::size_t at = 0;
  for (const PathCommand& c : commands) {
    for (const double n : c.args()) out.coords[at++] = q(n);
  }
  return out;
}

}  // namespace nestrel::svgimport
