// Tests for the lexer: token classes, payloads, positions and lexical errors.
#include <gtest/gtest.h>

#include <string>

#include "helpers.h"
#include "tolvex/char_class.h"

namespace tolvex {
namespace {

using testing::describe;
using testing::errorOf;
using testing::lexAll;

// Runs short source texts through the lexer and checks four things: how the text splits into
// tokens, what the tokens decode to, where they stand, and which error ends the run. Most tests
// walk a table of cases and stream the source or index into the failure message, so a broken row
// names itself. Two views of the same token list are used: describe renders it as one line of text
// without the closing Eof, while lexAll returns the tokens themselves, Eof included. Error rows
// compare the whole message, so wording and position are both fixed by the tables.
struct TokenCase {
  std::string src;
  // One entry per token, the type name followed by a space and the token's text, joined with " |
  // ". An empty text leaves the space behind, as in "SYMBOL " for a quoted symbol with nothing
  // between the quotes.
  std::string tokens;
};

// The text shown is what the lexer keeps, not always what was written: sigils and quotes are gone,
// escapes are decoded, comments are trimmed and CRLF becomes a plain \n. Numbers and timestamps
// keep their spelling, so "1e" stays "1e" and "03" keeps its zero. An arrow and the identifier
// after it form a single REFERENCE token.
TEST(TolvexLexer, ClassifiesTokens) {
  const std::vector<TokenCase> cases = {
      {"7", "INT 7"},
      {"7.0", "DECIMAL 7.0"},
      {"7e2", "DECIMAL 7e2"},
      {"1e", "DECIMAL 1e"},
      {"7f", "FLOAT 7f"},
      {"7.0f 1e3f 1ef", "FLOAT 7.0f | FLOAT 1e3f | FLOAT 1ef"},
      {"-7 -x", "INT -7 | WORD -x"},
      {"-inf inf nan true false null",
       "NEGINF -inf | INF inf | NAN nan | BOOL true | BOOL false | NULL null"},
      {"True NULL .5 +5 - a/b.c",
       "WORD True | WORD NULL | WORD .5 | WORD +5 | WORD - | WORD a/b.c"},
      {"2026-09-04", "TIMESTAMP 2026-09-04"},
      {"2026-09", "TIMESTAMP 2026-09"},
      {"2026-09-04T10:30", "TIMESTAMP 2026-09-04T10:30"},
      {"2026-09-04 10:30:05.25+02:00", "TIMESTAMP 2026-09-04 10:30:05.25+02:00"},
      {"2026-09-04T10:30Z", "TIMESTAMP 2026-09-04T10:30Z"},
      {"2026-13-45", "TIMESTAMP 2026-13-45"},
      // The time part needs hours and minutes; without them the date ends at the space.
      {"2026-09-04 10", "TIMESTAMP 2026-09-04 | INT 10"},
      {"03:52 03:52:07.5", "TIMESTAMP 03:52 | TIMESTAMP 03:52:07.5"},
      // Ratios are not times: an integer followed by a symbol.
      {"25:1 1:1", "INT 25 | SYMBOL 1 | INT 1 | SYMBOL 1"},
      {"03:52:1", "INT 03 | SYMBOL 52 | SYMBOL 1"},
      {"-> @styles.s-b0c729bb ->@a1", "REFERENCE styles.s-b0c729bb | REFERENCE a1"},
      {"->\t @x", "REFERENCE x"},
      {"@a1 :rect :3d @2x !ext",
       "IDENTIFIER a1 | SYMBOL rect | SYMBOL 3d | IDENTIFIER 2x | EXTENSION ext"},
      {":\"true\" :\"a b\" :\"\"", "SYMBOL true | SYMBOL a b | SYMBOL "},
      {"#sha256:00ff #:", "HASH sha256:00ff | HASH :"},
      {"~hex:00ff ~b64:QUJD ~b64: ~hex:",
       "BYTES hex:00ff | BYTES b64:QUJD | BYTES b64: | BYTES hex:"},
      {"^u8 ^i16:2x3 ^", "ARRAY u8 | ARRAY i16:2x3 | ARRAY "},
      {"a, b|{}[]",
       "WORD a | COMMA , | WORD b | PIPE | | LBRACE { | RBRACE } | LBRACKET [ | RBRACKET ]"},
      {"% tolvex 0 x \n", "HEADER tolvex 0 x | NEWLINE \n"},
      {"a %%b", "WORD a | HEADER %b"},
      {"--  a comment & more  \r\nx", "COMMENT a comment & more | NEWLINE \n | WORD x"},
      {"a--b", "WORD a--b"},
      {"x --5", "WORD x | COMMENT 5"},
      // Letters, numbers and marks of any script are word characters.
      {"caf\xC3\xA9 \xD9\xA3 e\xCC\x81 \xE4\xB8\x80 \xF0\xA0\x80\x80",
       "WORD caf\xC3\xA9 | WORD \xD9\xA3 | WORD e\xCC\x81 | WORD \xE4\xB8\x80 | WORD "
       "\xF0\xA0\x80\x80"},
      {"\"tab\\there\" \"\\\\\" \"q\\\"\"", "STRING tab\there | STRING \\ | STRING q\""},
      {"\"& $ * ? -- %\"", "STRING & $ * ? -- %"},
  };
  // EXPECT, not ASSERT, so one wrong row does not hide the rows after it.
  for (const TokenCase& c : cases) EXPECT_EQ(describe(c.src), c.tokens) << c.src;
}

TEST(TolvexLexer, DecodesNumberPayloads) {
  // Takes the first token and drops the rest, Eof included; at() throws instead of reading past
  // the end if the list were empty.
  auto one = [](const std::string& src) { return lexAll(src).at(0); };
  EXPECT_EQ(one("007").intValue(), 7);
  EXPECT_EQ(one("-0").intValue(), 0);
  // Thirty digits are far beyond 64 bits, so integer payloads have to be arbitrary precision.
  EXPECT_EQ(one("-123456789012345678901234567890").intValue(),
            BigInt("-123456789012345678901234567890"));

  // The value is mantissa times ten to the exponent. Trailing zeros are kept, not normalised away:
  // "1.50" is 150 and -2, not 15 and -1.
  struct DecimalCase {
    std::string src;
    int mantissa;
    int exponent;
  };
  // Each fraction digit lowers the written exponent by one: "-2.5E+3" has the digits 25 and one
  // fraction digit, so the exponent is 3 - 1 = 2. A marker without digits counts as exponent 0,
  // and "-0.0" loses its sign because an integer mantissa has no negative zero.
  for (const DecimalCase& c : std::vector<DecimalCase>{{"7.0", 70, -1},
                                                       {"7e2", 7, 2},
                                                       {"1.50", 150, -2},
                                                       {"15e-1", 15, -1},
                                                       {"-0.0", 0, -1},
                                                       {"1e", 1, 0},
                                                       {"-2.5E+3", -25, 2}}) {
    Token t = one(c.src);
    EXPECT_EQ(t.decMant(), c.mantissa) << c.src;
    EXPECT_EQ(t.decExp(), c.exponent) << c.src;
  }
  // The exponent too is arbitrary precision: twenty nines do not fit in 64 bits.
  EXPECT_EQ(one("1e99999999999999999999").decExp(), BigInt("99999999999999999999"));

  EXPECT_EQ(one("7f").floatVal(), 7.0);
  // The payload is a double despite the f marker. Reading the text as a C++ float and widening it
  // would give a slightly different number and fail this exact comparison.
  EXPECT_EQ(one("0.1f").floatVal(), 0.1);
  EXPECT_EQ(one("1e3f").floatVal(), 1000.0);
  EXPECT_EQ(one("2.5ef").floatVal(), 2.5);  // an exponent marker without digits is ignored
  // -0.0 compares equal to 0.0, so only the sign bit can show that the minus survived.
  EXPECT_TRUE(std::signbit(one("-0f").floatVal()));
  // NaN is unequal to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(one("nan").floatVal()));
  EXPECT_EQ(one("-inf").floatVal(), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(one("true").boolVal());
  EXPECT_FALSE(one("false").boolVal());
}

// The literals are read by position, so t[0] to t[7] follow the order in the source string. Hex
// digits are accepted in either case, as 00FF and 0a1B show.
TEST(TolvexLexer, DecodesBytesAndHashes) {
  std::vector<Token> t = lexAll(
      "#sha256:00FF ~b64:QUJD ~b64:QQ== ~hex:0a1B ~b64: ~b64:QUJDRA== ~b64:QUJDREU= "
      "~b64:/+/+");
  // A hash splits at its colon into an algorithm name and the decoded bytes.
  EXPECT_EQ(t[0].algVal(), "sha256");
  EXPECT_EQ(t[0].bytesVal(), (Bytes{0x00, 0xFF}));
  EXPECT_EQ(t[1].bytesVal(), (Bytes{'A', 'B', 'C'}));
  // One byte from two letters: Q is 16 in the base64 alphabet, so QQ is 010000 010000, whose first
  // eight bits are 01000001, the letter A. The padding fills the group of four.
  EXPECT_EQ(t[2].bytesVal(), (Bytes{'A'}));
  EXPECT_EQ(t[3].bytesVal(), (Bytes{0x0A, 0x1B}));
  EXPECT_TRUE(t[4].bytesVal().empty());
  // Whole groups and a tail of one or two bytes after them; the last two letters of the
  // alphabet.
  EXPECT_EQ(t[5].bytesVal(), (Bytes{'A', 'B', 'C', 'D'}));
  // QUJD gives the first three bytes, and REU with one padding sign gives the two that remain.
  EXPECT_EQ(t[6].bytesVal(), (Bytes{'A', 'B', 'C', 'D', 'E'}));
  // Slash is 63 and plus is 62, so the bits are 111111 111110 111111 111110, regrouped in eights
  // as FF EF FE.
  EXPECT_EQ(t[7].bytesVal(), (Bytes{0xFF, 0xEF, 0xFE}));
}

// Lines and columns start at 1, and columns count code points, not bytes.
TEST(TolvexLexer, CountsLinesAndCodePointColumns) {
  // A byte-order mark is dropped; é and a character outside the BMP are one column each; a
  // string's raw line break moves the next token to the later line.
  std::vector<Token> t = lexAll(
      "\xEF\xBB\xBF"
      "a \xC3\xA9\xF0\x9D\x90\x80 b\r\n\t\"x\ny\" c");
  struct Where {
    TokenType type;
    std::size_t line;
    std::size_t col;
  };
  std::vector<Where> expected = {{TokenType::Word, 1, 1},   {TokenType::Word, 1, 3},
                                 {TokenType::Word, 1, 6},   {TokenType::Newline, 1, 8},
                                 {TokenType::String, 2, 2}, {TokenType::Word, 3, 4},
                                 {TokenType::Eof, 3, 5}};
  // Must stop the test on a mismatch, because the loop indexes expected with positions taken from
  // t.
  ASSERT_EQ(t.size(), expected.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].type, expected[i].type) << i;
    EXPECT_EQ(t[i].line, expected[i].line) << i;
    EXPECT_EQ(t[i].col, expected[i].col) << i;
  }
  // The text keeps the UTF-8 bytes as they came: six bytes for two columns.
  EXPECT_EQ(t[1].text, "\xC3\xA9\xF0\x9D\x90\x80");
}

// Types, texts and lines must match. Columns are not compared, since a carriage return takes a
// column of its own and pushes the newline token after it one to the right.
TEST(TolvexLexer, CrlfGivesTheTokensOfLf) {
  std::string lf = "% tolvex 0\nshape { x 1 -- note\n  y \"a\" }\n";
  std::string crlf = "% tolvex 0\r\nshape { x 1 -- note\r\n  y \"a\" }\r\n";
  std::vector<Token> a = lexAll(lf);
  std::vector<Token> b = lexAll(crlf);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].type, b[i].type) << i;
    EXPECT_EQ(a[i].text, b[i].text) << i;
    EXPECT_EQ(a[i].line, b[i].line) << i;
  }
}

TEST(TolvexLexer, KeepsAnsweringEofAtTheEnd) {
  Lexer lexer("a ");
  // Consumes the word a, so that the loop starts at the end of the input.
  lexer.nextToken();
  for (int i = 0; i < 3; ++i) {
    Token t = lexer.nextToken();
    EXPECT_EQ(t.type, TokenType::Eof);
    // The trailing space is skipped before Eof is placed, and asking again must not move the
    // position.
    EXPECT_EQ(t.col, 3u);
  }
}

// Shared by the two error tests below; message includes the "line L, col C: " prefix.
struct ErrorCase {
  std::string src;
  std::string message;
};

// The position is where the token begins, even if the fault lies deeper inside. A bad escape in a
// string is reported at the opening quote, and "->\n@a" at the arrow, because the identifier must
// follow on the same line.
TEST(TolvexLexer, ReportsLexicalErrorsAtTheTokenStart) {
  const std::vector<ErrorCase> cases = {
      {"a &", "line 1, col 3: reserved sigil \"&\" is not allowed"},
      {"$", "line 1, col 1: reserved sigil \"$\" is not allowed"},
      {"*", "line 1, col 1: reserved sigil \"*\" is not allowed"},
      {"x ?", "line 1, col 3: reserved sigil \"?\" is not allowed"},
      {"\\", "line 1, col 1: reserved sigil \"\\\" is not allowed"},
      {"2026-09-04T10", "line 1, col 1: \"2026-09-04T10\" is not a valid number or word"},
      {"2026-09-04x", "line 1, col 1: \"2026-09-04x\" is not a valid number or word"},
      {"\n  12px", "line 2, col 3: \"12px\" is not a valid number or word"},
      {"5.", "line 1, col 1: \"5.\" is not a valid number or word"},
      {"1.5.2", "line 1, col 1: \"1.5.2\" is not a valid number or word"},
      {"0x1F", "line 1, col 1: \"0x1F\" is not a valid number or word"},
      {"3d", "line 1, col 1: \"3d\" is not a valid number or word"},
      {"1fx", "line 1, col 1: \"1fx\" is not a valid number or word"},
      {"1e+", "line 1, col 1: \"1e+\" is not a valid number or word"},
      {"1e-f", "line 1, col 1: \"1e-f\" is not a valid number or word"},
      {"a \"abc", "line 1, col 3: unterminated string literal"},
      {"\"abc\\", "line 1, col 1: unterminated escape in string"},
      {"\n \"a\\qb\"", "line 2, col 2: invalid escape sequence \\q in string"},
      {"\"\\\xC3\xA9\"", "line 1, col 1: invalid escape sequence \\\xC3\xA9 in string"},
      {"x :\"abc", "line 1, col 3: unterminated quoted symbol name"},
      {":\"a\\", "line 1, col 1: unterminated escape in symbol name"},
      {":\"a\\x\"", "line 1, col 1: invalid escape sequence \\x in symbol name"},
      {":", "line 1, col 1: empty symbol name"},
      {":true",
       "line 1, col 1: \":true\" is a symbol named \"true\", not the literal \u2014 write true"},
      {":-inf",
       "line 1, col 1: \":-inf\" is a symbol named \"-inf\", not the literal \u2014 write -inf"},
      {"@", "line 1, col 1: empty identifier name"},
      {"! x", "line 1, col 1: empty extension name"},
      {"->\n@a", "line 1, col 1: expected @identifier after ->"},
      {"-> x", "line 1, col 1: expected @identifier after ->"},
      {"-> @ x", "line 1, col 1: empty reference target"},
      {"#abc", "line 1, col 1: malformed hash \"#abc\", expected #alg:hex"},
      {"#a:b:c", "line 1, col 1: malformed hash \"#a:b:c\", expected #alg:hex"},
      {"#sha256:0", "line 1, col 1: invalid hex in hash \"#sha256:0\""},
      {"#sha256:0g", "line 1, col 1: invalid hex in hash \"#sha256:0g\""},
      {"~hex:abc", "line 1, col 1: invalid hex bytes \"~hex:abc\""},
      {"~b64:QUJ", "line 1, col 1: invalid base64 bytes \"~b64:QUJ\""},
      {"~b64:QU=D", "line 1, col 1: invalid base64 bytes \"~b64:QU=D\""},
      {"~b64:Q===", "line 1, col 1: invalid base64 bytes \"~b64:Q===\""},
      {"~b64:QUJD_-==", "line 1, col 1: invalid base64 bytes \"~b64:QUJD_-==\""},
      {"~b64:QUJD_UJD", "line 1, col 1: invalid base64 bytes \"~b64:QUJD_UJD\""},
      {"~b64:QUJDQU_=", "line 1, col 1: invalid base64 bytes \"~b64:QUJDQU_=\""},
      {"~abc", "line 1, col 1: unknown bytes sigil \"~abc\", expected ~hex: or ~b64:"},
      {"a = b", "line 1, col 3: unexpected character \"=\""},
      {"\xC3\xA9 \xE2\x82\xAC", "line 1, col 3: unexpected character \"\xE2\x82\xAC\""},
      {"x\xC2\xA0y", "line 1, col 2: unexpected character \"\xC2\xA0\""},
  };
  for (const ErrorCase& c : cases) {
    EXPECT_EQ(errorOf([&] { lexAll(c.src); }), c.message) << c.src;
  }
}

TEST(TolvexLexer, RefusesIllFormedUtf8WhereItStands) {
  const std::vector<ErrorCase> cases = {
      {"a \xFF", "line 1, col 3: invalid UTF-8 byte 0xFF"},
      {"\xC3", "line 1, col 1: invalid UTF-8 byte 0xC3"},              // cut short
      {"\xC0\xAF", "line 1, col 1: invalid UTF-8 byte 0xC0"},          // overlong
      {"\xED\xA0\x80", "line 1, col 1: invalid UTF-8 byte 0xED"},      // a surrogate
      {"\xF4\x90\x80\x80", "line 1, col 1: invalid UTF-8 byte 0xF4"},  // past U+10FFFF
      {"s \"\xC3\xA9\n \xE9t\xC3\xA9\"", "line 2, col 2: invalid UTF-8 byte 0xE9"},
      {"-- caf\xC3\xA9 \x80", "line 1, col 9: invalid UTF-8 byte 0x80"},
      {"% tolvex \xFE", "line 1, col 10: invalid UTF-8 byte 0xFE"},
      {":\"\xF8\"", "line 1, col 3: invalid UTF-8 byte 0xF8"},
      // The word ends before the bad byte, which then starts a token of its own.
      {"abc\xFF", "line 1, col 4: invalid UTF-8 byte 0xFF"},
  };
  for (const ErrorCase& c : cases) {
    EXPECT_EQ(errorOf([&] { lexAll(c.src); }), c.message) << c.src;
  }
}

TEST(TolvexLexer, RefusesOverlongNumbers) {
  // Exactly at the limit, which is still accepted; one more digit below is refused.
  std::string ok(MAX_NUMBER_DIGITS, '7');
  EXPECT_EQ(lexAll(ok).at(0).intValue(), BigInt(ok));
  // The expected text spells out 10000, so a change of MAX_NUMBER_DIGITS has to be checked against
  // it.
  EXPECT_EQ(errorOf([&] { lexAll("x " + ok + "7"); }),
            "line 1, col 3: number has more than 10000 digits");
}

TEST(TolvexLexer, BoundsTheDateAndTimeWindows) {
  // A fraction long enough to cross the first 64-code-point window still reads as one date.
  std::string fraction(200, '5');
  // 20 code points before the fraction, 200 in it and the Z make 221, more than three windows of
  // 64.
  std::string date = "2026-09-04T10:30:05." + fraction + "Z";
  EXPECT_EQ(describe(date + " x"), "TIMESTAMP " + date + " | WORD x");
  // A time of day is tried on 16 code points only: seven fraction digits fit, eight do not.
  EXPECT_EQ(describe("10:30:05.1234567"), "TIMESTAMP 10:30:05.1234567");
  // Eight digits make 8 + 1 + 8 = 17 code points, one over the window, so the text falls back to
  // an integer followed by two symbols. Nothing is reported as an error.
  EXPECT_EQ(describe("10:30:05.12345678"), "INT 10 | SYMBOL 30 | SYMBOL 05.12345678");
}

// The string fills 1,048,576 columns between its quotes. The opening quote is column 1 and the
// closing one size + 2, so Eof stands at size + 3.
TEST(TolvexLexer, MovesLargeStringsThroughInOneCopy) {
  std::string big(1 << 20, 'A');
  std::vector<Token> t = lexAll("\"" + big + "\"");
  EXPECT_EQ(t.at(0).text.size(), big.size());
  EXPECT_EQ(t.at(1).col, big.size() + 3);
}

TEST(TolvexLexer, WordCharactersFollowUnicodeCategories) {
  struct Case {
    char32_t c;
    bool word;
  };
  // The accepted rows cover a letter, a combining mark, a decimal digit, a letter-like number and
  // ideographs inside and outside the BMP. A space, a currency sign and the last code point, a
  // noncharacter, are refused. Plus and equals are both math symbols to Unicode yet differ here,
  // so ASCII does not follow the category alone.
  for (Case c : std::vector<Case>{{U'A', true},
                                  {U'\u00E9', true},
                                  {U'\u0301', true},
                                  {U'\u0663', true},
                                  {U'\u2167', true},
                                  {U'\u4E00', true},
                                  {U'\U00020000', true},
                                  {U'\u00A0', false},
                                  {U'\u20AC', false},
                                  {U'=', false},
                                  {U'_', true},
                                  {U'+', true},
                                  {U'\U0010FFFF', false}}) {
    // The cast prints the code point as a number; C++20 deletes stream output of char32_t on
    // narrow streams.
    EXPECT_EQ(isWordChar(c.c), c.word) << static_cast<std::uint32_t>(c.c);
  }
}

}  // namespace
}  // namespace tolvex
