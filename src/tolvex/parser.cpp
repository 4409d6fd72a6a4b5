// The parser's document rule and its value loop: values start here, containers are pushed on
// a stack of frames and resumed with each value they asked for.
#include "tolvex/parser.h"

#include <utility>

#include "tolvex/depth.h"
#include "tolvex/error.h"
#include "tolvex/lexer.h"
#include "tolvex/parser_frames.h"

namespace tolvex {

namespace {

// Every open container but an annotated value counts toward the nesting depth; the document's
// own pairs are read at depth 0.
bool addsDepth(const Frame& frame) {
  // An annotation therefore costs no nesting level: a key whose value is a word followed by a
  // block pushes two frames, but depth grows by one.
  return !std::holds_alternative<AnnotatedFrame>(frame);
}

Resumed resumeTop(std::vector<Frame>& frames, TokenCursor& c, TolvexValue* value) {
  // A frame's resume gets the cursor but not the stack, so it cannot push a frame and move the
  // vector's storage while it is itself running.
  return std::visit([&](auto& frame) { return frame.resume(c, value); }, frames.back());
}

// The single value that starts at the cursor, after any annotations.
std::optional<TolvexValue> startSingle(TokenCursor& c, std::vector<Frame>& frames,
                                       ScratchPool& scratch);

// Annotations, then the value they annotate.
std::optional<TolvexValue> startAnnotated(TokenCursor& c, std::vector<Frame>& frames,
                                          ScratchPool& scratch) {
  std::vector<TolvexValue> annotations;
  std::optional<Token> lastWord;
  // Given the words a and b and then the number 5, the loop collects two annotations and leaves 5
  // at the cursor.
  while (c.peek().type == TokenType::Word || c.peek().type == TokenType::Identifier) {
    Token& token = c.take();
    if (token.type == TokenType::Word) {
      // The text is not moved out here, because the whole token is kept for the error message
      // below.
      annotations.emplace_back(TolvexSymbol(token.text));
      lastWord = std::move(token);
      continue;
    }
    TolvexIdentifier identifier(std::move(token.text));
    // An identifier with nothing after it on its line is the value itself.
    if (c.atValueEnd()) {
      if (annotations.empty()) return identifier;
      return TolvexAnnotated(std::move(annotations), std::move(identifier));
    }
    annotations.emplace_back(std::move(identifier));
  }
  // This can hold only right after a word: an identifier at a value end has already returned, and
  // any other identifier leaves the cursor where that same test failed.
  if (lastWord && c.atValueEnd()) {
    // A bare word where a value is expected is almost always a symbol without its colon.
    const std::string& name = lastWord->text;
    c.fail(*lastWord,
           "annotation \"" + name + "\" has no value \u2014 did you mean \":" + name + "\"?");
  }
  // The frame goes on the stack before its value starts, so a container opened by startSingle lies
  // above it, finishes first and is handed down to it.
  frames.emplace_back(AnnotatedFrame(std::move(annotations)));
  return startSingle(c, frames, scratch);
}

// The value that starts at the cursor, when it is complete by itself; otherwise pushes the
// frames of the containers it opens and returns nothing.
std::optional<TolvexValue> startValue(TokenCursor& c, std::vector<Frame>& frames, std::size_t depth,
                                      ScratchPool& scratch) {
  // The check runs before the value takes a token, so the error points at the value's start. Depth
  // counts the containers already open, so a container opened at exactly MAX_DEPTH is accepted if
  // it is empty and fails at its first value.
  if (depth > MAX_DEPTH) {
    throw NotationError(c.peek().line, c.peek().col,
                        "nesting deeper than " + std::to_string(MAX_DEPTH),
                        NotationError::Prefix::NoComma);
  }
  if (c.peek().type == TokenType::Word || c.peek().type == TokenType::Identifier) {
    return startAnnotated(c, frames, scratch);
  }
  return startSingle(c, frames, scratch);
}

std::optional<TolvexValue> startSingle(TokenCursor& c, std::vector<Frame>& frames,
                                       ScratchPool& scratch) {
  switch (c.peek().type) {
    case TokenType::Array:
      return readTypedArray(c);
    case TokenType::LBrace:
      c.take();
      frames.emplace_back(BlockFrame(true));
      return std::nullopt;
    case TokenType::LBracket:
      c.take();
      // Separators may stand between the bracket and the pipe, so they have to go before the table
      // test.
      c.skipSeparators();
      if (c.peek().type == TokenType::Pipe) {
        frames.emplace_back(TableFrame(c));
      } else {
        frames.emplace_back(SeqFrame(ScratchPool::take(scratch.items)));
      }
      return std::nullopt;
    default:
      break;
  }
  Token& token = c.take();
  switch (token.type) {
    case TokenType::Null:
      return TolvexNull();
    case TokenType::Bool:
      return TolvexBool(token.boolVal());
    case TokenType::Int:
      if (const auto* small = std::get_if<std::int64_t>(&token.payload)) return TolvexInt(*small);
      return TolvexInt(std::get<BigInt>(token.payload));
    case TokenType::Decimal:
      if (const auto* small = std::get_if<SmallDecimal>(&token.payload)) {
        return TolvexDecimal(small->exponent, small->mantissa);
      }
      return TolvexDecimal(std::get<DecimalParts>(token.payload).exponent,
                           std::get<DecimalParts>(token.payload).mantissa);
    case TokenType::Float:
    case TokenType::Nan:
    case TokenType::Inf:
    case TokenType::NegInf:
      return TolvexFloat(token.floatVal());
    case TokenType::String:
      return TolvexText(std::move(token.text));
    case TokenType::Symbol:
      return TolvexSymbol(std::move(token.text));
    case TokenType::Identifier:
      return TolvexIdentifier(std::move(token.text));
    case TokenType::Reference:
      return TolvexReference(std::move(token.text));
    case TokenType::Hash: {
      auto& parts = std::get<HashParts>(token.payload);
      return TolvexHash(std::move(parts.algorithm), std::move(parts.digest));
    }
    case TokenType::Bytes:
      return TolvexBytes(std::move(std::get<Bytes>(token.payload)));
    case TokenType::Timestamp:
      return TolvexTimestamp(std::move(token.text));
    case TokenType::Extension:
      frames.emplace_back(ExtensionFrame(std::move(token.text)));
      return std::nullopt;
    default:
      // Tokens that cannot begin a value, such as a newline, a closing bracket or the end of the
      // text, end up here. The function has no return after this, so it relies on fail to throw.
      c.fail(token, "unexpected token " + std::string(typeName(token.type)) + " \"" + token.text +
                        "\" in value position");
  }
}

}  // namespace

TolvexDocument parse(std::string_view src) {
  // Declared before the parser, which reads from it, so that it is destroyed after it.
  Lexer lexer(src);
  Parser parser(lexer);
  try {
    return parser.parseDocument();
  } catch (const NotationError&) {
    // The error is already a lexical one, so there is nothing further on that could outrank it.
    if (parser.lexerFailed()) throw;
    // A lexical error further on outranks this syntax error.
    while (lexer.nextToken().type != TokenType::Eof) {
    }
    // Reached when the rest of the text lexes without an error. A lexical error thrown by the loop
    // leaves this handler in place of the syntax error.
    throw;
  }
}

Parser::Parser(std::vector<Token> tokens) : cursor_(std::move(tokens)) {}

Parser::Parser(Lexer& lexer) : cursor_(lexer) {}

TolvexDocument Parser::parseDocument() {
  // Both stay empty when the text has no header, which differs from a header with nothing in it,
  // read as version 0.
  std::optional<BigInt> version;
  std::optional<std::string> label;
  cursor_.skipSeparators();
  if (cursor_.peek().type == TokenType::Header) {
    readHeader(cursor_.take(), version, label);
    cursor_.skipSeparators();
  }
  TolvexMap root = parseRootPairs();
  return TolvexDocument(std::move(version), std::move(label), std::move(root));
}

void Parser::readHeader(const Token& header, std::optional<BigInt>& version,
                        std::optional<std::string>& label) const {
  std::string_view text = header.text;
  if (!text.empty() && text[0] == '%') text.remove_prefix(1);  // a line begun with %%
  constexpr std::string_view kBlank = " \t\r\v\f";
  std::vector<std::string_view> parts;
  for (std::size_t start = text.find_first_not_of(kBlank); start != std::string_view::npos;
       start = text.find_first_not_of(kBlank, start)) {
    // The last word has no blank after it, so the search gives npos and min cuts it to the end of
    // the text.
    std::size_t end = std::min(text.find_first_of(kBlank, start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end;
  }
  if (parts.empty()) {
    version = BigInt(0);
    return;
  }
  // The leading name is optional: "tolvex 2 draft" and "2 draft" both give version 2 and label
  // "draft". Words after the label are ignored, and the name alone leaves version and label empty.
  std::size_t first = parts[0] == "tolvex" ? 1 : 0;
  if (first >= parts.size()) return;
  std::string_view v = parts[first];
  bool negative = v[0] == '-';
  std::string_view digits = v.substr(v[0] == '-' || v[0] == '+' ? 1 : 0);
  // The sign is already cut off, so a lone "-" fails as empty. The length limit is tested before
  // the conversion and counts leading zeros.
  if (digits.empty() || digits.size() > MAX_NUMBER_DIGITS ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    cursor_.fail(header, "header version \"" + std::string(v) + "\" is not an integer");
  }
  version = bigIntFromDigits(digits);
  if (negative) *version = -*version;
  if (first + 1 < parts.size()) label = std::string(parts[first + 1]);
}

TolvexMap Parser::parseRootPairs() {
  std::vector<Frame> frames;
  ScratchPool scratch;
  // The root frame stays at the bottom of the stack until the end and is not counted in depth.
  frames.emplace_back(BlockFrame(false));
  std::size_t depth = 0;
  Resumed done = resumeTop(frames, cursor_, nullptr);
  for (;;) {
    if (done) {
      // The root's own result is just a signal that it is done; its pairs are fetched with
      // takeRoot.
      if (frames.size() == 1) return std::get<BlockFrame>(frames.front()).takeRoot();
      // This mirrors the addition made when the frame was pushed; both must use addsDepth or the
      // count drifts.
      if (addsDepth(frames.back())) --depth;
      if (auto* seq = std::get_if<SeqFrame>(&frames.back())) {
        // The sequence has already moved its items into its result, so what goes back to the pool
        // is an empty vector. This must happen before the frame is popped.
        scratch.items.push_back(seq->releaseScratch());
      }
      frames.pop_back();
      // The finished value becomes the input of the container below. The pointer into done holds
      // because done is assigned only after resume has returned.
      done = resumeTop(frames, cursor_, &*done);
      continue;
    }
    // The innermost container waits for a value.
    std::size_t before = frames.size();
    std::optional<TolvexValue> value = startValue(cursor_, frames, depth, scratch);
    // One value can push two frames, an annotated one and the container it annotates, so each new
    // frame is looked at.
    for (std::size_t i = before; i < frames.size(); ++i) depth += addsDepth(frames[i]);
    // Without a value, the newest frame is started with null. With one, the top frame receives it,
    // which is the annotated frame if annotations were just read.
    done = resumeTop(frames, cursor_, value ? &*value : nullptr);
  }
}

}  // namespace tolvex
