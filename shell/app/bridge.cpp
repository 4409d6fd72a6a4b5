// Answers and events on their way to one page.
#include "app/bridge.h"

namespace nestrel {

Bridge::Bridge(Dispatch dispatch, QObject* parent)
    : QObject(parent), dispatch_(std::move(dispatch)) {}

void Bridge::send(const QString& name, const QString& payloadJson) {
  // The channel drops signals the page has not connected to yet, so an event sent while the
  // page is still loading would be lost without this queue.
  if (!ready_) {
    waiting_.append({name, payloadJson});
    return;
  }
  Q_EMIT event(name, payloadJson);
}

void Bridge::answer(int id, bool ok, const QString& text) {
  Q_EMIT answered(id, ok, text);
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
  for (const auto& [name, payload] : waiting) Q_EMIT event(name, payload);
}

}  // namespace nestrel
