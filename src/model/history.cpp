// Recording, undoing and redoing whole-document snapshots.
#include "model/history.h"

#include <utility>

namespace nestrel {

namespace {

std::optional<GraphicDocument> step(std::deque<GraphicDocument>& from,
                                    std::deque<GraphicDocument>& to, const GraphicDocument& live) {
  if (from.empty()) return std::nullopt;
  // Copy the live document first: if that copy fails for want of memory, neither stack has
  // changed.
  to.push_back(live);
  GraphicDocument taken = std::move(from.back());
  from.pop_back();
  return taken;
}

}  // namespace

void History::record(const GraphicDocument& doc) {
  record(GraphicDocument(doc));
}

void History::record(GraphicDocument&& doc) {
  past_.push_back(std::move(doc));
  ++changes_;
  while (past_.size() > limit_) past_.pop_front();
  future_.clear();
}

std::optional<GraphicDocument> History::undo(const GraphicDocument& live) {
  std::optional<GraphicDocument> taken = step(past_, future_, live);
  if (taken) ++changes_;
  return taken;
}

std::optional<GraphicDocument> History::redo(const GraphicDocument& live) {
  std::optional<GraphicDocument> taken = step(future_, past_, live);
  if (taken) ++changes_;
  return taken;
}

}  // namespace nestrel
