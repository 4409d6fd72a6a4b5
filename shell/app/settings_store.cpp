// The settings file is small and read afresh each time, so that a second program (a settings
// window, a person with an editor) and this one never hold different copies for long.
#include "app/settings_store.h"

#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

#include "common/diagnostics.h"

namespace nestrel {

namespace {

std::optional<std::string> path() {
  return settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

// Reads come from workers and the UI thread alike.
std::mutex saidLock;
std::string lastSaid;

// Says `text` unless it was the last thing said about the file: a damaged file is read at every
// capture, and one line about it is enough until it changes.
void sayOnce(const std::string& text) {
  std::lock_guard held(saidLock);
  if (text == lastSaid) return;
  lastSaid = text;
  say(text);
}

struct Read {
  LoadedSettings loaded;
  ReadSettings read;
};

std::optional<Read> readFile() {
  const std::optional<std::string> where = path();
  if (!where) return std::nullopt;
  Read out{loadSettings(*where), {}};
  out.read = readSettings(out.loaded.file);
  if (!out.loaded.writable && out.loaded.problem) {
    sayOnce("ignored the settings: " + *out.loaded.problem);
  } else if (auto complaint = settingsComplaint(*where, out.loaded.file, out.read.bad)) {
    sayOnce(*complaint);
  } else {
    std::lock_guard held(saidLock);
    lastSaid.clear();
  }
  return out;
}

// The reason, when the change could not be written.
std::optional<std::string> change(const char* what,
                                  const std::function<void(SettingsFile&)>& edit) {
  const std::optional<std::string> where = path();
  if (!where) return "neither XDG_CONFIG_HOME nor HOME is set";
  LoadedSettings loaded = loadSettings(*where);
  // A file that could not be read would be lost by writing: it stays as it is.
  std::optional<std::string> failure;
  if (!loaded.writable) {
    failure = loaded.problem.value_or("the file cannot be read");
  } else {
    edit(loaded.file);
    try {
      saveSettings(*where, loaded.file);
    } catch (const std::exception& error) {
      failure = error.what();
    }
  }
  if (failure) say(std::string("could not remember ") + what + ": " + *failure);
  return failure;
}

}  // namespace

std::optional<RememberedRegion> recallLastRegion() {
  const std::optional<Read> file = readFile();
  if (!file) return std::nullopt;
  try {
    return readLastRegion(file->loaded.file);
  } catch (const SettingsDamaged& damage) {
    say(std::string("ignored the last region in the settings: ") + damage.what());
    return std::nullopt;
  }
}

void storeLastRegion(const RememberedRegion& region) {
  change("the region", [&region](SettingsFile& file) { writeLastRegion(file, region); });
}

Settings recallSettings() {
  const std::optional<Read> file = readFile();
  return file ? file->read.settings : Settings{};
}

std::optional<std::string> storeSettings(const Settings& before, const Settings& after) {
  return change("the settings", [&](SettingsFile& file) { writeSettings(file, before, after); });
}

bool recallLoupeOn() {
  return recallSettings().loupe;
}

void storeLoupeOn(bool on) {
  change("the magnifier's switch", [on](SettingsFile& file) { writeLoupeOn(file, on); });
}

std::string recallReadingLanguages() {
  return recallSettings().readingLanguages;
}

std::string recallSaveFolder(const Settings& settings) {
  const char* home = std::getenv("HOME");
  const std::string homeFolder = home ? home : "";
  std::string userDirs;
  if (const auto config = settingsPath(std::getenv("XDG_CONFIG_HOME"), home)) {
    // …/nestrel/nestrel.conf: user-dirs.dirs lies in the same config folder.
    const std::string folder =
        config->substr(0, config->size() - sizeof("nestrel/nestrel.conf") + 1);
    std::ifstream in(folder + "user-dirs.dirs", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    userDirs = text.str();
  }
  return saveFolderOf(settings, userDirs, homeFolder);
}

}  // namespace nestrel
