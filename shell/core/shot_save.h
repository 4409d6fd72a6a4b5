// Saving a capture to the folder without a dialog: a name from the pattern that no file has yet.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace nestrel {

struct SavedShot {
  std::string png;
  std::optional<std::string> document;  // the .tolv beside it, when one was asked for
};

// Makes `folder` when needed and writes `png` to the first name of the pattern at `time` that is
// free, counting up from 1; with `document`, its text goes beside the PNG under the same name,
// and a name is taken only when both are free. Never replaces a file. Fails with a CommandFailure
// carrying the system's text; a PNG already written stays when only its document fails.
SavedShot saveShot(const std::string& folder, const std::string& pattern, const std::tm& time,
                   const std::string& png, const std::function<std::string()>& document);

}  // namespace nestrel
