// Reading and writing the settings file. Values are plain text: nestrel writes only numbers and
// true/false, which Qt's reader takes as they are.
#include "core/settings_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/failure.h"
#include "core/file_replace.h"
#include "core/utf8_text.h"

namespace nestrel {

namespace {

// The result is a view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

SettingsFile SettingsFile::parse(std::string_view text) {
  SettingsFile file;
  std::string section;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    // A last line without a line break gives npos, and the rest is used up. "a=1\nb=2" gives two
    // lines, and so does "a=1\nb=2\n": no empty third one.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    // A line keeps its carriage return: a file written on Windows stays as it was written.
    const std::string_view line = trimmed(raw);
    // Starts with the section in force so far and no key. The empty key marks a line that holds no
    // setting, so a comment or a damaged line is simply left like this.
    Line kept{section, "", std::string(raw)};
    const auto damaged = [&](const char* what) {
      file.problems_.push_back("line " + std::to_string(number) + " is not " + what);
    };
    if (!isValidUtf8(line) || line.find('\0') != std::string_view::npos) {
      damaged("text");
    } else if (line.empty() || line.front() == ';' || line.front() == '#') {
      // kept as it is
    } else if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) {
        // The keys below it stay in the section before: guessing where they belong could set a
        // value the person never meant.
        damaged("a [section]");
      } else {
        section = std::string(trimmed(line.substr(1, line.size() - 2)));
        kept.section = section;
      }
    } else {
      const std::size_t equals = line.find('=');
      // "=5" is refused as well: its key would be empty, and the line would pass for a comment
      // without being reported.
      if (equals == std::string_view::npos || trimmed(line.substr(0, equals)).empty()) {
        damaged("a key=value");
      } else {
        kept.key = std::string(trimmed(line.substr(0, equals)));
      }
    }
    file.lines_.push_back(std::move(kept));
  }
  return file;
}

// When a key is repeated the first line wins, the same one set() rewrites. The value is cut from
// the stored line on each call, after the first '=': "a = b=c" gives "b=c". A line with a key has
// that sign, since parse() stores no key without it and set() writes it.
std::optional<std::string> SettingsFile::get(std::string_view section, std::string_view key) const {
  for (const Line& line : lines_) {
    if (line.section != section || line.key != key) continue;
    return std::string(trimmed(std::string_view(line.text).substr(line.text.find('=') + 1)));
  }
  return std::nullopt;
}

void SettingsFile::set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string text = std::string(key) + "=" + std::string(value);
  std::optional<std::size_t> lastOfSection;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].section != section) continue;
    if (lines_[i].key == key) {
      // Only the carriage return of the old line survives: "w = 3" becomes "w=4", without the
      // spaces.
      const bool crlf = lines_[i].text.ends_with('\r');
      lines_[i].text = crlf ? text + "\r" : text;
      return;
    }
    // After the section's last key or header, not after the blank lines that part it from the next.
    if (!lines_[i].key.empty() || trimmed(lines_[i].text).starts_with('[')) lastOfSection = i;
  }
  Line line{std::string(section), std::string(key), text};
  if (lastOfSection) {
    // With the header at 0, a key at 1 and a blank line at 2, the new key goes in at 2 and the
    // blank moves to 3. After the file's last line the position is end(), which insert accepts.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*lastOfSection + 1), line);
    return;
  }
  if (!lines_.empty() && !trimmed(lines_.back().text).empty()) lines_.push_back({"", "", ""});
  lines_.push_back({std::string(section), "", "[" + std::string(section) + "]"});
  lines_.push_back(line);
}

void SettingsFile::remove(std::string_view section, std::string_view key) {
  // Takes out every duplicate too: if only the first went, get() would find the next and the key
  // would still seem set.
  std::erase_if(lines_, [&](const Line& l) { return l.section == section && l.key == key; });
}

std::string SettingsFile::text() const {
  std::string out;
  for (const Line& line : lines_) out += line.text + "\n";
  return out;
}

std::optional<std::string> settingsPath(const char* xdgConfigHome, const char* home) {
  std::string folder;
  if (xdgConfigHome && xdgConfigHome[0] == '/') {
    folder = xdgConfigHome;
  } else if (home && home[0] != '\0') {
    folder = std::string(home) + "/.config";
  } else {
    return std::nullopt;
  }
  if (folder.back() != '/') folder += '/';
  return folder + "nestrel/nestrel.conf";
}

LoadedSettings loadSettings(const std::string& path) {
  std::error_code kind;
  const auto status = std::filesystem::status(path, kind);
  // A folder or a device opens for reading as if empty: it is no settings file to replace.
  if (!kind && status.type() != std::filesystem::file_type::not_found &&
      status.type() != std::filesystem::file_type::regular) {
    const int code = status.type() == std::filesystem::file_type::directory ? EISDIR : EINVAL;
    return {SettingsFile{}, "could not read " + path + ": " + osErrorText(code), false};
  }
  // A stale ENOENT from an earlier call could make a failed open look like a missing file, and the
  // empty settings returned for that are writable.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (errno == ENOENT) return {};
    return {SettingsFile{}, "could not read " + path + ": " + osErrorText(errno), false};
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return {SettingsFile{}, "could not read " + path + ": " + osErrorText(EIO), false};
  // Damaged lines leave the file writable, because text() gives them back with the rest.
  LoadedSettings loaded{SettingsFile::parse(bytes.str()), std::nullopt, true};
  if (!loaded.file.problems().empty()) {
    std::string said;
    for (const std::string& problem : loaded.file.problems()) {
      said += (said.empty() ? "" : ", ") + problem;
    }
    loaded.problem = path + " is damaged (" + said + "; those lines are kept as they are)";
  }
  return loaded;
}

void saveSettings(const std::string& path, const SettingsFile& file) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) throw osFailure(error.value());
  replaceFile(path, file.text());
}

}  // namespace nestrel
