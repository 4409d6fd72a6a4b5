// Path data. The arities are the vocabulary's; only the letters are SVG's.
#include "svg/path_data.h"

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
  std::string out;
  out.reserve(ops.size() * 8 + coords.size() * 8);
  std::size_t next = 0;
  for (const std::string& op : ops) {
    const std::optional<int> code = opcodeCode(op);
    if (!code) throw RenderError("unknown path opcode: " + op);
    if (!out.empty()) out.push_back(' ');
    out.push_back(LETTERS[*code]);
    for (int i = 0; i < PATH_OPCODES[*code].arity; ++i) {
      if (i > 0) out.push_back(' ');
      // A path that holds too few numbers fails as an unreadable number would, not by reading
      // past its end.
      out += fmt(next < coords.size() ? coords[next] : std::numeric_limits<double>::quiet_NaN());
      ++next;
    }
  }
  return out;
}

}  // namespace nestrel
