// Starting in the tray at login: an XDG autostart entry that the person turns on or off.
#pragma once

#include <optional>
#include <string>

namespace nestrel {

// The entry's text. TryExec makes a desktop skip it once the program is uninstalled, so an entry
// left in a home folder never starts anything stale.
std::string autostartEntry();

// $XDG_CONFIG_HOME/autostart/nestrel.desktop, or ~/.config/... when XDG_CONFIG_HOME is unset or
// not absolute (as the base directory rules say); none when neither is known.
std::optional<std::string> autostartPath(const char* xdgConfigHome, const char* home);

// Writes or removes the entry at `path`, creating its folder. Fails with a CommandFailure
// carrying the system's text; removing an entry that is not there is not a failure.
void setAutostart(const std::string& path, bool on);

// "--autostart=on" or "--autostart=off" anywhere after the program's path: true or false; none
// when the launch does not ask. Throws std::invalid_argument for any other value.
std::optional<bool> autostartRequest(int argc, const char* const* argv);

}  // namespace nestrel
