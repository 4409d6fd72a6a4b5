// Reading a region with Tesseract's LSTM recogniser, through the library's C interface loaded on
// demand: nothing of it is in memory before the first reading, and without the library nestrel
// says which package to install instead of not starting. Starting an engine (loading the language
// data) takes a good part of a reading's time, so a reading right after another reuses it;
// memory-wise it costs tens of megabytes, which is why it does not stay.
#include "app/text_reader.h"

#include <dlfcn.h>
#include <tesseract/capi.h>

#include <QDir>
#include <algorithm>
#include <cstdlib>

#include "core/failure.h"
#include "core/reading_picture.h"
#include "core/reading_text.h"

namespace nestrel {

namespace {

constexpr const char* LIBRARY = "libtesseract.so.5";
constexpr const char* DEBIAN_DATA = "/usr/share/tesseract-ocr/5/tessdata";
// Screen text is about 96 pixels to the inch; an enlarged picture is as many times finer.
constexpr int SCREEN_PPI = 96;
// Lines the recogniser is this unsure of are the edges of icons and frames, not text.
constexpr float LEAST_CONFIDENCE = 20;

template <typename Function>
void bind(void* handle, const char* name, Function& out) {
  out = reinterpret_cast<Function>(::dlsym(handle, name));
  if (!out) {
    throw CommandFailure(std::string("the installed Tesseract has no ") + name +
                         ": install the Debian package tesseract-ocr");
  }
}

}  // namespace

// The functions of the library that a reading calls.
struct Tesseract {
  void* handle = nullptr;
  decltype(&TessBaseAPICreate) create = nullptr;
  decltype(&TessBaseAPIInit4) init = nullptr;
  decltype(&TessBaseAPISetPageSegMode) setPageSegMode = nullptr;
  decltype(&TessBaseAPISetImage) setImage = nullptr;
  decltype(&TessBaseAPISetSourceResolution) setSourceResolution = nullptr;
  decltype(&TessBaseAPIRecognize) recognize = nullptr;
  decltype(&TessBaseAPIGetIterator) iterator = nullptr;
  decltype(&TessResultIteratorGetPageIterator) pageIterator = nullptr;
  decltype(&TessPageIteratorBoundingBox) boundingBox = nullptr;
  decltype(&TessResultIteratorGetUTF8Text) text = nullptr;
  decltype(&TessResultIteratorConfidence) confidence = nullptr;
  decltype(&TessResultIteratorNext) next = nullptr;
  decltype(&TessResultIteratorDelete) deleteIterator = nullptr;
  decltype(&TessDeleteText) deleteText = nullptr;
  decltype(&TessBaseAPIClear) clear = nullptr;
  decltype(&TessBaseAPIEnd) end = nullptr;
  decltype(&TessBaseAPIDelete) destroy = nullptr;
  decltype(&TessBaseAPIClearPersistentCache) clearCache = nullptr;
  // The OpenMP runtime the recogniser runs its loops on, where it has one.
  void (*setDynamic)(int) = nullptr;

  static std::unique_ptr<Tesseract> load() {
    void* handle = ::dlopen(LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      throw CommandFailure(
          "reading text needs Tesseract: install the Debian package tesseract-ocr");
    }
    auto out = std::make_unique<Tesseract>();
    out->handle = handle;
    bind(handle, "TessBaseAPICreate", out->create);
    bind(handle, "TessBaseAPIInit4", out->init);
    bind(handle, "TessBaseAPISetPageSegMode", out->setPageSegMode);
    bind(handle, "TessBaseAPISetImage", out->setImage);
    bind(handle, "TessBaseAPISetSourceResolution", out->setSourceResolution);
    bind(handle, "TessBaseAPIRecognize", out->recognize);
    bind(handle, "TessBaseAPIGetIterator", out->iterator);
    bind(handle, "TessResultIteratorGetPageIterator", out->pageIterator);
    bind(handle, "TessPageIteratorBoundingBox", out->boundingBox);
    bind(handle, "TessResultIteratorGetUTF8Text", out->text);
    bind(handle, "TessResultIteratorConfidence", out->confidence);
    bind(handle, "TessResultIteratorNext", out->next);
    bind(handle, "TessResultIteratorDelete", out->deleteIterator);
    bind(handle, "TessDeleteText", out->deleteText);
    bind(handle, "TessBaseAPIClear", out->clear);
    bind(handle, "TessBaseAPIEnd", out->end);
    bind(handle, "TessBaseAPIDelete", out->destroy);
    bind(handle, "TessBaseAPIClearPersistentCache", out->clearCache);
    out->setDynamic = reinterpret_cast<void (*)(int)>(::dlsym(handle, "omp_set_dynamic"));
    return out;
  }
};

TextReader::TextReader() = default;

TextReader::~TextReader() {
  dropEngine();
}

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

void TextReader::dropEngine() {
  if (!engine_) return;
  auto* engine = static_cast<TessBaseAPI*>(engine_);
  library_->end(engine);
  library_->destroy(engine);
  // The word lists the engine shared with any next one stay cached otherwise.
  library_->clearCache(nullptr);
  engine_ = nullptr;
  languages_.clear();
}

std::vector<std::string> TextReader::read(const RgbaImage& picture, const std::string& setting) {
  // Checked before the recogniser is asked: it says so on standard error in words of its own.
  const std::string languages = readingLanguages(setting, installedLanguages());
  const ReadingPicture ready = prepareForReading(picture);
  std::lock_guard held(lock_);
  if (!library_) library_ = Tesseract::load();
  const Tesseract& tess = *library_;
  if (!engine_ || languages_ != languages) {
    dropEngine();
    TessBaseAPI* engine = tess.create();
    char debugFile[] = "debug_file";
    char nowhere[] = "/dev/null";
    char* names[] = {debugFile};
    char* values[] = {nowhere};
    if (tess.init(engine, dataFolder().c_str(), languages.c_str(), tesseract::OEM_LSTM_ONLY,
                  nullptr, 0, names, values, 1, 0) != 0) {
      tess.destroy(engine);
      throw CommandFailure("the text recogniser could not load its language data for " + languages +
                           " from " + dataFolder() + ": reinstall the Debian package " +
                           languagePackage(languages.substr(0, languages.find('+'))));
    }
    engine_ = engine;
    languages_ = languages;
  }
  lastUse_ = std::chrono::steady_clock::now();
  const GreyPicture& grey = ready.picture;
  if (grey.width == 0 || grey.height == 0) return {};
  auto* engine = static_cast<TessBaseAPI*>(engine_);
  // The recogniser asks for four threads in its loops whatever the machine does; allowed to adjust,
  // the runtime gives it only the cores the desktop leaves idle, rather than threads that spin
  // against each other on a busy one. It holds for loops this thread starts.
  if (tess.setDynamic) tess.setDynamic(1);
  tess.setPageSegMode(engine, ready.oneLine ? tesseract::PSM_SINGLE_LINE : tesseract::PSM_AUTO);
  tess.setImage(engine, grey.pixels.data(), static_cast<int>(grey.width),
                static_cast<int>(grey.height), 1, static_cast<int>(grey.width));
  tess.setSourceResolution(engine, SCREEN_PPI * ready.scale);
  std::vector<ReadLine> lines;
  if (tess.recognize(engine, nullptr) == 0) {
    if (TessResultIterator* it = tess.iterator(engine)) {
      do {
        if (tess.confidence(it, tesseract::RIL_TEXTLINE) < LEAST_CONFIDENCE) continue;
        char* text = tess.text(it, tesseract::RIL_TEXTLINE);
        int left = 0, top = 0, right = 0, bottom = 0;
        if (text && tess.boundingBox(tess.pageIterator(it), tesseract::RIL_TEXTLINE, &left, &top,
                                     &right, &bottom)) {
          lines.push_back(
              {1.0 * left, 1.0 * top, 1.0 * (right - left), 1.0 * (bottom - top), text});
        }
        if (text) tess.deleteText(text);
      } while (tess.next(it, tesseract::RIL_TEXTLINE));
      tess.deleteIterator(it);
    }
  }
  tess.clear(engine);
  lastUse_ = std::chrono::steady_clock::now();
  return orderLines(std::move(lines));
}

bool TextReader::releaseIfIdle(std::chrono::steady_clock::duration idle) {
  std::lock_guard held(lock_);
  if (!engine_ || std::chrono::steady_clock::now() - lastUse_ < idle) return false;
  dropEngine();
  return true;
}

}  // namespace nestrel
