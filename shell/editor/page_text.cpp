// The text is written once into a variable of the page and read back a slice at a time; the page
// keeps nothing of it afterwards.
#include "editor/page_text.h"

#include <QPointer>
#include <QWebEnginePage>
#include <memory>

namespace nestrel {

namespace {

// In code units. An answer of a megabyte came back as nothing in Qt 6.4, half of one whole; a
// slice that still comes back as nothing (a text of many multi-byte characters) is halved.
constexpr int SLICE = 1 << 19;
constexpr int SMALLEST_SLICE = 1 << 12;

// The text's length, or -1.
constexpr const char* WRITE = R"((() => {
  if (!window.nestrel) return -1;
  try { window.nestrelDocumentText = window.nestrel.text(); } catch (e) { return -1; }
  return window.nestrelDocumentText.length;
})())";
constexpr const char* FORGET = "delete window.nestrelDocumentText";

struct Reading {
  QPointer<QWebEnginePage> page;
  QString text;
  int length = 0;
  int slice = SLICE;
  std::function<void(std::optional<QString>)> then;
};

void nextSlice(std::shared_ptr<Reading> reading) {
  if (!reading->page) return reading->then(std::nullopt);
  if (reading->text.size() >= reading->length) {
    reading->page->runJavaScript(QString::fromUtf8(FORGET));
    return reading->then(std::move(reading->text));
  }
  const QString script = QStringLiteral(
                             "window.nestrelDocumentText === undefined ? null : "
                             "window.nestrelDocumentText.substr(%1, %2)")
                             .arg(reading->text.size())
                             .arg(reading->slice);
  reading->page->runJavaScript(script, [reading](const QVariant& slice) {
    if (slice.typeId() != QMetaType::QString || slice.toString().isEmpty()) {
      if (reading->slice <= SMALLEST_SLICE) return reading->then(std::nullopt);
      reading->slice /= 2;
      return nextSlice(reading);
    }
    reading->text.append(slice.toString());
    nextSlice(reading);
  });
}

}  // namespace

void readDocumentText(QWebEnginePage* page, std::function<void(std::optional<QString>)> then) {
  auto reading = std::make_shared<Reading>();
  reading->page = page;
  reading->then = std::move(then);
  page->runJavaScript(QString::fromUtf8(WRITE), [reading](const QVariant& length) {
    bool ok = false;
    const int units = length.toInt(&ok);
    if (!ok || units < 0) return reading->then(std::nullopt);
    reading->length = units;
    reading->text.reserve(units);
    nextSlice(reading);
  });
}

}  // namespace nestrel
