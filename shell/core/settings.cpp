// The settings file's keys and their values. Reading never fails: a person may have typed
// anything, and a capture tool that will not start over a typo is worse than one that says so.
#include "core/settings.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace nestrel {

namespace {

// Turns the text of a settings file into a Settings record and back through one table, built by
// keys(), whose rows pair a section and name with a reader and a writer. Both readSettings and
// writeSettings walk that table, so a row added there is read, reported when bad and written
// without further code. The shortcut row goes through parseShortcut and shortcutText, which
// callers can also use alone. The folder functions at the end work only from the record and
// strings passed in, touching no disk.
constexpr std::string_view CAPTURE = "capture";
constexpr std::string_view KEYS = "keys";
constexpr std::string_view TRAY = "tray";
constexpr std::string_view OVERLAY = "overlay";
constexpr std::string_view READING = "reading";

// The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
// char can hold, as in UTF-8 text.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Only the two words count, in either case; "1" or "yes" gives none, which the table's rows turn
// into a bad value.
std::optional<bool> flag(std::string_view text) {
  const std::string value = lower(text);
  if (value == "true") return true;
  if (value == "false") return false;
  return std::nullopt;
}

const char* flagText(bool on) {
  return on ? "true" : "false";
}

struct Action {
  AfterCapture action;
  const char* text;
};
// The texts must be lower case, since the reader lowers the file's value before comparing it with
// them.
constexpr Action ACTIONS[] = {
    {AfterCapture::Edit, "edit"}, {AfterCapture::Copy, "copy"}, {AfterCapture::Save, "save"}};

const char* actionText(AfterCapture action) {
  for (const Action& a : ACTIONS) {
    if (a.action == action) return a.text;
  }
  // Reached only by an action without a row in ACTIONS; a new enumerator needs its row or it is
  // written as "edit".
  return "edit";
}

// Expects upper case, which parseShortcut makes sure of before calling.
bool isKeyName(std::string_view key) {
  if (key.size() == 1) {
    return (key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9');
  }
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return false;
  if (!std::all_of(key.begin() + 1, key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  // At most two characters, both digits, are left here, so std::stoi cannot throw.
  const int n = std::stoi(std::string(key.substr(1)));
  // Refusing a leading zero leaves each key one spelling: "F05" would otherwise compare unequal to
  // "F5" in Shortcut.
  return n >= 1 && n <= 24 && key[1] != '0';
}

// Language codes as Tesseract's data files name them: "eng", "chi_sim", "deu", joined by "+".
bool isLanguageList(std::string_view text) {
  if (text.empty()) return true;
  std::size_t start = 0;
  while (true) {
    // Without a further "+" the end becomes text.size(), which ends the loop below. For "eng+deu"
    // the codes end at 3 and 7; "eng+" leaves an empty code at 4 and is refused.
    const std::size_t end = std::min(text.find('+', start), text.size());
    const std::string_view code = text.substr(start, end - start);
    if (code.empty() || code.size() > 32 || !std::all_of(code.begin(), code.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
        })) {
      return false;
    }
    if (end == text.size()) return true;
    start = end + 1;
  }
}

// One key of the file: where it lives, how it is read into the record and written from it.
struct Key {
  std::string_view section, name;
  std::function<bool(Settings&, std::string_view)> read;  // false: a bad value
  std::function<std::string(const Settings&)> write;
};

// Built on the first call and constant afterwards. The order of rows is the order in which bad
// names are listed and changed keys are written.
const std::vector<Key>& keys() {
  static const std::vector<Key> table = {
      {CAPTURE, "after",
       [](Settings& s, std::string_view v) {
         for (const Action& a : ACTIONS) {
           if (lower(v) == a.text) {
             s.afterCapture = a.action;
             return true;
           }
         }
         return false;
       },
       [](const Settings& s) { return std::string(actionText(s.afterCapture)); }},
      {CAPTURE, "folder",
       [](Settings& s, std::string_view v) {
         // A relative folder would depend on where nestrel happened to be started.
         if (!v.empty() && v.front() != '/' && !v.starts_with("~/")) return false;
         // "~/" is stored unexpanded, so it is written back as typed; saveFolderOf puts the home
         // folder in.
         s.saveFolder = std::string(v);
         return true;
       },
       [](const Settings& s) { return s.saveFolder; }},
      {CAPTURE, "pattern",
       [](Settings& s, std::string_view v) {
         if (v.empty()) return false;
         s.namePattern = std::string(v);
         return true;
       },
       [](const Settings& s) { return s.namePattern; }},
      {CAPTURE, "document",
       [](Settings& s, std::string_view v) {
         const auto on = flag(v);
         if (on) s.saveDocument = *on;
         return on.has_value();
       },
       [](const Settings& s) { return std::string(flagText(s.saveDocument)); }},
      {KEYS, "shortcut",
       [](Settings& s, std::string_view v) {
         const auto shortcut = parseShortcut(v);
         if (shortcut) s.shortcut = *shortcut;
         return shortcut.has_value();
       },
       [](const Settings& s) { return shortcutText(s.shortcut); }},
      {KEYS, "print-screen",
       [](Settings& s, std::string_view v) {
         const auto on = flag(v);
         if (on) s.watchPrintKey = *on;
         return on.has_value();
       },
       [](const Settings& s) { return std::string(flagText(s.watchPrintKey)); }},
      {TRAY, "icon",
       [](Settings& s, std::string_view v) {
         const auto on = flag(v);
         if (on) s.trayIcon = *on;
         return on.has_value();
       },
       [](const Settings& s) { return std::string(flagText(s.trayIcon)); }},
      {OVERLAY, "loupe",
       [](Settings& s, std::string_view v) {
         const auto on = flag(v);
         if (on) s.loupe = *on;
         return on.has_value();
       },
       [](const Settings& s) { return std::string(flagText(s.loupe)); }},
      {READING, "languages",
       [](Settings& s, std::string_view v) {
         if (!isLanguageList(v)) return false;
         s.readingLanguages = std::string(v);
         return true;
       },
       [](const Settings& s) { return s.readingLanguages; }},
  };
  return table;
}

}  // namespace

// Each part before a "+" must be a modifier and the last part the key. "ctrl+shift+s" sets ctrl,
// then shift, and ends with the key "S"; "Ctrl+" ends with an empty key and gives none.
std::optional<Shortcut> parseShortcut(std::string_view text) {
  Shortcut shortcut;
  std::size_t start = 0;
  while (true) {
    const std::size_t plus = text.find('+', start);
    const std::string_view part = text.substr(start, plus - start);
    if (plus == std::string_view::npos) {
      std::string key(part);
      for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (!isKeyName(key)) return std::nullopt;
      shortcut.key = key;
      break;
    }
    const std::string name = lower(part);
    bool* bit = name == "ctrl"                        ? &shortcut.ctrl
                : name == "shift"                     ? &shortcut.shift
                : name == "alt"                       ? &shortcut.alt
                : (name == "meta" || name == "super") ? &shortcut.meta
                                                      : nullptr;
    // A modifier given twice is refused, and so is "Meta+Super+S", as both names share one flag.
    if (bit == nullptr || *bit) return std::nullopt;
    *bit = true;
    start = plus + 1;
  }
  // Shift alone still types: a grab of Shift+S would take every capital S from the desktop.
  if (!shortcut.ctrl && !shortcut.alt && !shortcut.meta) return std::nullopt;
  return shortcut;
}

// Modifiers come out in a fixed order whatever order was typed: "shift+ctrl+s" is written as
// "Ctrl+Shift+S".
std::string shortcutText(const Shortcut& shortcut) {
  std::string text;
  if (shortcut.ctrl) text += "Ctrl+";
  if (shortcut.alt) text += "Alt+";
  if (shortcut.shift) text += "Shift+";
  if (shortcut.meta) text += "Meta+";
  return text + shortcut.key;
}

ReadSettings readSettings(const SettingsFile& file) {
  ReadSettings out;
  for (const Key& key : keys()) {
    const std::optional<std::string> value = file.get(key.section, key.name);
    if (!value) continue;
    // Readers work on a copy, so one that refuses a value cannot leave the result half changed.
    Settings tried = out.settings;
    if (key.read(tried, *value)) {
      out.settings = std::move(tried);
    } else {
      out.bad.push_back(std::string(key.section) + "/" + std::string(key.name));
    }
  }
  return out;
}

void writeSettings(SettingsFile& file, const Settings& before, const Settings& after) {
  for (const Key& key : keys()) {
    const std::string value = key.write(after);
    // Compares the written texts of the two records, not the file's. An unusable value reads as
    // its default in both, so it is not overwritten.
    if (value != key.write(before)) file.set(key.section, key.name, value);
  }
}

std::optional<std::string> settingsComplaint(const std::string& path, const SettingsFile& file,
                                             const std::vector<std::string>& bad) {
  if (file.problems().empty() && bad.empty()) return std::nullopt;
  std::string text = "the settings in " + path + " are partly unusable:";
  // Puts a space before the first item, so the text before it must end without one.
  const auto list = [&text](const std::vector<std::string>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) text += (i ? ", " : " ") + items[i];
  };
  if (!file.problems().empty()) {
    list(file.problems());
    text += " (kept as written)";
    if (!bad.empty()) text += ";";
  }
  if (!bad.empty()) {
    text += " bad values of";
    list(bad);
    text += " (defaults used)";
  }
  return text;
}

// The last usable line wins, as a later assignment would in a shell.
std::string picturesFolder(std::string_view userDirs, const std::string& home) {
  std::optional<std::string> found;
  while (!userDirs.empty()) {
    const std::size_t end = std::min(userDirs.find('\n'), userDirs.size());
    std::string_view line = userDirs.substr(0, end);
    // The last line may lack a newline; end + 1 would then pass the end of the view, which
    // remove_prefix does not allow.
    userDirs.remove_prefix(std::min(end + 1, userDirs.size()));
    constexpr std::string_view NAME = "XDG_PICTURES_DIR=\"";
    if (!line.starts_with(NAME) || !line.ends_with('"')) continue;
    // When the opening quote is also the closing one, the count wraps round, substr limits it to
    // the empty rest, and neither branch below takes the line.
    line = line.substr(NAME.size(), line.size() - NAME.size() - 1);
    // The file's own rule: "$HOME/..." or an absolute path, nothing else expanded.
    if (line.starts_with("$HOME")) {
      found = home + std::string(line.substr(5));
    } else if (line.starts_with('/')) {
      found = std::string(line);
    }
  }
  // Escapes are not decoded here, so a path with a backslash gives way to the default folder.
  if (found && found->find('\\') == std::string::npos) return *found;
  return home + "/Pictures";
}

std::string saveFolderOf(const Settings& settings, std::string_view userDirs,
                         const std::string& home) {
  // Dropping only the "~" keeps the slash: "~/Shots" with home "/home/a" becomes "/home/a/Shots".
  if (settings.saveFolder.starts_with("~/")) return home + settings.saveFolder.substr(1);
  if (!settings.saveFolder.empty()) return settings.saveFolder;
  return picturesFolder(userDirs, home) + "/Screenshots";
}

}  // namespace nestrel
