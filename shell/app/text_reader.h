// The text recogniser (Tesseract) behind "Copy text": made when a reading needs it, reused for
// readings that follow closely, and let go when idle, so that nestrel stays light at rest.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/image.h"

namespace tesseract {
class TessBaseAPI;
}

namespace nestrel {

class TextReader {
 public:
  TextReader();
  ~TextReader();

  // The picture's lines in reading order, in the languages `setting` names (English when it names
  // none). Blocks for as long as the recogniser takes: call it from a worker. Fails with a
  // CommandFailure naming the Debian package when language data is missing.
  std::vector<std::string> read(const RgbaImage& picture, const std::string& setting);

  // Lets the recogniser and its language data go when no reading has needed it for `idle`.
  // Returns whether it did. From any thread; waits for a reading under way.
  bool releaseIfIdle(std::chrono::steady_clock::duration idle);

  // The folder the language data is read from: $TESSDATA_PREFIX, or Debian's.
  static std::string dataFolder();
  // The languages installed there, by code ("eng", "deu"), sorted.
  static std::vector<std::string> installedLanguages();

 private:
  std::mutex lock_;
  std::unique_ptr<tesseract::TessBaseAPI> engine_;
  std::string languages_;  // what `engine_` was started with
  std::chrono::steady_clock::time_point lastUse_{};
};

}  // namespace nestrel
