// The parser's typed arrays: elements are numbers packed as they are read, not values.
#include <utility>

#include "tolvex/parser_frames.h"
#include "tolvex/typed_array.h"

namespace tolvex {

TolvexValue readTypedArray(TokenCursor& c) {
  // A copy, because the errors in the loop and the final build still need its text and position
  // after many more tokens have been taken.
  const Token array = c.take();
  ArrayLayout layout = parsePayload(array.text, array.line, array.col);
  if (c.peek().type != TokenType::LBracket) {
    c.fail(array, "^" + array.text + " must be followed by [ elements ]");
  }
  c.take();
  const ElementType& kind = *layout.kind;
  const std::string kindName(kind.name);
  Bytes payload;
  std::vector<std::size_t> missing;
  // Numbers are packed straight into the payload without going through the frame stack, so an
  // array adds no nesting level and its elements cannot be containers.
  for (std::size_t count = 0;; ++count) {
    for (;;) {
      if (c.atSeparator()) {
        c.take();
      } else if (c.peek().type == TokenType::Comment) {
        c.leftover.push_back(std::move(c.take().text));  // handed to the enclosing container
      } else {
        break;
      }
    }
    const Token& element = c.peek();
    if (element.type == TokenType::RBracket) {
      c.take();
      break;
    }
    switch (element.type) {
      case TokenType::Eof:
        c.fail(array, "unclosed [");
      case TokenType::Nan:
      case TokenType::Inf:
      case TokenType::NegInf:
        // Float kinds fall through to the packing below; for other kinds the special values stop
        // here.
        if (!kind.isFloat) c.fail(element, element.text + " is not an element of ^" + kindName);
        [[fallthrough]];
      case TokenType::Int:
      case TokenType::Decimal:
        packElement(element.text, kind, element.line, element.col, payload);
        break;
      case TokenType::Null:
        // The zero bytes keep later elements in their places, and the recorded position marks the
        // slot as null: null, 7, null gives {0, 2}.
        missing.push_back(count);
        payload.insert(payload.end(), kind.width, std::uint8_t{0});
        break;
      case TokenType::Float:
        // The last character is the marker, so 2.0f leads to the advice to write 2.0.
        c.fail(element, element.text + " carries an f marker inside ^" + kindName +
                            ", whose type is the marker; write " +
                            element.text.substr(0, element.text.size() - 1));
      default:
        c.fail(element, "expected a number or null inside ^" + kindName + ", got " +
                            std::string(typeName(element.type)) + " \"" + element.text + "\"");
    }
    // The element is taken only now because the errors above and the packing read it through a
    // reference to the cursor's current token.
    c.take();
    TokenType after = c.peek().type;
    // Two numbers with just a space between them fail here, as does a text that ends right after
    // an element.
    if (after != TokenType::RBracket && after != TokenType::Newline && after != TokenType::Comma &&
        after != TokenType::Comment) {
      c.fail(c.peek(), "separator required between items");
    }
  }
  return buildTypedArray(kind, std::move(layout.dims), std::move(payload), missing, array.line,
                         array.col);
}

}  // namespace tolvex
