// The text recogniser (Tesseract) behind "Copy text", run for each reading in a process of its own
// (this program, started with READ_TEXT_SWITCH): the recogniser's library, language data, caches
// and threads are tens of megabytes that all go back when the reading ends, so that nestrel stays
// light at rest, and without Tesseract nestrel runs on and says which package to install.
#pragma once

#include <string>
#include <vector>

#include "core/image.h"

namespace nestrel {

inline constexpr const char* READ_TEXT_SWITCH = "--read-text";

class TextReader {
 public:
  // The picture's lines in reading order, in the languages `setting` names (English when it names
  // none). Blocks for as long as the recogniser takes: call it from a worker. Fails with a
  // CommandFailure naming the Debian package when Tesseract or language data is missing.
  std::vector<std::string> read(const RgbaImage& picture, const std::string& setting);

  // The folder the language data is read from: $TESSDATA_PREFIX, or Debian's.
  static std::string dataFolder();
  // The languages installed there, by code ("eng", "deu"), sorted.
  static std::vector<std::string> installedLanguages();
};

// The reading process: a request on standard input (a header line, then the prepared picture's
// bytes), the lines found on standard output. Returns the process's exit code.
int readTextProcess();

}  // namespace nestrel
