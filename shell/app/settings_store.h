// nestrel's settings as the running program uses them: read when needed, written at once, and
// every problem with the file said on standard error rather than in anyone's way.
#pragma once

#include <optional>
#include <string>

#include "core/last_region.h"

namespace nestrel {

// The last confirmed region; none when none is remembered or the file cannot be used.
std::optional<RememberedRegion> recallLastRegion();
// Remembers a confirmed region. A damaged file is replaced by one holding it.
void storeLastRegion(const RememberedRegion& region);

bool recallLoupeOn();
void storeLoupeOn(bool on);

// The text recogniser's languages as the person set them ("eng+deu"); empty when unset.
std::string recallReadingLanguages();

}  // namespace nestrel
