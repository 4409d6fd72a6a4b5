// Path data. The arities are the vocabulary's; only the letters are SVG's.
#include "svg/path_data.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "generated/vocabulary.h"
#include "model/numbers.h"
#include "svg/render_error.h"

namespace nestrel {

namespace {

// SVG's command letter of each opcode, by its code.
constexpr std::string_view LETTERS = "MLCQAZ";
static_assert(LETTERS.size() == std::tuple_size_v<decltype(PATH_OPCODES)>);

}  // namespace

std::string pathData(std::span<const std::string> ops, std::span<const double> coords) {
  // Written through the index into a text grown ahead of need, not a character at a time: in the
  // page each append is a call that may throw, and so a trip through JavaScript's exception
  // handling, for every separator of every path drawn.
  std::string out(ops.size() * 2 + coords.size() * 8 + 16, '\0');
  std::size_t at = 0;
  std::size_t next = 0;
  const auto room = [&](std::size_t n) {
    if (at + n > out.size()) out.resize(std::max(out.size() * 2, at + n));
  };
  for (const std::string& op : ops) {
    const std::optional<int> code = opcodeCode(op);
    if (!code) throw RenderError("unknown path opcode: " + op);
    room(2);
    if (at > 0) out[at++] = ' ';
    out[at++] = LETTERS[*code];
    for (int i = 0; i < PATH_OPCODES[*code].arity; ++i) {
      // A path that holds too few numbers fails as an unreadable number would, not by reading
      // past its end.
      const std::string number =
          fmt(next < coords.size() ? coords[next] : std::numeric_limits<double>::quiet_NaN());
      ++next;
      room(number.size() + 1);
      if (i > 0) out[at++] = ' ';
      std::memcpy(out.data() + at, number.data(), number.size());
      at += number.size();
    }
  }
  out.resize(at);
  return out;
}

}  // namespace nestrel
