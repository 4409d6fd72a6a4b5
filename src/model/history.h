// The undo history: a stack of whole-document snapshots that share image sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "model/document.h"

namespace nestrel {

// Whole documents rather than changes, so an undo step can never forget a field. A snapshot
// is an ordinary copy of the document: every member is a value except the image sources,
// which are immutable shared text, so a step costs the annotations and never a screenshot.
class History {
 public:
  explicit History(std::size_t limit = 100) : limit_(limit) {}

  // The most undo steps kept.
  std::size_t limit() const { return limit_; }

  // Snapshots, oldest first; the last of each is what undo (past) or redo (future) returns next.
  const std::deque<GraphicDocument>& past() const { return past_; }
  const std::deque<GraphicDocument>& future() const { return future_; }

  bool canUndo() const { return !past_.empty(); }
  bool canRedo() const { return !future_.empty(); }

  // Called with the document as it is before a change: keeps a snapshot of it, forgets the
  // oldest beyond the limit, and discards the redo steps.
  void record(const GraphicDocument& doc);
  // The same, taking the document itself: a commit has the changed copy ready to replace it.
  void record(GraphicDocument&& doc);

  // The document to make live, or nothing when there is no step to take. The live document is
  // kept for the opposite direction; the history holds nothing of what it returns.
  std::optional<GraphicDocument> undo(const GraphicDocument& live);
  std::optional<GraphicDocument> redo(const GraphicDocument& live);

  // How many changes went through the history: every record and every step taken. A host that
  // keeps a copy of the document compares it to know whether the document may have changed.
  std::uint64_t changes() const { return changes_; }

 private:
  std::size_t limit_;
  std::uint64_t changes_ = 0;
  std::deque<GraphicDocument> past_;
  std::deque<GraphicDocument> future_;
};

}  // namespace nestrel
