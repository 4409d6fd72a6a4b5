// Command-line rules and the hand-over framing.
#include "core/launch.h"

#include <algorithm>
#include <charconv>

#include "core/capture_options.h"

namespace nestrel {

namespace {

// Reads what a launch asks for from its arguments, and packs a command line into one byte string
// for another instance. encodeHandover writes the magic, the working directory, the argument count
// and then the arguments; decodeHandover has to take them in that same order. handedOverDocument
// applies candidateDocument to the decoded arguments and resolves the path against the folder that
// came with them.
constexpr std::string_view MAGIC = "nestrel-handover-1\n";

// Each field is its length in decimal, a colon and its bytes (a netstring without the comma).
void putField(std::string& out, std::string_view field) {
  // "abc" becomes "3:abc" and an empty field "0:". The length comes first, so a field may itself
  // hold colons, newlines or zero bytes without escaping.
  out += std::to_string(field.size());
  out += ':';
  out += field;
}

// Consumes the field from the front of `in` on success only; a refused field leaves `in`
// untouched.
std::optional<std::string> takeField(std::string_view& in) {
  const auto colon = in.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 12) return std::nullopt;
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(in.data(), in.data() + colon, length);
  // The number must run right up to the colon, so "3x:" is refused. `colon` is below in.size(), so
  // the subtraction cannot wrap, whereas adding to an enormous `length` could.
  if (error != std::errc() || end != in.data() + colon || length > in.size() - colon - 1) {
    return std::nullopt;
  }
  std::string field(in.substr(colon + 1, length));
  in.remove_prefix(colon + 1 + length);
  return field;
}

}  // namespace

bool isTrayMode(const std::vector<std::string>& args) {
  return wantsCapture(args) || wantsSettings(args) ||
         std::any_of(args.begin(), args.end(),
                     [](const std::string& a) { return a == "--tray" || a == "--hidden"; });
}

bool wantsSettings(const std::vector<std::string>& args) {
  return args.size() > 1 &&
         std::find(args.begin() + 1, args.end(), SETTINGS_ARGUMENT) != args.end();
}

bool wantsCapture(const std::vector<std::string>& args) {
  return args.size() > 1 && std::find(args.begin() + 1, args.end(), CAPTURE_ARGUMENT) != args.end();
}

std::optional<std::string> candidateDocument(const std::vector<std::string>& args) {
  if (args.size() < 2 || isCaptureOption(args, 1) || args[1] == SETTINGS_ARGUMENT) {
    return std::nullopt;
  }
  return args[1];
}

std::string encodeHandover(const Handover& handover) {
  std::string out(MAGIC);
  putField(out, handover.workingDirectory);
  putField(out, std::to_string(handover.args.size()));
  for (const std::string& arg : handover.args) putField(out, arg);
  return out;
}

std::optional<Handover> decodeHandover(std::string_view bytes) {
  if (bytes.substr(0, MAGIC.size()) != MAGIC) return std::nullopt;
  bytes.remove_prefix(MAGIC.size());
  Handover handover;
  auto directory = takeField(bytes);
  auto count = takeField(bytes);
  if (!directory || !count) return std::nullopt;
  handover.workingDirectory = std::move(*directory);
  std::size_t n = 0;
  const auto [end, error] = std::from_chars(count->data(), count->data() + count->size(), n);
  if (error != std::errc() || end != count->data() + count->size()) return std::nullopt;
  // Nothing is reserved from `n`: a count larger than the data ends at the first argument that is
  // not there.
  for (std::size_t i = 0; i < n; ++i) {
    auto arg = takeField(bytes);
    if (!arg) return std::nullopt;
    handover.args.push_back(std::move(*arg));
  }
  // Bytes left over after the last counted argument make the whole message invalid.
  if (!bytes.empty()) return std::nullopt;
  return handover;
}

std::optional<std::string> handedOverDocument(const Handover& handover) {
  auto path = candidateDocument(handover.args);
  // Absolute and empty paths come back unchanged, as does a relative one when no folder is known.
  if (!path || path->empty() || path->front() == '/' || handover.workingDirectory.empty()) {
    return path;
  }
  std::string folder = handover.workingDirectory;
  if (folder.back() != '/') folder += '/';
  return folder + *path;
}

}  // namespace nestrel
