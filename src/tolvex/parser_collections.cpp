// The parser's bracketed forms: sequences, tables and typed arrays.
#include <unordered_set>
#include <utility>

#include "tolvex/error.h"
#include "tolvex/parser.h"
#include "tolvex/typed_array.h"

namespace tolvex {

namespace {

// Item comments are kept only when some item has any; most sequences have none.
void noteComments(std::vector<Comments>& all, std::size_t index, Comments mine) {
  if (mine.empty()) return;
  // Fills the gap left by items without comments: if item 3 is the first to have any, three empty
  // lists are added before its own. Calls must come in rising item order, since a smaller index
  // would cut off lists already stored.
  all.resize(index);
  all.push_back(std::move(mine));
}

std::optional<std::vector<Comments>> finishComments(std::vector<Comments> all, std::size_t count) {
  if (all.empty()) return std::nullopt;
  // Items after the last commented one get empty lists, so that entry i belongs to item i for the
  // whole sequence.
  all.resize(count);
  return all;
}

}  // namespace

TolvexValue Parser::parseBracket() {
  take();  // [
  skipSeparators();
  if (peek().type == TokenType::Pipe) return parseTable();
  std::vector<TolvexValue> items;
  std::vector<Comments> comments;
  Comments pending;
  for (;;) {
    // The count tells whether anything stood between two items. The first item needs no separator,
    // and neither does a comment.
    std::size_t separators = skipSeparators();
    const Token& next = peek();
    if (next.type == TokenType::RBracket || next.type == TokenType::Eof) break;
    if (!items.empty() && separators == 0 && next.type != TokenType::Comment) {
      fail(next, "separator required between items");
    }
    if (next.type == TokenType::Comment) {
      // Held until the next item is read, which then takes it as a comment of its own.
      pending.push_back(std::move(take().text));
      continue;
    }
    TolvexValue item = parseValue();
    Comments mine = std::move(pending);
    // The line compared is that of the item's last token, so a comment after the closing bracket
    // of a nested container spanning several lines still counts as trailing. It goes after the
    // comments that stood before the item.
    if (peek().type == TokenType::Comment && peek().line == previous().line) {
      mine.push_back(std::move(take().text));
    }
    // Comments that a nested container left over now stand before the next item. This comes after
    // the trailing comment is taken, so the two do not mix.
    pending = std::move(leftover_);
    leftover_.clear();
    noteComments(comments, items.size(), std::move(mine));
    items.push_back(std::move(item));
  }
  // The loop also stops at the end of the text, and an unclosed sequence is reported here.
  if (peek().type != TokenType::RBracket) fail(peek(), "expected closing \"]\" for sequence");
  take();
  // Comments after the last item belong to whatever follows the sequence.
  for (std::string& comment : pending) leftover_.push_back(std::move(comment));
  // Read before items is moved from, because the order in which the arguments below are evaluated
  // is not fixed.
  std::size_t count = items.size();
  return TolvexSeq(std::move(items), std::nullopt, finishComments(std::move(comments), count));
}

TolvexValue Parser::parseTable() {
  const Token& pipe = take();
  std::vector<std::string> header;
  while (peek().type == TokenType::Word || peek().type == TokenType::String) {
    header.push_back(take().text);
  }
  if (header.empty()) fail(pipe, "table header must contain at least one column name");
  std::vector<bool> repeated(header.size());
  std::unordered_set<std::string_view> seen;
  // For the columns a, b, a this gives false, false, true. The set holds views into header, so the
  // names must stay in place while it is in use.
  for (std::size_t i = 0; i < header.size(); ++i) repeated[i] = !seen.insert(header[i]).second;

  // Separators and comments between rows; comments on lines of their own go to the container.
  auto skipGap = [&] {
    // Returns whether a newline or comma was among what it skipped; comments alone do not separate
    // rows.
    bool separated = false;
    for (;;) {
      if (atSeparator()) {
        take();
        separated = true;
      } else if (peek().type == TokenType::Comment) {
        leftover_.push_back(std::move(take().text));
      } else {
        return separated;
      }
    }
  };

  std::vector<TolvexValue> rows;
  std::vector<Comments> comments;
  // The first row, too, must be separated from the header.
  bool separated = skipGap();
  while (peek().type == TokenType::Pipe) {
    if (!separated) {
      fail(peek(),
           "expected a separator before \"|\": table rows are separated by a newline or a comma");
    }
    take();
    std::vector<TolvexPair> cells;
    cells.reserve(header.size());
    for (std::size_t i = 0; i < header.size(); ++i) {
      TokenType t = peek().type;
      // A row cannot continue on the next line: with three columns, a newline after two cells is
      // reported as 2 cells against 3.
      if (t == TokenType::Newline || t == TokenType::Comment || t == TokenType::RBracket ||
          t == TokenType::Eof) {
        fail(peek(), "table row has fewer cells (" + std::to_string(i) + ") than header (" +
                         std::to_string(header.size()) + ")");
      }
      TolvexValue cell = parseValue();
      // Checked once the cell has been parsed, so an error inside the cell comes first. A table
      // without rows never gets here, and its repeated column is accepted.
      if (repeated[i]) fail(peek(), "duplicate column \"" + header[i] + "\" in table row");
      cells.emplace_back(header[i], std::move(cell));
    }
    Comments mine;
    if (peek().type == TokenType::Comment && peek().line == previous().line) {
      mine.push_back(std::move(take().text));
    }
    noteComments(comments, rows.size(), std::move(mine));
    rows.emplace_back(TolvexMap(std::move(cells), false));
    separated = skipGap();
  }
  // A third cell under two columns also stops here, as it is neither a gap nor a pipe.
  if (peek().type != TokenType::RBracket) fail(peek(), "expected closing \"]\" for table");
  take();
  std::size_t count = rows.size();
  return TolvexSeq(std::move(rows), std::move(header), finishComments(std::move(comments), count));
}

TolvexValue Parser::parseTypedArray() {
  const Token& array = take();
  ArrayLayout layout = parsePayload(array.text, array.line, array.col);
  if (peek().type != TokenType::LBracket) {
    fail(array, "^" + array.text + " must be followed by [ elements ]");
  }
  take();
  const ElementType& kind = *layout.kind;
  const std::string kindName(kind.name);
  Bytes payload;
  std::vector<std::size_t> missing;
  // The count advances for nulls as well as numbers, so it is the element's position in the array.
  for (std::size_t count = 0;; ++count) {
    for (;;) {
      if (atSeparator()) {
        take();
      } else if (peek().type == TokenType::Comment) {
        leftover_.push_back(std::move(take().text));
      } else {
        break;
      }
    }
    const Token& element = peek();
    if (element.type == TokenType::RBracket) {
      take();
      break;
    }
    switch (element.type) {
      case TokenType::Eof:
        fail(array, "unclosed [");
      case TokenType::Nan:
      case TokenType::Inf:
      case TokenType::NegInf:
        // The three special values pass only for float kinds and then share the packing of
        // ordinary numbers.
        if (!kind.isFloat) fail(element, element.text + " is not an element of ^" + kindName);
        [[fallthrough]];
      case TokenType::Int:
      case TokenType::Decimal:
        packElement(element.text, kind, element.line, element.col, payload);
        break;
      case TokenType::Null:
        // A null still takes up its slot, as zero bytes of the element width, and its position is
        // what tells it from a real zero. For 1, null, 3 the list becomes {1}.
        missing.push_back(count);
        payload.insert(payload.end(), kind.width, std::uint8_t{0});
        break;
      case TokenType::Float:
        fail(element, element.text + " carries an f marker inside ^" + kindName +
                          ", whose type is the marker; write " +
                          element.text.substr(0, element.text.size() - 1));
      default:
        fail(element, "expected a number or null inside ^" + kindName + ", got " +
                          std::string(typeName(element.type)) + " \"" + element.text + "\"");
    }
    take();
    TokenType after = peek().type;
    // The end of the text is not in this list, so an array cut off right after an element gets the
    // separator error; "unclosed [" is given after a separator, a comment or the opening bracket.
    if (after != TokenType::RBracket && after != TokenType::Newline && after != TokenType::Comma &&
        after != TokenType::Comment) {
      fail(peek(), "separator required between items");
    }
  }
  return buildTypedArray(kind, std::move(layout.dims), std::move(payload), missing, array.line,
                         array.col);
}

}  // namespace tolvex
