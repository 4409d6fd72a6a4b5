// nestrel's settings as the running program uses them: read when needed, written at once, and
// every problem with the file said on standard error rather than in anyone's way.
#pragma once

#include <optional>
#include <string>

#include "core/last_region.h"
#include "core/settings.h"

namespace nestrel {

// The last confirmed region; none when none is remembered or the file cannot be used.
std::optional<RememberedRegion> recallLastRegion();
// Remembers a confirmed region, keeping every other line of the file as it stands.
void storeLastRegion(const RememberedRegion& region);

// Everything a person can set, read afresh from the file; what is wrong with the file is said
// once, not at every read.
Settings recallSettings();
// Writes the keys that differ between the two; the reason when the file could not be written.
std::optional<std::string> storeSettings(const Settings& before, const Settings& after);

bool recallLoupeOn();
void storeLoupeOn(bool on);

// The text recogniser's languages as the person set them ("eng+deu"); empty when unset.
std::string recallReadingLanguages();

// The folder captures are saved to, by the settings and the person's own folders.
std::string recallSaveFolder(const Settings& settings);

}  // namespace nestrel
