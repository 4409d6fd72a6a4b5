// Tests for the parser: document shape, pairs, annotations, tables, comments and nesting.
#include <gtest/gtest.h>

#include <string>

#include "helpers.h"

namespace tolvex {
namespace {

using testing::parseError;
using testing::valueOf;

// Parses small documents and compares the resulting tree with one built by hand, or the error
// message with its exact text. The builder functions here keep those expected trees short, valueOf
// yields the value of a one-pair document, and parseError yields the message of a refused one.
// Beyond plain values the tests fix where comments are attached, how deep values may nest, and
// that a parser fed with tokens agrees with one fed with text.
TolvexValue integer(int v) {
  return TolvexInt(v);
}
TolvexValue symbol(const char* name) {
  return TolvexSymbol(name);
}
TolvexValue identifier(const char* name) {
  return TolvexIdentifier(name);
}
// Builds the map a table row is expected to become: one pair per column, in header order. The
// false is the authored flag, which separates such rows from maps written with braces, built with
// true elsewhere in these tests.
TolvexValue row(std::vector<std::pair<std::string, TolvexValue>> cells) {
  std::vector<TolvexPair> pairs;
  for (auto& [key, value] : cells) pairs.emplace_back(key, value);
  return TolvexMap(std::move(pairs), false);
}

// Blank lines may precede the header. The label is the single word after the version, so "3 x
// extra" gives x.
TEST(TolvexParser, ReadsTheHeaderLine) {
  struct Case {
    std::string src;
    std::optional<int> version;
    std::optional<std::string> label;
  };
  // The word tolvex may be left out, as "% 7" shows. A lone "%" means version 0, while "% tolvex"
  // with no number leaves the version unset; the two must not be merged.
  const std::vector<Case> cases = {
      {"%tolvex 0 graphic/shot-1/v0\ngraphic { }", 0, "graphic/shot-1/v0"},
      {"\n\n%% tolvex 3 x extra\n", 3, "x"},
      {"% 7", 7, std::nullopt},
      {"% tolvex", std::nullopt, std::nullopt},
      {"%", 0, std::nullopt},
      {"% tolvex -2 y", -2, "y"},
      {"a 1", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    TolvexDocument doc = parse(c.src);
    // Has to stop on a mismatch, because the dereference below needs both optionals to be filled.
    ASSERT_EQ(doc.headerVersion().has_value(), c.version.has_value()) << c.src;
    if (c.version) {
      EXPECT_EQ(*doc.headerVersion(), *c.version) << c.src;
    }
    EXPECT_EQ(doc.headerLabel(), c.label) << c.src;
  }
}

// The pairs are read by position, so a new pair in the source shifts the indexes after it. The
// line break after the reference separates pairs just as the commas do.
TEST(TolvexParser, BuildsValuesOfEveryKind) {
  TolvexDocument doc = parse(
      "n null, b true, i -7, d 1.50, f 1.5f, s \"hi\", y :rect, id @a1, r -> @styles.s-1\n"
      "h #md5:0aff, by ~hex:01, t 2026-09-04, e !ext [1], m { k 1 }, a ^u8 [ 1 ]");
  const std::vector<TolvexPair>& p = doc.root().pairs();
  // Guards the indexing up to p[14].
  ASSERT_EQ(p.size(), 15u);
  EXPECT_EQ(p[0].value(), TolvexValue(TolvexNull()));
  EXPECT_EQ(p[1].value(), TolvexValue(TolvexBool(true)));
  EXPECT_EQ(p[2].value(), integer(-7));
  // The exponent comes first in this constructor: 1.50 is 150 times ten to the -2.
  EXPECT_EQ(p[3].value(), TolvexValue(TolvexDecimal(-2, 150)));
  EXPECT_EQ(p[4].value(), TolvexValue(TolvexFloat(1.5)));
  EXPECT_EQ(p[5].value(), TolvexValue(TolvexText("hi")));
  EXPECT_EQ(p[6].value(), symbol("rect"));
  EXPECT_EQ(p[7].value(), identifier("a1"));
  EXPECT_EQ(p[8].value(), TolvexValue(TolvexReference("styles.s-1")));
  EXPECT_EQ(p[9].value(), TolvexValue(TolvexHash("md5", {0x0A, 0xFF})));
  EXPECT_EQ(p[10].value(), TolvexValue(TolvexBytes({0x01})));
  EXPECT_EQ(p[11].value(), TolvexValue(TolvexTimestamp("2026-09-04")));
  EXPECT_EQ(p[12].value(), TolvexValue(TolvexExtension("ext", TolvexSeq({integer(1)}))));
  EXPECT_EQ(p[13].value(), TolvexValue(TolvexMap({TolvexPair("k", integer(1))}, true)));
  EXPECT_EQ(p[14].value().as<TolvexTypedArray>()->payload(), Bytes{1});
  EXPECT_TRUE(doc.root().authored());
}

// A word or identifier followed by another value on the same line annotates that value. The last
// one in a run is the value itself if it is an identifier, but a bare word cannot be: "role rect"
// is an error below.
TEST(TolvexParser, ReadsAnnotations) {
  // The same @a1 plays both parts here: before the map it is an annotation, before the closing
  // bracket it is the item.
  EXPECT_EQ(
      valueOf("s [ @a1 { role :rect }, @a1 ]"),
      TolvexValue(TolvexSeq({TolvexAnnotated({identifier("a1")},
                                             TolvexMap({TolvexPair("role", symbol("rect"))}, true)),
                             identifier("a1")})));
  EXPECT_EQ(valueOf("x @tag 5"), TolvexValue(TolvexAnnotated({identifier("tag")}, integer(5))));
  // Bare words become symbols when they annotate, and they keep their order.
  EXPECT_EQ(valueOf("x big red :car"),
            TolvexValue(TolvexAnnotated({symbol("big"), symbol("red")}, symbol("car"))));
  EXPECT_EQ(valueOf("x big @a"), TolvexValue(TolvexAnnotated({symbol("big")}, identifier("a"))));
  EXPECT_EQ(valueOf("x @a @b"), TolvexValue(TolvexAnnotated({identifier("a")}, identifier("b"))));
}

TEST(TolvexParser, ReadsTables) {
  TolvexValue table = valueOf("t [ | x y, | 1 2, | 3 4 ]");
  // The first row only names the columns, so two rows of cells give two maps, and the names are
  // also kept in the sequence as its header.
  EXPECT_EQ(table, TolvexValue(TolvexSeq({row({{"x", integer(1)}, {"y", integer(2)}}),
                                          row({{"x", integer(3)}, {"y", integer(4)}})},
                                         std::vector<std::string>{"x", "y"})));
  // Rows come from cells, not from braces, and this flag is what tells them apart.
  EXPECT_FALSE(table.as<TolvexSeq>()->items()[0].as<TolvexMap>()->authored());

  // A table with only a header has no items but still keeps its column names, so it differs from
  // an empty sequence. Names may be quoted to hold spaces.
  TolvexValue empty = valueOf("t [ | x \"y z\" ]");
  EXPECT_TRUE(empty.as<TolvexSeq>()->items().empty());
  EXPECT_EQ(empty.as<TolvexSeq>()->header(), (std::vector<std::string>{"x", "y z"}));

  // Cells are separated by nothing, so an identifier annotates the cell after it and can stand
  // alone only in the last column.
  EXPECT_EQ(valueOf("t [\n| a b\n| 1 @x\n]"),
            TolvexValue(TolvexSeq({row({{"a", integer(1)}, {"b", identifier("x")}})},
                                  std::vector<std::string>{"a", "b"})));
  // With one column the row has exactly one cell, which @x annotates instead of filling.
  EXPECT_EQ(valueOf("t [ | a, | @x [ 1 ] ]"),
            TolvexValue(TolvexSeq(
                {row({{"a", TolvexAnnotated({identifier("x")}, TolvexSeq({integer(1)}))}})},
                std::vector<std::string>{"a"})));
}

TEST(TolvexParser, AcceptsSeparatorsWhereverOneMayStand) {
  EXPECT_EQ(parse("a 1, b 2").root().pairs().size(), 2u);
  // Commas and newlines may pile up in any mix, also before the first pair and after the last,
  // without creating empty pairs.
  EXPECT_EQ(parse("\n,a 1\n\nb 2,\n,").root().pairs().size(), 2u);
  EXPECT_EQ(valueOf("x [ 1, 2, ]"), TolvexValue(TolvexSeq({integer(1), integer(2)})));
  EXPECT_EQ(valueOf("x [\n\n1\n,\n2\n]"), TolvexValue(TolvexSeq({integer(1), integer(2)})));
  EXPECT_EQ(valueOf("x { a 1, }"), TolvexValue(TolvexMap({TolvexPair("a", integer(1))}, true)));
  EXPECT_TRUE(parse("").root().pairs().empty());
}

// A comment on its own line goes to whatever follows it, and one at the end of a line to the item
// before it. Where nothing follows, a map or the document keeps it as a tail comment; a sequence
// has no such place.
TEST(TolvexParser, KeepsCommentsWhereTheyBelong) {
  TolvexDocument doc = parse(
      "-- lead\n"
      "a 1 -- trail a\n"
      "-- before b\n"
      "b [\n"
      "  -- before 1\n"
      "  1 -- trail 1\n"
      "  2\n"
      "  -- after last\n"
      "] -- trail b\n"
      "c { x 1\n  -- end of c\n}\n"
      "-- tail\n");
  const std::vector<TolvexPair>& p = doc.root().pairs();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].preComments(), Comments{"lead"});
  EXPECT_EQ(p[0].postComment(), "trail a");
  EXPECT_EQ(p[1].preComments(), Comments{"before b"});
  // The comment after the closing bracket still belongs to b, although "after last" was read
  // earlier and goes to c.
  EXPECT_EQ(p[1].postComment(), "trail b");
  // One list per item, holding the comments before and after it together; an item without comments
  // gets an empty list, so the indexes match those of the items.
  EXPECT_EQ(p[1].value().as<TolvexSeq>()->itemComments(),
            (std::vector<Comments>{{"before 1", "trail 1"}, {}}));
  // A comment after a sequence's last item precedes what follows the sequence.
  EXPECT_EQ(p[2].preComments(), Comments{"after last"});
  EXPECT_EQ(p[2].value().as<TolvexMap>()->tailComments(), Comments{"end of c"});
  EXPECT_EQ(doc.root().tailComments(), Comments{"tail"});
  // With no comment on any item the whole list is absent, not a list of empty lists.
  EXPECT_FALSE(valueOf("x [1, 2]").as<TolvexSeq>()->itemComments().has_value());

  TolvexDocument table = parse(
      "t [ | x y\n"
      "  -- own line\n"
      "  | 1 2 -- row one\n"
      "  | 3 4\n"
      "]\n"
      "u ^u8 [ 1 -- in array\n 2 ]\n"
      "v 1");
  const std::vector<TolvexPair>& q = table.root().pairs();
  // In a table only a comment at the end of a row stays with that row. The one on its own line
  // before the first row moves on to u, the next pair.
  EXPECT_EQ(q[0].value().as<TolvexSeq>()->itemComments(), (std::vector<Comments>{{"row one"}, {}}));
  EXPECT_EQ(q[1].preComments(), Comments{"own line"});
  // Typed arrays keep no comments on their elements, so this one also moves on to the next pair.
  EXPECT_EQ(q[2].preComments(), Comments{"in array"});
}

struct ParseErrorCase {
  std::string src;
  std::string message;
};

// The position is that of the token at which the parser gave up, often the one after the actual
// mistake. A missing value is reported at the newline, comment or end that stands in its place.
TEST(TolvexParser, ReportsSyntaxErrorsAtTheTokenConcerned) {
  // Keys are compared by name, so a and "a" collide. Columns named twice are noticed only once a
  // row is complete, hence column 18, the closing bracket, for "| x x, | 1 2 ]". A row with a cell
  // too many fails at that cell, where only the end of the table could follow. A key that spans
  // lines also names the line it began on.
  const std::vector<ParseErrorCase> cases = {
      {"a 1 b 2", "line 1, col 5: separator required between items"},
      {"a [1 2]", "line 1, col 6: separator required between items"},
      {"a { x 1 y 2 }", "line 1, col 9: separator required between items"},
      {"a 1 }", "line 1, col 5: separator required between items"},
      {"a 1, a 1", "line 1, col 6: duplicate key \"a\""},
      {"a 1\n\"a\" 2", "line 2, col 1: duplicate key \"a\""},
      {"x { k 1, k 1 }", "line 1, col 10: duplicate key \"k\""},
      {"role rect",
       "line 1, col 6: annotation \"rect\" has no value \u2014 did you mean \":rect\"?"},
      {"x [ big ]", "line 1, col 5: annotation \"big\" has no value \u2014 did you mean \":big\"?"},
      {"k\n1", "line 1, col 2: unexpected token NEWLINE \"\n\" in value position"},
      {"k", "line 1, col 2: unexpected token EOF \"\" in value position"},
      {"k }", "line 1, col 3: unexpected token RBRACE \"}\" in value position"},
      {"k -- c", "line 1, col 3: unexpected token COMMENT \"c\" in value position"},
      {"x !ext\n5", "line 1, col 7: unexpected token NEWLINE \"\n\" in value position"},
      {"\"a\nb\" 1", "line 2, col 4: expected value for key \"a\nb\" on key line 1"},
      {"{ a 1 }", "line 1, col 1: expected key (word or string), got LBRACE \"{\""},
      {"1 2", "line 1, col 1: expected key (word or string), got INT \"1\""},
      {"-- c\n%tolvex 0", "line 2, col 1: expected key (word or string), got HEADER \"tolvex 0\""},
      {"a 1\n% tolvex 0", "line 2, col 1: expected key (word or string), got HEADER \"tolvex 0\""},
      {"% tolvex v1", "line 1, col 1: header version \"v1\" is not an integer"},
      {"a { b 1", "line 1, col 8: expected closing \"}\""},
      {"a [1, 2", "line 1, col 8: expected closing \"]\" for sequence"},
      {"t [ | x y | 1 2 ]",
       "line 1, col 11: expected a separator before \"|\": table rows are separated by a newline "
       "or a comma"},
      {"t [ | x y, | 1 ]", "line 1, col 16: table row has fewer cells (1) than header (2)"},
      {"t [ | x y\n| 1 -- c\n]", "line 2, col 5: table row has fewer cells (1) than header (2)"},
      {"t [ | ]", "line 1, col 5: table header must contain at least one column name"},
      {"t [ | x x, | 1 2 ]", "line 1, col 18: duplicate column \"x\" in table row"},
      {"t [ | x, | 1 2 ]", "line 1, col 14: expected closing \"]\" for table"},
      {"t [ | x, | 1", "line 1, col 13: expected closing \"]\" for table"},
      // A lexical error anywhere wins over a syntax error before it.
      {"a 1 b 2 &", "line 1, col 9: reserved sigil \"&\" is not allowed"},
  };
  for (const ParseErrorCase& c : cases) EXPECT_EQ(parseError(c.src), c.message) << c.src;
}

// nested(3, "1") gives "a [[[1]]]". The first bracket is at column 3, so bracket number n stands
// at column n + 2.
std::string nested(std::size_t depth, const std::string& inner = "") {
  return "a " + std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(TolvexParser, GuardsNestingDepth) {
  // valueDepth counts the outermost value as 1, while the limit of 1024 counts the levels below
  // it, so 1025 is the deepest value accepted.
  EXPECT_EQ(valueDepth(valueOf(nested(1025))), 1025u);
  // The 1026th bracket is the first one too deep, at column 1026 + 2 = 1028. This message has no
  // comma after the line number, unlike the other errors.
  EXPECT_EQ(parseError(nested(1026)), "line 1 col 1028: nesting deeper than 1024");
  EXPECT_EQ(valueDepth(valueOf(nested(1024, "1"))), 1025u);
  // An integer is a level too: inside 1025 brackets it is the 1026th value, again at column 1028.
  EXPECT_EQ(parseError(nested(1025, "1")), "line 1 col 1028: nesting deeper than 1024");
  // Far more than the limit is refused the same way, never by running out of stack.
  EXPECT_EQ(parseError("a " + std::string(100000, '[')),
            "line 1 col 1028: nesting deeper than 1024");
  // The deepest document accepted can be copied and compared, in either build.
  std::string deepest = "a ";
  // 1024 maps around one integer make 1025 levels, the most allowed.
  for (int i = 0; i < 1024; ++i) deepest += "{ b ";
  deepest += "1" + std::string(1024, '}');
  TolvexDocument doc = parse(deepest);
  TolvexDocument copy = doc;
  EXPECT_EQ(copy, doc);
  EXPECT_EQ(valueDepth(doc.root().pairs()[0].value()), 1025u);
  std::string blocks = "a ";
  for (int i = 0; i < 5000; ++i) blocks += "{ b ";
  // Each "{ b " takes four columns, so the 1026th brace stands at 3 + 4 * 1025 = 4103.
  EXPECT_EQ(parseError(blocks), "line 1 col 4103: nesting deeper than 1024");
  std::string extensions = "a ";
  for (int i = 0; i < 5000; ++i) extensions += "!e ";
  // An extension counts as a level around its value. At three columns each, the 1026th starts at 3
  // + 3 * 1025 = 3078.
  EXPECT_EQ(parseError(extensions + "1"), "line 1 col 3078: nesting deeper than 1024");
  // Annotations and typed-array elements add no depth.
  EXPECT_NO_THROW(parse(nested(1024, "w w @x ^u8 [ 1 ]")));
}

TEST(TolvexParser, ParsesAListOfTokensLikeText) {
  const std::string src = "%tolvex 0 x\na { b [1, 2.5] } -- note\nc :d";
  // The source mixes a header, nesting, a comment and a symbol, so that both ways in are compared
  // on more than plain pairs.
  EXPECT_EQ(Parser(testing::lexAll(src)).parseDocument(), parse(src));
  // A list without its EOF is completed.
  std::vector<Token> tokens = testing::lexAll("a 1");
  // Removes the Eof that lexAll puts at the end.
  tokens.pop_back();
  EXPECT_EQ(Parser(std::move(tokens)).parseDocument().root().pairs().size(), 1u);
}

TEST(TolvexParser, MovesALargeStringIntoTheValue) {
  // Four MiB of payload in a single string token.
  std::string big(4 << 20, 'Q');
  std::string src = "image { source \"data:image/png;base64," + big + "\" }";
  TolvexDocument doc = parse(src);
  const TolvexValue* source = doc.root().pairs()[0].value().as<TolvexMap>()->find("source");
  // Stops the test before a null pointer is dereferenced on the next line.
  ASSERT_NE(source, nullptr);
  // The 22 is the length of the prefix "data:image/png;base64,".
  EXPECT_EQ(source->as<TolvexText>()->value().size(), big.size() + 22);
}

}  // namespace
}  // namespace tolvex
