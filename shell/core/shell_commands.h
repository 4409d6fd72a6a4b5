// The nine commands a page can send the shell, over the few things only the platform can do.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/capture.h"
#include "core/command_table.h"

namespace nestrel {

// A dialog filter: its name and the extensions it shows, without dots.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

FileFilter openFilter();      // "nestrel": tolv, svg, png, jpg, jpeg, webp, gif
FileFilter documentFilter();  // "tolvex graphic": tolv
FileFilter exportFilter(const std::string& extension);  // named by its one extension

// Not yet offered on this desktop: capturing, and putting a picture on the clipboard.
inline constexpr const char* CAPTURE_UNAVAILABLE =
    "capturing the screen is not available on this desktop yet";
inline constexpr const char* CLIPBOARD_UNAVAILABLE =
    "copying a picture to the clipboard is not available on this desktop yet";

// What the commands ask of the platform.
class Host {
 public:
  virtual ~Host() = default;
  // Native dialogs without an owner window. They run on a worker and block only it; none means
  // the user cancelled.
  virtual std::optional<std::string> chooseFileToOpen(const FileFilter& filter) = 0;
  virtual std::optional<std::string> chooseFileToSave(const FileFilter& filter,
                                                      const std::string& suggested) = 0;
  // The visible top-level windows over a frozen desktop, front-most first; UI thread.
  virtual std::vector<WindowFrame> windowFrames(const FrozenCapture& capture) = 0;
};

CommandTable shellCommands(Host& host, CaptureSlot& slot);

}  // namespace nestrel
