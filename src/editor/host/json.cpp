// JSON in both directions, strictly as RFC 8259 has it.
#include "editor/host/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tolvex/utf8.h"

namespace nestrel {

// Turns JSON text into a Json tree and a tree back into text, and looks members up by key. Reading
// is one recursive pass: parseJson makes a Reader, whose methods share a single position in the
// text and choose what to read from the next byte, and the first fault ends the pass with a
// JsonError. Writing recurses over the tree and appends to the caller's string. An object is a
// list of pairs in written order, so a repeated key stays in the tree and the lookup, a linear
// scan, yields its first member.
const Json* Json::get(std::string_view key) const {
  const JsonObject* members = object();
  if (!members) return nullptr;
  for (const auto& [name, member] : *members) {
    if (name == key) return &member;
  }
  return nullptr;
}

namespace {

// Nesting deeper than this is refused rather than risking the stack on hostile input.
constexpr int MAX_DEPTH = 256;

// A value method starts with pos_ on the value's first byte and leaves it just past the last one.
// object(), array() and string() step over their opening byte unchecked, so the caller must have
// seen it. The text is only viewed and has to outlive the Reader.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  Json document() {
    Json value = read(0);
    skipSpace();
    // Only white space may follow the value: "1 2" fails at byte 2.
    if (pos_ != text_.size()) fail("unexpected text after the value");
    return value;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw JsonError("not JSON: " + what + " at byte " + std::to_string(pos_));
  }

  void skipSpace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++pos_;
    }
  }

  bool take(std::string_view word) {
    // substr clips at the end of the text, so a cut-off word simply does not match, and the
    // position moves on a match alone.
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  Json read(int depth) {
    // The outermost value has depth 0 and each container reads its children one deeper, so this
    // check bounds the recursion.
    if (depth > MAX_DEPTH) fail("nesting too deep");
    skipSpace();
    if (pos_ >= text_.size()) fail("a value is missing");
    const char c = text_[pos_];
    if (c == '{') return Json{object(depth)};
    if (c == '[') return Json{array(depth)};
    if (c == '"') return Json{string()};
    if (take("true")) return Json{true};
    if (take("false")) return Json{false};
    if (take("null")) return Json{nullptr};
    if (c == '-' || (c >= '0' && c <= '9')) return Json{number()};
    fail(std::string("unexpected character '") + c + "'");
  }

  JsonObject object(int depth) {
    JsonObject members;
    ++pos_;
    skipSpace();
    // The empty object is settled before the loop, because the loop insists on a name; that is
    // also why a comma right before the closing brace fails.
    if (take("}")) return members;
    for (;;) {
      skipSpace();
      if (pos_ >= text_.size() || text_[pos_] != '"') fail("a member name is missing");
      std::string name = string();
      skipSpace();
      if (!take(":")) fail("':' is missing");
      // The member's value is read in full before the pair is built, so the name is still intact
      // when it is moved in.
      members.emplace_back(std::move(name), read(depth + 1));
      skipSpace();
      if (take("}")) return members;
      if (!take(",")) fail("',' or '}' is missing");
    }
  }

  JsonArray array(int depth) {
    JsonArray items;
    ++pos_;
    skipSpace();
    if (take("]")) return items;
    for (;;) {
      items.push_back(read(depth + 1));
      skipSpace();
      if (take("]")) return items;
      if (!take(",")) fail("',' or ']' is missing");
    }
  }

  double number() {
    const std::size_t start = pos_;
    auto digits = [&] {
      const std::size_t from = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      return pos_ > from;
    };
    if (text_[pos_] == '-') ++pos_;
    // A leading zero stands alone: in "01" the number ends after the 0, and the caller then fails
    // on the 1.
    if (pos_ < text_.size() && text_[pos_] == '0') {
      ++pos_;
    } else if (!digits()) {
      fail("a number needs digits");
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (!digits()) fail("a fraction needs digits");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!digits()) fail("an exponent needs digits");
    }
    // strtod needs a terminated string, which a view does not promise. It also accepts spellings
    // such as "inf" or hexadecimal, but the checks above let only JSON's grammar reach it.
    const std::string spelled(text_.substr(start, pos_ - start));
    const double n = std::strtod(spelled.c_str(), nullptr);
    // "1e999" overflows to infinity and is refused, while a number too small for a double passes
    // as zero or nearly zero.
    if (!std::isfinite(n)) fail("a number too large for a double");
    return n;
  }

  unsigned hex4() {
    // Checking the length once lets the loop below index four bytes without further tests.
    if (pos_ + 4 > text_.size()) fail("a \\u escape needs four hexadecimal digits");
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      v <<= 4;
      if (c >= '0' && c <= '9') {
        v |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        v |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        fail("a \\u escape needs four hexadecimal digits");
      }
    }
    return v;
  }

  std::string string() {
    ++pos_;
    std::string out;
    for (;;) {
      // Copy the plain run at once: an image source is megabytes without a single escape.
      const std::size_t stop = text_.find_first_of("\"\\", pos_);
      if (stop == std::string_view::npos) fail("a string is not closed");
      for (std::size_t i = pos_; i < stop; ++i) {
        if (static_cast<unsigned char>(text_[i]) < 0x20) {
          // Moves the position back to the offending byte so that the error names it.
          pos_ = i;
          fail("a control character inside a string");
        }
      }
      out.append(text_.substr(pos_, stop - pos_));
      pos_ = stop + 1;
      if (text_[stop] == '"') return out;
      if (pos_ >= text_.size()) fail("a string is not closed");
      const char e = text_[pos_++];
      switch (e) {
        case '"':
          out.push_back('"');
          break;
        case '\\':
          out.push_back('\\');
          break;
        case '/':
          out.push_back('/');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u': {
          unsigned cp = hex4();
          // Code points above U+FFFF come as two escapes that must adjoin: D83D then DE00 gives
          // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          if (cp >= 0xD800 && cp < 0xDC00) {
            if (!take("\\u")) fail("a lone high surrogate");
            const unsigned low = hex4();
            if (low < 0xDC00 || low >= 0xE000) fail("a lone high surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            fail("a lone low surrogate");
          }
          tolvex::appendUtf8(out, cp);
          break;
        }
        default:
          fail("an unknown escape");
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

Json parseJson(std::string_view text) {
  return Reader(text).document();
}

void appendJsonNumber(std::string& out, double n) {
  if (!std::isfinite(n)) {
    out += "null";
    return;
  }
  // Negative zero compares equal to zero, so it is written without its sign.
  if (n == 0) {
    out += '0';
    return;
  }
  // Without a floating-point to_chars everywhere we build, try the usual precisions in turn and
  // keep the first that reads back exactly; quantised numbers stop at the first try.
  char buffer[32];
  // 0.1 reads back at 15 digits, while a third needs 16. Seventeen digits are enough for any
  // double, so the buffer holds a faithful spelling even when the loop runs out.
  for (int precision : {15, 16, 17}) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, n);
    if (std::strtod(buffer, nullptr) == n) break;
  }
  out += buffer;
}

void appendJson(std::string& out, const Json& value) {
  if (value.isNull()) {
    out += "null";
  } else if (const bool* b = value.boolean()) {
    out += *b ? "true" : "false";
  } else if (const double* n = value.number()) {
    appendJsonNumber(out, *n);
  } else if (const std::string* s = value.text()) {
    appendJsonString(out, *s);
  } else if (const JsonArray* items = value.array()) {
    out.push_back('[');
    for (std::size_t i = 0; i < items->size(); ++i) {
      if (i) out.push_back(',');
      appendJson(out, (*items)[i]);
    }
    out.push_back(']');
  } else {
    // The object is the only alternative left here, so the pointer dereferenced below is not null.
    out.push_back('{');
    bool first = true;
    for (const auto& [name, member] : *value.object()) {
      if (!first) out.push_back(',');
      first = false;
      appendJsonString(out, name);
      out.push_back(':');
      appendJson(out, member);
    }
    out.push_back('}');
  }
}

}  // namespace nestrel
