// Answers and events on their way to one page.
#include "editor/bridge.h"

#include "editor/page_scheme.h"

namespace nestrel {

namespace {

// The channel carries a few megabytes a second, escaping and copying each text several times on
// its way; the page's own scheme hands a text over at memory speed. A screenshot is megabytes.
constexpr qsizetype PARCEL_FROM = 256 * 1024;

}  // namespace

QString Bridge::carried(const QByteArray& text) {
  if (text.size() < PARCEL_FROM) return QString::fromUtf8(text);
  parcels_.removeIf([](const QString& name) { return !holdsParcel(name); });
  const QString name = holdParcel(text);
  parcels_.append(name);
  return QStringLiteral("%1parcel:%2").arg(QChar(0), name);
}

Bridge::Bridge(Dispatch dispatch, QObject* parent)
    : QObject(parent), dispatch_(std::move(dispatch)) {}

Bridge::~Bridge() {
  for (const QString& name : parcels_) dropParcel(name);
}

void Bridge::send(const QString& name, const QByteArray& payloadJson) {
  // The channel drops signals the page has not connected to yet, so an event sent while the
  // page is still loading would be lost without this queue.
  if (!ready_) {
    waiting_.append({name, payloadJson});
    return;
  }
  Q_EMIT event(name, carried(payloadJson));
}

void Bridge::answer(int id, bool ok, const QByteArray& text) {
  Q_EMIT answered(id, ok, carried(text));
}

void Bridge::restart() {
  ready_ = false;
}

void Bridge::invoke(int id, const QString& name, const QString& argumentsJson) {
  dispatch_(this, id, name, argumentsJson);
}

void Bridge::ready() {
  ready_ = true;
  const auto waiting = std::exchange(waiting_, {});
  for (const auto& [name, payload] : waiting) Q_EMIT event(name, carried(payload));
}

}  // namespace nestrel
