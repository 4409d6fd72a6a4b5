// The parser's open containers. Each one is resumed whenever a value it asked for has been
// read, and answers either "read me another value" or the finished container.
#pragma once

#include <iterator>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "tolvex/token_cursor.h"
#include "tolvex/value.h"

namespace tolvex {

// A container is resumed with the value it asked for (moved from), or with none when it starts.
// It answers nothing to wait for the value that starts at the cursor, or its own finished value.
using Resumed = std::optional<TolvexValue>;

// Vectors that sequences collect their items into, reused from one sequence to the next so
// that many small sequences do not each grow a fresh vector; each finished sequence gets an
// exactly sized copy.
struct ScratchPool {
  std::vector<std::vector<TolvexValue>> items;

  template <class T>
  static std::vector<T> take(std::vector<std::vector<T>>& pool) {
    if (pool.empty()) return {};
    std::vector<T> v = std::move(pool.back());
    pool.pop_back();
    return v;
  }
};

template <class T>
std::vector<T> exactCopy(std::vector<T>& scratch) {
  std::vector<T> exact(std::make_move_iterator(scratch.begin()),
                       std::make_move_iterator(scratch.end()));
  scratch.clear();
  return exact;
}

// The pairs of a block, or of the document when not braced.
class BlockFrame {
 public:
  explicit BlockFrame(bool braced);
  Resumed resume(TokenCursor& c, TolvexValue* value);
  // The document's pairs, once the unbraced frame is done.
  TolvexMap takeRoot() { return std::move(*root_); }

 private:
  bool isNewKey(const std::string& key);
  bool braced_;
  std::vector<TolvexPair> pairs_;
  // Filled only once a block grows large; small blocks are searched directly.
  std::unordered_set<std::string> keySet_;
  Comments pending_;
  // The key of the pair whose value is being read, and where it stands.
  std::string key_;
  std::size_t keyLine_ = 0;
  std::size_t keyCol_ = 0;
  Comments keyComments_;
  std::optional<TolvexMap> root_;
};

class SeqFrame {
 public:
  explicit SeqFrame(std::vector<TolvexValue> scratch) : items_(std::move(scratch)) {}
  Resumed resume(TokenCursor& c, TolvexValue* value);
  std::vector<TolvexValue> releaseScratch() { return std::move(items_); }

 private:
  std::vector<TolvexValue> items_;
  std::vector<Comments> comments_;  // empty until some item has comments
  Comments pending_;
  Comments itemComments_;  // of the item being read
};

class TableFrame {
 public:
  // Reads the header, from the pipe on.
  explicit TableFrame(TokenCursor& c);
  Resumed resume(TokenCursor& c, TolvexValue* value);

 private:
  bool skipGap(TokenCursor& c);
  std::vector<std::string> header_;
  std::vector<bool> repeated_;  // a column name already used by an earlier column
  std::vector<TolvexValue> rows_;
  std::vector<Comments> comments_;
  bool inRow_ = false;
  bool separated_ = false;
  std::vector<TolvexPair> cells_;
};

class ExtensionFrame {
 public:
  explicit ExtensionFrame(std::string name) : name_(std::move(name)) {}
  Resumed resume(TokenCursor& c, TolvexValue* value);

 private:
  std::string name_;
};

class AnnotatedFrame {
 public:
  explicit AnnotatedFrame(std::vector<TolvexValue> annotations)
      : annotations_(std::move(annotations)) {}
  Resumed resume(TokenCursor& c, TolvexValue* value);

 private:
  std::vector<TolvexValue> annotations_;
};

using Frame = std::variant<BlockFrame, SeqFrame, TableFrame, ExtensionFrame, AnnotatedFrame>;

// Reads ^type[:shape] [ elements ] at the cursor.
TolvexValue readTypedArray(TokenCursor& c);

}  // namespace tolvex
