// What a command line asks for, and how a second launch hands its command line to the first.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nestrel {

inline constexpr std::string_view CAPTURE_ARGUMENT = "--capture";
inline constexpr std::string_view SETTINGS_ARGUMENT = "--settings";

// Any "--tray" or "--hidden", in any position, the program's own path included. A launch that
// only asks for a capture starts in the tray too: the capture hides the window anyway, and the
// editor comes back with the picture.
bool isTrayMode(const std::vector<std::string>& args);

// "--settings" in any position after the program's path: show the settings window, in the
// running instance or in one started in the tray for it.
bool wantsSettings(const std::vector<std::string>& args);
// "--capture" in any position after the program's path: start a capture as the tray's
// "Capture region" does, in the running instance or in one started for it.
bool wantsCapture(const std::vector<std::string>& args);

// The first argument after the program's path, whatever it is, except "--capture" and its
// options and "--settings", which are never a document.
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
