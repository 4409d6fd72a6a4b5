// Tests for the value model: exact decimals, structure, depth and deep values.
#include <gtest/gtest.h>

#include <string>

#include "helpers.h"

namespace tolvex {
namespace {

using testing::valueOf;

// Parses short sources with valueOf and compares the results with values built directly through
// the constructors, so reading and equality are checked together. Later tests measure depth, walk
// children and build nesting in code through chain, which wraps an integer in sequences.
// Table-driven tests stream the source text into the assertion, so a failure names the case that
// broke. The tests share no state and can run in any order.
TEST(TolvexValues, KeepDecimalDigitsAsWritten) {
  // Same worth, three values: the digits as written decide.
  TolvexValue a = valueOf("x 1.5");
  TolvexValue b = valueOf("x 1.50");
  TolvexValue c = valueOf("x 15e-1");
  EXPECT_EQ(a, TolvexValue(TolvexDecimal(-1, 15)));
  // The constructor takes the exponent first, then the mantissa: 1.50 is 150 times 10^-2, while
  // 1.5 and 15e-1 are both 15 times 10^-1. The trailing zero therefore makes b unequal to a.
  EXPECT_EQ(b, TolvexValue(TolvexDecimal(-2, 150)));
  EXPECT_EQ(c, TolvexValue(TolvexDecimal(-1, 15)));
  EXPECT_NE(a, b);
  // An integer has no negative zero, so the sign disappears here.
  EXPECT_EQ(valueOf("x -0"), TolvexValue(TolvexInt(0)));
  // Past 64 bits the parts are unbounded; equality does not depend on how they are held.
  BigInt big("-123456789012345678901234567890");
  EXPECT_EQ(valueOf("x -123456789012345678901234567890"), TolvexValue(TolvexInt(big)));
  EXPECT_EQ(valueOf("x -123456789012345678901234567890").as<TolvexInt>()->value(), big);
  // This is the largest signed 64-bit integer, the edge at which a narrow and an unbounded
  // representation meet.
  EXPECT_EQ(valueOf("x 9223372036854775807"),
            TolvexValue(TolvexInt(BigInt("9223372036854775807"))));
  // The one fraction digit moves into the mantissa and lowers the written exponent by one, from
  // -99999999999999999999 to -100000000000000000000, so that subtraction must also work beyond 64
  // bits.
  TolvexValue wide = valueOf("x 12345678901234567890.5e-99999999999999999999");
  EXPECT_EQ(wide.as<TolvexDecimal>()->mantissa(), BigInt("123456789012345678905"));
  EXPECT_EQ(wide.as<TolvexDecimal>()->exponent(), BigInt("-100000000000000000000"));
  EXPECT_EQ(TolvexDecimal(-1, 15), TolvexDecimal(BigInt(-1), BigInt(15)));
  // The sign of a decimal zero is dropped too, but its one fraction digit survives as exponent -1.
  EXPECT_EQ(valueOf("x -0.0"), TolvexValue(TolvexDecimal(-1, 0)));
}

TEST(TolvexValues, NameTheirKinds) {
  struct Case {
    std::string src;
    std::string kind;
  };
  // A date with only year and month is already a timestamp, nan reads as a float rather than a
  // symbol, and a typed array keeps its kind even when empty.
  for (const Case& c : std::vector<Case>{{"x null", "TolvexNull"},
                                         {"x 2026-09", "TolvexTimestamp"},
                                         {"x ~hex:00", "TolvexBytes"},
                                         {"x !e 1", "TolvexExtension"},
                                         {"x nan", "TolvexFloat"},
                                         {"x ^u8 []", "TolvexTypedArray"},
                                         {"x w :s", "TolvexAnnotated"}}) {
    EXPECT_EQ(valueOf(c.src).kindName(), c.kind) << c.src;
  }
}

TEST(TolvexValues, FloatsCompareByTheirBits) {
  // The == of double would give the opposite answer in both checks: NaN is unequal to itself, and
  // 0.0 equals -0.0 although their sign bits differ.
  EXPECT_EQ(TolvexValue(TolvexFloat(std::nan(""))), TolvexValue(TolvexFloat(std::nan(""))));
  EXPECT_NE(TolvexValue(TolvexFloat(0.0)), TolvexValue(TolvexFloat(-0.0)));
}

TEST(TolvexValues, CheckTheirInvariants) {
  // The repeated key alone is enough to throw, even though both pairs hold the same null.
  EXPECT_THROW(TolvexMap({TolvexPair("a", TolvexNull()), TolvexPair("a", TolvexNull())}),
               std::invalid_argument);
  EXPECT_THROW(TolvexSeq({TolvexNull()}, std::nullopt, std::vector<Comments>{}),
               std::invalid_argument);
  EXPECT_FALSE(TolvexMap().authored());
}

TEST(TolvexValues, MeasureDepth) {
  struct Case {
    std::string src;
    std::size_t depth;
  };
  // A scalar or an empty container has depth 1, and each enclosing level adds one: { k [1] } is
  // map, sequence, integer, so 3. An annotated or extension value counts as a level of its own, as
  // does each row opened by a bar, but the elements of a typed array add none.
  for (const Case& c : std::vector<Case>{{"x 1", 1},
                                         {"x []", 1},
                                         {"x {}", 1},
                                         {"x [[]]", 2},
                                         {"x { k [1] }", 3},
                                         {"x @a 1", 2},
                                         {"x @a [[1]]", 4},
                                         {"x !e !f 1", 3},
                                         {"x ^i32:2x2 [1, 2, 3, 4]", 1},
                                         {"x [ | a, | [1] ]", 4}}) {
    EXPECT_EQ(valueDepth(valueOf(c.src)), c.depth) << c.src;
  }
  TolvexValue v = valueOf("x { k [1] }");
  // The limit itself is still allowed: depth 3 is deeper than 2 but not deeper than 3. Limit 0 is
  // exceeded by even a scalar.
  EXPECT_TRUE(deeperThan(v, 2));
  EXPECT_FALSE(deeperThan(v, 3));
  EXPECT_TRUE(deeperThan(v, 0));
}

// Returns a value of exactly the given depth, for depth 1 or more: the loop adds depth - 1
// sequences around the integer, so chain(3) is [[1]].
TolvexValue chain(std::size_t depth) {
  TolvexValue v = TolvexInt(1);
  for (std::size_t i = 1; i < depth; ++i) {
    std::vector<TolvexValue> items;
    // Moving keeps each step cheap; copying v would duplicate the whole chain built so far at
    // every level.
    items.push_back(std::move(v));
    v = TolvexSeq(std::move(items));
  }
  return v;
}

TEST(TolvexValues, HandleValuesFarDeeperThanTheParserAllows) {
  // Built in code, measured and destroyed without recursion in either.
  TolvexValue deep = chain(20000);
  EXPECT_TRUE(deeperThan(deep, 30));
  EXPECT_FALSE(deeperThan(deep, 20000));
  EXPECT_GT(valueDepth(deep), MAX_DEPTH);
  TolvexValue copy = deep;
  EXPECT_EQ(copy, deep);
  // The two differ only near the bottom, where one holds an integer and the other one more
  // sequence, so the comparison has to go all the way down.
  EXPECT_NE(copy, chain(19999));
  EXPECT_EQ(valueDepth(chain(MAX_DEPTH)), MAX_DEPTH);

  // Also through the single-value kinds and maps, and on reassignment.
  TolvexValue mixed = TolvexInt(0);
  for (int i = 0; i < 20000; ++i) {
    switch (i % 3) {
      case 0:
        mixed = TolvexExtension("e", std::move(mixed));
        break;
      case 1:
        mixed = TolvexAnnotated({TolvexSymbol("w")}, std::move(mixed));
        break;
      default: {
        // Not an initializer list: that would copy the whole chain.
        std::vector<TolvexPair> pairs;
        pairs.emplace_back("k", std::move(mixed));
        mixed = TolvexMap(std::move(pairs));
        break;
      }
    }
  }
  EXPECT_TRUE(deeperThan(mixed, 1000));
  TolvexValue mixedCopy = mixed;
  EXPECT_EQ(mixedCopy, mixed);
  // The assignment has to dispose of the whole mixed chain at once, a different path from
  // destruction at the end of the scope.
  mixed = TolvexNull();
  EXPECT_EQ(valueDepth(mixed), 1u);
}

TEST(TolvexValues, ExposeTheirChildren) {
  TolvexValue v = valueOf("x @id w { a 1, b [2] }");
  // The annotations come first, in written order, and the annotated value is the last child.
  ASSERT_EQ(v.childCount(), 3u);
  EXPECT_EQ(v.child(0), TolvexValue(TolvexIdentifier("id")));
  EXPECT_EQ(v.child(1), TolvexValue(TolvexSymbol("w")));
  const TolvexValue& block = v.child(2);
  // A map's children are counted per pair, so valid indexes are 0 and 1 and child(2) throws.
  EXPECT_EQ(block.childCount(), 2u);
  EXPECT_EQ(*block.as<TolvexMap>()->find("a"), TolvexValue(TolvexInt(1)));
  EXPECT_EQ(block.as<TolvexMap>()->find("z"), nullptr);
  EXPECT_THROW(block.child(2), std::out_of_range);
  TolvexValue copy = v;
  EXPECT_EQ(copy, v);
}

}  // namespace
}  // namespace tolvex
