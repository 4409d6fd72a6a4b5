// The containers' rules: pairs of a block, items of a sequence, rows of a table, and the
// single value of an extension or an annotated value.
#include <utility>

#include "tolvex/parser_frames.h"

namespace tolvex {

namespace {

// Item comments are kept only when some item has any; most containers have none.
void noteComments(std::vector<Comments>& all, std::size_t index, Comments mine) {
  if (mine.empty()) return;
  // Pads with empty lists up to the item at index, so the indexes passed must keep rising from
  // call to call.
  all.resize(index);
  all.push_back(std::move(mine));
}

std::optional<std::vector<Comments>> finishComments(std::vector<Comments> all, std::size_t count) {
  if (all.empty()) return std::nullopt;
  all.resize(count);
  return all;
}

}  // namespace

BlockFrame::BlockFrame(bool braced) : braced_(braced) {
  // Enough for a typical primitive, so most blocks allocate once and keep what they allocated.
  constexpr std::size_t kTypicalPairs = 8;
  // If exactly 8 slots are allocated, a block that ends with 3 pairs is copied to size, since 8 is
  // more than 6, while one with 4 pairs keeps its storage.
  pairs_.reserve(kTypicalPairs);
}

bool BlockFrame::isNewKey(const std::string& key) {
  constexpr std::size_t kSearched = 16;
  if (keySet_.empty()) {
    if (pairs_.size() < kSearched) {
      for (const TolvexPair& pair : pairs_) {
        if (pair.key() == key) return false;
      }
      return true;
    }
    // Runs once, when the 17th key is tested against 16 stored pairs; from then on the set alone
    // answers.
    for (const TolvexPair& pair : pairs_) keySet_.insert(pair.key());
  }
  // The test also records the key, so it must be called once for each pair: a second call with the
  // same key would report a duplicate.
  return keySet_.insert(key).second;
}

Resumed BlockFrame::resume(TokenCursor& c, TolvexValue* value) {
  // The value belongs to the key saved by the previous call. Its trailing comment is taken first,
  // while the cursor still stands right behind the value.
  if (value) {
    std::optional<std::string> post = c.trailingComment();
    // The duplicate is found only after the value has been read, so the error uses the saved
    // position to point at the key.
    if (!isNewKey(key_)) c.fail(keyLine_, keyCol_, "duplicate key \"" + key_ + "\"");
    pairs_.emplace_back(std::move(key_), std::move(*value), std::move(keyComments_),
                        std::move(post));
    keyComments_.clear();
    // Comments left over by a nested sequence, table or typed array are placed before the next
    // key, or go to this block if no key follows.
    pending_ = std::move(c.leftover);
    c.leftover.clear();
  }
  for (;;) {
    std::size_t separators = c.skipSeparators();
    const Token& next = c.peek();
    // At the top level a closing brace does not end the pairs; it goes on to the key check and
    // fails there.
    if (next.type == TokenType::Eof || (braced_ && next.type == TokenType::RBrace)) break;
    if (!pairs_.empty() && separators == 0 && next.type != TokenType::Comment) {
      c.fail(next, "separator required between items");
    }
    if (next.type == TokenType::Comment) {
      pending_.push_back(std::move(c.take().text));
      continue;
    }
    Token& key = c.take();
    if (key.type != TokenType::Word && key.type != TokenType::String) {
      c.fail(key, "expected key (word or string), got " + std::string(typeName(key.type)) + " \"" +
                      key.text + "\"");
    }
    // Only a key quoted across lines can leave its value on a later line.
    if (c.peek().line > key.line) {
      c.fail(c.peek(),
             "expected value for key \"" + key.text + "\" on key line " + std::to_string(key.line));
    }
    // The key has to outlive this call, because its value is read by the main loop and arrives
    // with the next one.
    key_ = std::move(key.text);
    keyLine_ = key.line;
    keyCol_ = key.col;
    keyComments_ = std::move(pending_);
    pending_.clear();
    return std::nullopt;
  }
  // A block much smaller than what it reserved gets an exactly sized copy.
  if (pairs_.capacity() > 2 * pairs_.size()) pairs_ = exactCopy(pairs_);
  // Unlike a sequence, a block keeps the comments after its last pair itself instead of passing
  // them on.
  TolvexMap map(std::move(pairs_), true, std::move(pending_));
  if (!braced_) {
    root_ = std::move(map);
    // A placeholder that only says the root is finished; the pairs wait in root_ for takeRoot.
    return TolvexNull();
  }
  if (c.peek().type != TokenType::RBrace) c.fail(c.peek(), "expected closing \"}\"");
  c.take();
  return map;
}

Resumed SeqFrame::resume(TokenCursor& c, TolvexValue* value) {
  if (value) {
    if (std::optional<std::string> post = c.trailingComment()) {
      // The list already holds the comments that stood before the item, so the trailing one comes
      // last.
      itemComments_.push_back(std::move(*post));
    }
    // The item's index is the size before it is added, so this must come before the push below. It
    // also requires that the scratch vector arrives empty.
    noteComments(comments_, items_.size(), std::move(itemComments_));
    itemComments_.clear();
    items_.push_back(std::move(*value));
    pending_ = std::move(c.leftover);
    c.leftover.clear();
  }
  for (;;) {
    std::size_t separators = c.skipSeparators();
    const Token& next = c.peek();
    if (next.type == TokenType::RBracket || next.type == TokenType::Eof) break;
    if (!items_.empty() && separators == 0 && next.type != TokenType::Comment) {
      c.fail(next, "separator required between items");
    }
    if (next.type == TokenType::Comment) {
      pending_.push_back(std::move(c.take().text));
      continue;
    }
    // The comments gathered so far belong to the item about to be read and must survive until
    // resume is called with it.
    itemComments_ = std::move(pending_);
    pending_.clear();
    return std::nullopt;
  }
  if (c.peek().type != TokenType::RBracket) c.fail(c.peek(), "expected closing \"]\" for sequence");
  c.take();
  // Comments after the last item belong to whatever follows the sequence.
  for (std::string& comment : pending_) c.leftover.push_back(std::move(comment));
  // The count must be read first, because exactCopy empties items_. The storage stays with items_
  // for the main loop to return to the pool.
  std::size_t count = items_.size();
  return TolvexSeq(exactCopy(items_), std::nullopt, finishComments(std::move(comments_), count));
}

TableFrame::TableFrame(TokenCursor& c) {
  // A copy, because the error below needs its position after the column names have been taken.
  const Token pipe = c.take();
  while (c.peek().type == TokenType::Word || c.peek().type == TokenType::String) {
    header_.push_back(c.take().text);
  }
  if (header_.empty()) c.fail(pipe, "table header must contain at least one column name");
  std::unordered_set<std::string_view> seen;
  // Repeated names are only marked here; the error waits until a row fills such a column.
  for (const std::string& name : header_) repeated_.push_back(!seen.insert(name).second);
  separated_ = skipGap(c);
}

// Separators and comments between rows; comments there go to the enclosing container.
bool TableFrame::skipGap(TokenCursor& c) {
  bool separated = false;
  for (;;) {
    if (c.atSeparator()) {
      c.take();
      separated = true;
    } else if (c.peek().type == TokenType::Comment) {
      c.leftover.push_back(std::move(c.take().text));
    } else {
      return separated;
    }
  }
}

Resumed TableFrame::resume(TokenCursor& c, TolvexValue* value) {
  if (value) {
    // The cells read so far give the index of the column this value fills.
    std::size_t column = cells_.size();
    if (repeated_[column]) {
      c.fail(c.peek(), "duplicate column \"" + header_[column] + "\" in table row");
    }
    cells_.emplace_back(header_[column], std::move(*value));
  }
  for (;;) {
    if (inRow_) {
      // Each missing cell is asked for by returning; the next call brings it back as value and the
      // loop checks again. With two columns, a row therefore takes two such rounds before it is
      // stored.
      if (cells_.size() < header_.size()) {
        TokenType t = c.peek().type;
        if (t == TokenType::Newline || t == TokenType::Comment || t == TokenType::RBracket ||
            t == TokenType::Eof) {
          c.fail(c.peek(), "table row has fewer cells (" + std::to_string(cells_.size()) +
                               ") than header (" + std::to_string(header_.size()) + ")");
        }
        return std::nullopt;
      }
      Comments mine;
      if (std::optional<std::string> post = c.trailingComment()) mine.push_back(std::move(*post));
      noteComments(comments_, rows_.size(), std::move(mine));
      rows_.emplace_back(TolvexMap(std::move(cells_), false));
      // A moved-from vector has no promised contents, and the size of cells_ is what picks the
      // column in the next row.
      cells_.clear();
      inRow_ = false;
      separated_ = skipGap(c);
    }
    if (c.peek().type != TokenType::Pipe) break;
    if (!separated_) {
      // Reached when a row is followed directly by another pipe on the same line, or with just a
      // comment between them.
      c.fail(c.peek(),
             "expected a separator before \"|\": table rows are separated by a newline or a comma");
    }
    c.take();
    inRow_ = true;
    cells_.reserve(header_.size());
  }
  // A row with more cells than columns also ends up here, at its first surplus cell.
  if (c.peek().type != TokenType::RBracket) c.fail(c.peek(), "expected closing \"]\" for table");
  c.take();
  std::size_t count = rows_.size();
  return TolvexSeq(std::move(rows_), std::move(header_),
                   finishComments(std::move(comments_), count));
}

Resumed ExtensionFrame::resume(TokenCursor&, TolvexValue* value) {
  // The first call comes without a value and asks for one; the second wraps the value it gets and
  // finishes the frame.
  if (!value) return std::nullopt;
  return TolvexExtension(std::move(name_), std::move(*value));
}

Resumed AnnotatedFrame::resume(TokenCursor&, TolvexValue* value) {
  // When the annotated value is a scalar, the first call already carries it; a null comes only if
  // no value was ready.
  if (!value) return std::nullopt;
  return TolvexAnnotated(std::move(annotations_), std::move(*value));
}

}  // namespace tolvex
