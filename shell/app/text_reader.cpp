// Reading a region with Tesseract's LSTM recogniser. nestrel prepares the picture and orders the
// lines (the rules in core); a process of its own runs the recogniser through the library's C
// interface, loaded there on demand, and ends with the reading.
//
// The request:  "nestrel-read WIDTH HEIGHT PPI ONE_LINE LANGUAGES\n" and WIDTH * HEIGHT bytes.
// The answer:   "ok\n" and a line "LEFT TOP RIGHT BOTTOM TEXT\n" for each line of text found, or
//               "fail MESSAGE\n".
#include "app/text_reader.h"

#include <dlfcn.h>
#include <tesseract/capi.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

#include "core/failure.h"
#include "core/reading_picture.h"
#include "core/reading_text.h"

namespace nestrel {

namespace {

constexpr const char* LIBRARY = "libtesseract.so.5";
constexpr const char* DEBIAN_DATA = "/usr/share/tesseract-ocr/5/tessdata";
constexpr const char* GREETING = "nestrel-read";
// Screen text is about 96 pixels to the inch; an enlarged picture is as many times finer.
constexpr int SCREEN_PPI = 96;
// Lines the recogniser is this unsure of are the edges of icons and frames, not text.
constexpr float LEAST_CONFIDENCE = 20;
// A reading that takes longer than this is stuck, not slow.
constexpr int READING_LIMIT_MS = 60000;

template <typename Function>
void bind(void* handle, const char* name, Function& out) {
  out = reinterpret_cast<Function>(::dlsym(handle, name));
  if (!out) {
    throw CommandFailure(std::string("the installed Tesseract has no ") + name +
                         ": install the Debian package tesseract-ocr");
  }
}

// The functions of the library that a reading calls.
struct Tesseract {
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
  // The OpenMP runtime the recogniser runs its loops on, where it has one.
  void (*setDynamic)(int) = nullptr;

  static Tesseract load() {
    void* handle = ::dlopen(LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      throw CommandFailure(
          "reading text needs Tesseract: install the Debian package tesseract-ocr");
    }
    Tesseract out;
    bind(handle, "TessBaseAPICreate", out.create);
    bind(handle, "TessBaseAPIInit4", out.init);
    bind(handle, "TessBaseAPISetPageSegMode", out.setPageSegMode);
    bind(handle, "TessBaseAPISetImage", out.setImage);
    bind(handle, "TessBaseAPISetSourceResolution", out.setSourceResolution);
    bind(handle, "TessBaseAPIRecognize", out.recognize);
    bind(handle, "TessBaseAPIGetIterator", out.iterator);
    bind(handle, "TessResultIteratorGetPageIterator", out.pageIterator);
    bind(handle, "TessPageIteratorBoundingBox", out.boundingBox);
    bind(handle, "TessResultIteratorGetUTF8Text", out.text);
    bind(handle, "TessResultIteratorConfidence", out.confidence);
    bind(handle, "TessResultIteratorNext", out.next);
    bind(handle, "TessResultIteratorDelete", out.deleteIterator);
    bind(handle, "TessDeleteText", out.deleteText);
    out.setDynamic = reinterpret_cast<void (*)(int)>(::dlsym(handle, "omp_set_dynamic"));
    return out;
  }
};

struct Request {
  std::uint32_t width = 0, height = 0;
  int ppi = SCREEN_PPI;
  bool oneLine = false;
  std::string languages;
  std::string pixels;
};

Request readRequest(std::istream& in) {
  Request r;
  std::string greeting, line;
  int oneLine = 0;
  if (!std::getline(in, line)) throw CommandFailure("the reading process was sent no request");
  std::istringstream fields(line);
  if (!(fields >> greeting >> r.width >> r.height >> r.ppi >> oneLine >> r.languages) ||
      greeting != GREETING) {
    throw CommandFailure("the reading process was sent a request it cannot read");
  }
  r.oneLine = oneLine != 0;
  r.pixels.resize(std::size_t{r.width} * r.height);
  if (!in.read(r.pixels.data(), static_cast<std::streamsize>(r.pixels.size()))) {
    throw CommandFailure("the reading process was sent less of the picture than announced");
  }
  return r;
}

// Writes "ok" and the lines found, in the recogniser's order.
void recognise(const Request& r, std::ostream& out) {
  const Tesseract tess = Tesseract::load();
  TessBaseAPI* engine = tess.create();
  char debugFile[] = "debug_file";
  char nowhere[] = "/dev/null";
  char* names[] = {debugFile};
  char* values[] = {nowhere};
  const std::string folder = TextReader::dataFolder();
  if (tess.init(engine, folder.c_str(), r.languages.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0,
                names, values, 1, 0) != 0) {
    throw CommandFailure("the text recogniser could not load its language data for " + r.languages +
                         " from " + folder + ": reinstall the Debian package " +
                         languagePackage(r.languages.substr(0, r.languages.find('+'))));
  }
  // The recogniser asks for four threads in its loops whatever the machine does; allowed to
  // adjust, the runtime gives it only the cores the desktop leaves idle rather than threads that
  // spin against each other on a busy one: half the time with two cores busy.
  if (tess.setDynamic) tess.setDynamic(1);
  tess.setPageSegMode(engine, r.oneLine ? tesseract::PSM_SINGLE_LINE : tesseract::PSM_AUTO);
  tess.setImage(engine, reinterpret_cast<const unsigned char*>(r.pixels.data()),
                static_cast<int>(r.width), static_cast<int>(r.height), 1,
                static_cast<int>(r.width));
  tess.setSourceResolution(engine, r.ppi);
  out << "ok\n";
  if (tess.recognize(engine, nullptr) != 0) return;
  TessResultIterator* it = tess.iterator(engine);
  if (!it) return;
  do {
    if (tess.confidence(it, tesseract::RIL_TEXTLINE) < LEAST_CONFIDENCE) continue;
    char* text = tess.text(it, tesseract::RIL_TEXTLINE);
    int left = 0, top = 0, right = 0, bottom = 0;
    if (text && tess.boundingBox(tess.pageIterator(it), tesseract::RIL_TEXTLINE, &left, &top,
                                 &right, &bottom)) {
      std::string one(text);
      std::replace(one.begin(), one.end(), '\n', ' ');
      out << left << ' ' << top << ' ' << right << ' ' << bottom << ' ' << one << '\n';
    }
    if (text) tess.deleteText(text);
  } while (tess.next(it, tesseract::RIL_TEXTLINE));
  // The process ends with the reading: everything the recogniser holds goes with it.
}

std::vector<ReadLine> parseAnswer(const std::string& answer) {
  std::istringstream in(answer);
  std::string line;
  if (!std::getline(in, line)) throw CommandFailure("the reading process ended without an answer");
  if (line.rfind("fail ", 0) == 0) throw CommandFailure(line.substr(5));
  if (line != "ok") throw CommandFailure("the reading process answered: " + line);
  std::vector<ReadLine> out;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!(fields >> left >> top >> right >> bottom)) continue;
    std::string text;
    std::getline(fields, text);
    out.push_back({1.0 * left, 1.0 * top, 1.0 * (right - left), 1.0 * (bottom - top), text});
  }
  return out;
}

}  // namespace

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
  // Checked here, before a process starts: the recogniser says so on standard error in words of
  // its own, not naming the package.
  const std::string languages = readingLanguages(setting, installedLanguages());
  const ReadingPicture ready = prepareForReading(picture);
  const GreyPicture& grey = ready.picture;
  if (grey.width == 0 || grey.height == 0) return {};
  QProcess reader;
  reader.setProgram(QCoreApplication::applicationFilePath());
  reader.setArguments({READ_TEXT_SWITCH});
  // What the recogniser says on standard error is not for the person reading nestrel's.
  reader.setStandardErrorFile(QProcess::nullDevice());
  reader.start();
  if (!reader.waitForStarted(READING_LIMIT_MS)) {
    throw CommandFailure("the reading process could not start: " +
                         reader.errorString().toStdString());
  }
  const std::string header = std::string(GREETING) + " " + std::to_string(grey.width) + " " +
                             std::to_string(grey.height) + " " +
                             std::to_string(SCREEN_PPI * ready.scale) + " " +
                             (ready.oneLine ? "1" : "0") + " " + languages + "\n";
  reader.write(header.data(), static_cast<qint64>(header.size()));
  reader.write(reinterpret_cast<const char*>(grey.pixels.data()),
               static_cast<qint64>(grey.pixels.size()));
  reader.closeWriteChannel();
  if (!reader.waitForFinished(READING_LIMIT_MS)) {
    reader.kill();
    reader.waitForFinished();
    throw CommandFailure("the text recogniser took more than a minute and was stopped");
  }
  const QByteArray answer = reader.readAllStandardOutput();
  if (reader.exitStatus() != QProcess::NormalExit) {
    throw CommandFailure("the text recogniser ended unexpectedly");
  }
  return orderLines(parseAnswer(answer.toStdString()));
}

int readTextProcess() {
  std::ios::sync_with_stdio(false);
  try {
    const Request request = readRequest(std::cin);
    std::ostringstream lines;
    recognise(request, lines);
    std::cout << lines.str() << std::flush;
    return 0;
  } catch (const std::exception& failure) {
    std::cout << "fail " << failure.what() << '\n' << std::flush;
    return 1;
  }
}

}  // namespace nestrel
