// nestrel's settings: one small INI file of sections and keys in the user's config folder, in the
// form Qt's settings class reads and writes, so that a settings window can share it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nestrel {

// A parsed settings file. Lines this program does not know (comments, other sections and keys)
// are kept as they were, so a rewrite changes only the values that were set.
class SettingsFile {
 public:
  // Never fails: a line that is no section, key, comment or blank line, or that is not UTF-8
  // text, is kept byte for byte, takes no part in reading, and is named in problems().
  static SettingsFile parse(std::string_view text);

  // "line 3 is not a key=value", one per line that could not be read, in file order.
  const std::vector<std::string>& problems() const { return problems_; }

  std::optional<std::string> get(std::string_view section, std::string_view key) const;
  // Replaces the key's value where it stands, or adds it at the end of its section (a new section
  // at the end of the file).
  void set(std::string_view section, std::string_view key, std::string_view value);
  // Removes the key; a section left empty stays.
  void remove(std::string_view section, std::string_view key);
  std::string text() const;

 private:
  struct Line {
    std::string section;  // the section the line lies in ("" before the first)
    std::string key;      // empty for anything but a key
    std::string text;     // the whole line, without its line break
  };
  std::vector<Line> lines_;
  std::vector<std::string> problems_;
};

class SettingsDamaged : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// $XDG_CONFIG_HOME/nestrel/nestrel.conf, or ~/.config/... when XDG_CONFIG_HOME is unset or not
// absolute; none when neither is known.
std::optional<std::string> settingsPath(const char* xdgConfigHome, const char* home);

// The file at `path`, or an empty one when there is none yet. Lines that cannot be read are named
// in `problem` and kept as they stand, so a write never drops what a person typed. A file that
// cannot be read at all comes back empty and not `writable`: writing it would lose it.
struct LoadedSettings {
  SettingsFile file;
  std::optional<std::string> problem;
  bool writable = true;
};
LoadedSettings loadSettings(const std::string& path);

// Writes the file in one piece, making its folder. Fails with a CommandFailure carrying the
// system's text; the file that was there is then unchanged.
void saveSettings(const std::string& path, const SettingsFile& file);

}  // namespace nestrel
