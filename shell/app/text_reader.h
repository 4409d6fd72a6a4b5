// The text recogniser (Tesseract) behind "Copy text": its library loaded when a reading first
// needs it, its engine made for a reading, reused for readings that follow closely and let go
// when idle, so that nestrel stays light at rest and runs on where Tesseract is not installed.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/image.h"

namespace nestrel {

struct Tesseract;

class TextReader {
 public:
  TextReader();
  ~TextReader();

  // The picture's lines in reading order, in the languages `setting` names (English when it names
  // none). Blocks for as long as the recogniser takes: call it from a worker. Fails with a
  // CommandFailure naming the Debian package when Tesseract or language data is missing.
  std::vector<std::string> read(const RgbaImage& picture, const std::string& setting);

  // Lets the engine and its language data go when no reading has needed it for `idle`.
  // Returns whether it did. From any thread; waits for a reading under way.
  bool releaseIfIdle(std::chrono::steady_clock::duration idle);

  // The folder the language data is read from: $TESSDATA_PREFIX, or Debian's.
  static std::string dataFolder();
  // The languages installed there, by code ("eng", "deu"), sorted.
  static std::vector<std::string> installedLanguages();

 private:
  void dropEngine();

  std::mutex lock_;
  // Loaded once and kept: the library marks itself as never to be unloaded (its C++ statics).
  std::unique_ptr<Tesseract> library_;
  void* engine_ = nullptr;  // a TessBaseAPI of the library's
  std::string languages_;   // what `engine_` was started with
  std::chrono::steady_clock::time_point lastUse_{};
};

}  // namespace nestrel
