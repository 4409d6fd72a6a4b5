// The parser's open containers. Each one is resumed whenever a value it asked for has been
// read, and answers either "read me another value" or the finished container.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "tolvex/token_cursor.h"
#include "tolvex/value.h"

namespace tolvex {

// Nothing: the container waits for the value that starts at the cursor. A value: it is done.
using Resumed = std::optional<TolvexValue>;

// The pairs of a block, or of the document when not braced.
class BlockFrame {
 public:
  explicit BlockFrame(bool braced) : braced_(braced) {}
  Resumed resume(TokenCursor& c, std::optional<TolvexValue> value);
  // The document's pairs, once the unbraced frame is done.
  TolvexMap takeRoot() { return std::move(*root_); }

 private:
  bool braced_;
  std::vector<TolvexPair> pairs_;
  // Keys point into the tokens, which stay put while the parser runs.
  std::unordered_set<std::string_view> keys_;
  Comments pending_;
  // The pair whose value is being read.
  const Token* key_ = nullptr;
  Comments keyComments_;
  std::optional<TolvexMap> root_;
};

class SeqFrame {
 public:
  Resumed resume(TokenCursor& c, std::optional<TolvexValue> value);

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
  Resumed resume(TokenCursor& c, std::optional<TolvexValue> value);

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
  Resumed resume(TokenCursor& c, std::optional<TolvexValue> value);

 private:
  std::string name_;
};

class AnnotatedFrame {
 public:
  explicit AnnotatedFrame(std::vector<TolvexValue> annotations)
      : annotations_(std::move(annotations)) {}
  Resumed resume(TokenCursor& c, std::optional<TolvexValue> value);

 private:
  std::vector<TolvexValue> annotations_;
};

using Frame = std::variant<BlockFrame, SeqFrame, TableFrame, ExtensionFrame, AnnotatedFrame>;

// Reads ^type[:shape] [ elements ] at the cursor.
TolvexValue readTypedArray(TokenCursor& c);

}  // namespace tolvex
