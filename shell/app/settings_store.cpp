// The settings file is small and read afresh each time, so that a second program (a settings
// window, a person with an editor) and this one never hold different copies for long.
#include "app/settings_store.h"

#include <cstdlib>
#include <exception>
#include <functional>

#include "common/diagnostics.h"

namespace nestrel {

namespace {

std::optional<std::string> path() {
  return settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

// The file as it is, or an empty one with the reason said once per read.
std::optional<SettingsFile> readFile(const char* purpose) {
  const std::optional<std::string> where = path();
  if (!where) return std::nullopt;
  LoadedSettings loaded = loadSettings(*where);
  if (loaded.problem)
    say(std::string("ignored the settings (") + purpose + "): " + *loaded.problem);
  return std::move(loaded.file);
}

void change(const char* what, const std::function<void(SettingsFile&)>& edit) {
  const std::optional<std::string> where = path();
  if (!where) {
    say(std::string("could not remember ") + what + ": neither XDG_CONFIG_HOME nor HOME is set");
    return;
  }
  // A damaged file loads empty and is written afresh; its problem was said when it was read.
  LoadedSettings loaded = loadSettings(*where);
  edit(loaded.file);
  try {
    saveSettings(*where, loaded.file);
  } catch (const std::exception& failure) {
    say(std::string("could not remember ") + what + ": " + failure.what());
  }
}

}  // namespace

std::optional<RememberedRegion> recallLastRegion() {
  const std::optional<SettingsFile> file = readFile("the last region");
  if (!file) return std::nullopt;
  try {
    return readLastRegion(*file);
  } catch (const SettingsDamaged& damage) {
    say(std::string("ignored the last region in the settings: ") + damage.what());
    return std::nullopt;
  }
}

void storeLastRegion(const RememberedRegion& region) {
  change("the region", [&region](SettingsFile& file) { writeLastRegion(file, region); });
}

bool recallLoupeOn() {
  const std::optional<SettingsFile> file = readFile("the magnifier");
  return !file || readLoupeOn(*file);
}

void storeLoupeOn(bool on) {
  change("the magnifier's switch", [on](SettingsFile& file) { writeLoupeOn(file, on); });
}

std::string recallReadingLanguages() {
  const std::optional<SettingsFile> file = readFile("the reading languages");
  if (!file) return {};
  return file->get("reading", "languages").value_or("");
}

}  // namespace nestrel
