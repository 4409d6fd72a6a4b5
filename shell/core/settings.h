// What a person can set, as one plain record with its defaults: read leniently from the settings
// file, each bad value named, and written back changing only the keys that changed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings_file.h"

namespace nestrel {

// What Enter (and the Capture button) does with the region.
enum class AfterCapture { Edit, Copy, Save };

// A key combination for the whole desktop: at least one of Ctrl, Alt or Super with one key,
// written as Qt writes one ("Ctrl+Shift+S", "Ctrl+Alt+P", "Meta+F5").
struct Shortcut {
  bool ctrl = false, shift = false, alt = false, meta = false;
  std::string key;  // "S", "5", "F5": upper-case letters, digits, F1 to F24
  bool operator==(const Shortcut&) const = default;
};

inline const Shortcut DEFAULT_SHORTCUT{true, true, false, false, "S"};

// None unless the text is modifiers and one key this program can grab, as described above.
// Modifier names are matched without regard to case ("ctrl+alt+p" reads too).
std::optional<Shortcut> parseShortcut(std::string_view text);
std::string shortcutText(const Shortcut& shortcut);

struct Settings {
  AfterCapture afterCapture = AfterCapture::Edit;
  std::string saveFolder;  // empty: the Screenshots folder in the person's pictures
  std::string namePattern = "Screenshot %Y-%m-%d %H-%M-%S";
  bool saveDocument = false;  // the .tolv beside the PNG
  Shortcut shortcut = DEFAULT_SHORTCUT;
  bool watchPrintKey = true;
  bool trayIcon = true;
  bool loupe = true;
  std::string readingLanguages;  // "eng+deu"; empty: English
  bool operator==(const Settings&) const = default;
};

// The settings held in the file, defaults where it says nothing. A value that cannot be used is
// ignored (its default stands) and its name ("capture/after") listed in `bad`.
struct ReadSettings {
  Settings settings;
  std::vector<std::string> bad;
};
ReadSettings readSettings(const SettingsFile& file);

// Writes the keys whose values differ between `before` and `after`, and no other: a value a
// person wrote by hand that this program could not use stays as it was until it is set anew.
void writeSettings(SettingsFile& file, const Settings& before, const Settings& after);

// The one message for what was wrong with a file: its unreadable lines and bad values, or none.
std::optional<std::string> settingsComplaint(const std::string& path, const SettingsFile& file,
                                             const std::vector<std::string>& bad);

// $XDG_PICTURES_DIR as user-dirs.dirs names it (the folder xdg-user-dir prints), read without a
// shell: "$HOME/..." or an absolute path; `home`/Pictures when the file does not say.
std::string picturesFolder(std::string_view userDirs, const std::string& home);
// The folder captures are saved to: the setting, or that folder's "Screenshots".
std::string saveFolderOf(const Settings& settings, std::string_view userDirs,
                         const std::string& home);

}  // namespace nestrel
