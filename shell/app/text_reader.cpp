// Reading a region with Tesseract's LSTM recogniser. Starting it (loading the language data)
// takes a good part of a reading's time, so a reading right after another reuses it; memory-wise
// it costs tens of megabytes, which is why it does not stay.
#include "app/text_reader.h"

#include <tesseract/baseapi.h>

#include <QDir>
#include <algorithm>
#include <cstdlib>

#include "core/failure.h"
#include "core/reading_picture.h"
#include "core/reading_text.h"

namespace nestrel {

namespace {

constexpr const char* DEBIAN_DATA = "/usr/share/tesseract-ocr/5/tessdata";
// Screen text is about 96 pixels to the inch; an enlarged picture is as many times finer.
constexpr int SCREEN_PPI = 96;
// Lines the recogniser is this unsure of are the edges of icons and frames, not text.
constexpr float LEAST_CONFIDENCE = 20;

}  // namespace

TextReader::TextReader() = default;
TextReader::~TextReader() = default;

std::string TextReader::dataFolder() {
  const char* prefix = std::getenv("TESSDATA_PREFIX");
  return prefix && *prefix ? prefix : DEBIAN_DATA;
}

std::vector<std::string> TextReader::installedLanguages() {
  std::vector<std::string> out;
  const QDir folder(QString::fromStdString(dataFolder()));
  for (const QString& name : folder.entryList({"*.traineddata"}, QDir::Files | QDir::Readable)) {
    out.push_back(name.chopped(static_cast<qsizetype>(sizeof(".traineddata") - 1)).toStdString());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> TextReader::read(const RgbaImage& picture, const std::string& setting) {
  // Checked before the recogniser is asked: it says so on standard error in words of its own.
  const std::string languages = readingLanguages(setting, installedLanguages());
  const ReadingPicture ready = prepareForReading(picture);
  std::lock_guard held(lock_);
  if (!engine_ || languages_ != languages) {
    engine_.reset();
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    const std::vector<std::string> names{"debug_file"};
    const std::vector<std::string> values{"/dev/null"};
    if (engine->Init(dataFolder().c_str(), languages.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0,
                     &names, &values, false) != 0) {
      throw CommandFailure("the text recogniser could not load its language data for " + languages +
                           " from " + dataFolder() + ": reinstall the Debian package " +
                           languagePackage(languages.substr(0, languages.find('+'))));
    }
    engine_ = std::move(engine);
    languages_ = languages;
  }
  lastUse_ = std::chrono::steady_clock::now();
  const GreyPicture& grey = ready.picture;
  if (grey.width == 0 || grey.height == 0) return {};
  tesseract::TessBaseAPI& engine = *engine_;
  engine.SetPageSegMode(ready.oneLine ? tesseract::PSM_SINGLE_LINE : tesseract::PSM_AUTO);
  engine.SetImage(grey.pixels.data(), static_cast<int>(grey.width), static_cast<int>(grey.height),
                  1, static_cast<int>(grey.width));
  engine.SetSourceResolution(SCREEN_PPI * ready.scale);
  std::vector<ReadLine> lines;
  if (engine.Recognize(nullptr) == 0) {
    std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
    if (it) {
      do {
        if (it->Confidence(tesseract::RIL_TEXTLINE) < LEAST_CONFIDENCE) continue;
        const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!text || !it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) {
          continue;
        }
        lines.push_back(
            {1.0 * left, 1.0 * top, 1.0 * (right - left), 1.0 * (bottom - top), text.get()});
      } while (it->Next(tesseract::RIL_TEXTLINE));
    }
  }
  engine.Clear();
  lastUse_ = std::chrono::steady_clock::now();
  return orderLines(std::move(lines));
}

bool TextReader::releaseIfIdle(std::chrono::steady_clock::duration idle) {
  std::lock_guard held(lock_);
  if (!engine_ || std::chrono::steady_clock::now() - lastUse_ < idle) return false;
  engine_->End();
  engine_.reset();
  languages_.clear();
  return true;
}

}  // namespace nestrel
