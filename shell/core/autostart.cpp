// The autostart entry and where it lives.
#include "core/autostart.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "core/failure.h"
#include "core/file_replace.h"

namespace nestrel {

// Builds the desktop entry that starts the program in the tray, works out where it belongs, writes
// or removes it, and reads the command-line flag that asks for either. The parts share no state:
// the caller passes the path and the wanted setting from one to the next.
std::string autostartEntry() {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=nestrel\n"
         "Comment=Print Screen to capture\n"
         "Exec=nestrel --tray\n"
         "TryExec=nestrel\n"
         "Icon=nestrel\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> autostartPath(const char* xdgConfigHome, const char* home) {
  // An empty or relative value fails the slash test and falls through to the home folder, just as
  // an unset one does.
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    return std::string(xdgConfigHome) + "/autostart/nestrel.desktop";
  }
  if (home != nullptr && home[0] == '/') {
    return std::string(home) + "/.config/autostart/nestrel.desktop";
  }
  return std::nullopt;
}

void setAutostart(const std::string& path, bool on) {
  const std::filesystem::path file(path);
  std::error_code error;
  if (on) {
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) throw osFailure(error.value());
    replaceFile(path, autostartEntry());
    return;
  }
  // ENOENT means the entry is already gone, which is the wanted result, so turning it off twice
  // succeeds.
  if (std::remove(path.c_str()) != 0 && errno != ENOENT) throw osFailure(errno);
}

std::optional<bool> autostartRequest(int argc, const char* const* argv) {
  constexpr std::string_view FLAG = "--autostart=";
  std::optional<bool> wanted;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The flag includes its equals sign, so a bare "--autostart" is passed over here rather than
    // refused.
    if (arg.substr(0, FLAG.size()) != FLAG) continue;
    const std::string_view value = arg.substr(FLAG.size());
    if (value == "on") {
      // The loop goes on after a match, so the last flag wins and a bad value later on still
      // throws.
      wanted = true;
    } else if (value == "off") {
      wanted = false;
    } else {
      throw std::invalid_argument("--autostart takes on or off, not \"" + std::string(value) +
                                  "\"");
    }
  }
  return wanted;
}

}  // namespace nestrel
