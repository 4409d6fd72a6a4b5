// What a command line asks for, and how a second launch hands its command line to the first.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nestrel {

// Any "--tray" or "--hidden", in any position, the program's own path included.
bool isTrayMode(const std::vector<std::string>& args);

// The first argument after the program's path, whatever it is.
std::optional<std::string> candidateDocument(const std::vector<std::string>& args);

// A second launch's command line (program path first) and the folder it was started in.
struct Handover {
  std::vector<std::string> args;
  std::string workingDirectory;
};

// A byte-exact framing: arguments on Linux are bytes, not necessarily text.
std::string encodeHandover(const Handover& handover);
// None when the bytes are not a whole handover (a stray or cut-off connection).
std::optional<Handover> decodeHandover(std::string_view bytes);

// The document a second launch names: its first argument, a relative path taken from the
// folder the second launch was started in, since that is the folder its user meant.
std::optional<std::string> handedOverDocument(const Handover& handover);

}  // namespace nestrel
