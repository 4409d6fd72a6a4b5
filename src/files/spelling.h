// How single values are spelled in a document's text so that they read back as themselves.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace nestrel {

// What the writer fails with when a document holds something it cannot spell.
class WriteFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A quoted string with the five escapes; fails on a control character other than
// line feed, tab and carriage return.
void appendString(std::string& out, std::string_view text);

// A name as a symbol: bare (":round") when it reads back as that symbol, quoted otherwise.
void appendName(std::string& out, std::string_view name);

// A key of a block: bare when it reads back as a word, quoted otherwise.
void appendKey(std::string& out, std::string_view key);

// Whether the text is a run of word characters, the form of identifiers and reference targets.
bool isWord(std::string_view text);

// Whether the text reads back, unquoted, as a date or date-and-time token.
bool isDateToken(std::string_view text);

}  // namespace nestrel
