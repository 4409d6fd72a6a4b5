// The counter goes up until a name is free: another program, or a second capture in the same
// second, may hold the one the pattern gives.
#include "core/shot_save.h"

#include <sys/stat.h>

#include <filesystem>

#include "core/failure.h"
#include "core/file_replace.h"
#include "core/shot_names.h"

namespace nestrel {

namespace {

constexpr unsigned COUNTER_LIMIT = 100000;

// lstat does not follow links, so a symbolic link whose target is gone still counts as taken.
bool taken(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

// The picture and its document share one counter, so a name is used only when both are free. An
// empty `document` saves the picture alone.
SavedShot saveShot(const std::string& folder, const std::string& pattern, const std::tm& time,
                   const std::string& png, const std::function<std::string()>& document) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    throw CommandFailure("cannot make the folder " + folder + ": " + osErrorText(error.value()));
  std::optional<std::string> text;
  // Made once, before the loop: if it throws, no picture has been written yet.
  if (document) text = document();
  for (unsigned counter = 1; counter < COUNTER_LIMIT; ++counter) {
    const std::string pngPath = shotPath(folder, pattern, time, counter, "png");
    const std::string docPath = shotPath(folder, pattern, time, counter, "tolv");
    // Checked before the picture is placed, so that a taken document name costs only a counter and
    // leaves no picture behind.
    if (text && taken(docPath)) continue;
    if (!placeNewFile(pngPath, png)) continue;
    SavedShot saved{pngPath, std::nullopt};
    if (!text) return saved;
    // Reached when the name was taken after the check above; the picture stays, and the message
    // says so.
    if (!placeNewFile(docPath, *text)) {
      throw CommandFailure("saved " + pngPath + ", but another program took " + docPath +
                           " at the same moment");
    }
    saved.document = docPath;
    return saved;
  }
  throw CommandFailure("every name the pattern gives in " + folder + " is taken");
}

}  // namespace nestrel
