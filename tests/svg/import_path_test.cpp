// Path data to the vocabulary's absolute opcodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/transforms.h"
#include "svg/import_error.h"
#include "svg/import_path.h"
#include "svg/import_transform.h"

namespace nestrel::svgimport {
namespace {

// Fills the number array from the front and counts as it goes, so args() later yields just the
// numbers given here. The list has to fit that array, since nothing checks its length; the longest
// one used below is an arc's seven numbers.
PathCommand cmd(std::string_view op, std::initializer_list<double> numbers = {}) {
  PathCommand c{op};
  for (const double n : numbers) c.numbers[c.count++] = n;
  return c;
}

// Flattens a command list to one string, so a mismatch prints both sequences whole: cmd("M", {10,
// 10}) becomes "M 10.000000 10.000000; ". std::to_string keeps six decimals, so smaller
// differences do not show, but a negative zero prints its sign and would not match a plain zero.
std::string show(const std::vector<PathCommand>& commands) {
  std::string out;
  for (const PathCommand& c : commands) {
    out += std::string(c.op);
    for (const double n : c.args()) out += " " + std::to_string(n);
    out += "; ";
  }
  return out;
}

// The parser keeps each letter's case and leaves the arithmetic to toAbsolute. Extra number groups
// repeat the command, except that a move repeats as a line of the same case: M gives L and m gives
// l.
TEST(SvgImportPath, ParsePathTokensAndRepetition) {
  struct Case {
    std::string d;
    std::vector<PathCommand> want;
  };
  // In "a5 5 0 0110 0" the radii and rotation take 5, 5 and 0, the flags take the single
  // characters 0 and 1, and the rest reads as 10 and 0. On an error the incomplete group is
  // dropped whole, but complete groups before it stay: "M0 0 5 5 5L1 1" keeps L 5 5, loses the
  // lone 5 and never reaches L1 1.
  const std::vector<Case> cases{
      {"M10 10 20 20 30 30", {cmd("M", {10, 10}), cmd("L", {20, 20}), cmd("L", {30, 30})}},
      {"m10 10 5 5", {cmd("m", {10, 10}), cmd("l", {5, 5})}},
      {"M1,2C3,4,5,6,7,8 9 10 11 12 13 14",
       {cmd("M", {1, 2}), cmd("C", {3, 4, 5, 6, 7, 8}), cmd("C", {9, 10, 11, 12, 13, 14})}},
      {"M0-1.5h.5-2v3", {cmd("M", {0, -1.5}), cmd("h", {0.5}), cmd("h", {-2}), cmd("v", {3})}},
      // An arc's flags are one character each, however the numbers run together.
      {"M0 0 a5 5 0 0110 0", {cmd("M", {0, 0}), cmd("a", {5, 5, 0, 0, 1, 10, 0})}},
      {"m0 0a3.842 3.842 0 000 5.4361",
       {cmd("m", {0, 0}), cmd("a", {3.842, 3.842, 0, 0, 0, 0, 5.4361})}},
      {"M0 0a9.184 9.185 0 1018.368 0",
       {cmd("M", {0, 0}), cmd("a", {9.184, 9.185, 0, 1, 0, 18.368, 0})}},
      {"M0 0 a5 5 0 0 1 10 0", {cmd("M", {0, 0}), cmd("a", {5, 5, 0, 0, 1, 10, 0})}},
      {"M0 0 A5 5 0 1,1 10 0 5 5 0 0 0 20 0",
       {cmd("M", {0, 0}), cmd("A", {5, 5, 0, 1, 1, 10, 0}), cmd("A", {5, 5, 0, 0, 0, 20, 0})}},
      // Drawn up to the first error and no further, as a browser draws it.
      {"M0 0 L10", {cmd("M", {0, 0})}},
      {"M0 0 L5 5 C1 2 3 L7 7", {cmd("M", {0, 0}), cmd("L", {5, 5})}},
      {"M0 0 L5 5 L", {cmd("M", {0, 0}), cmd("L", {5, 5})}},
      {"M0 0 L Z", {cmd("M", {0, 0})}},
      {"M0 0 5 5 5L1 1", {cmd("M", {0, 0}), cmd("L", {5, 5})}},
      {"M 0 0 X 5 5 L 1 1", {cmd("M", {0, 0})}},
      {"M0 0 L1 1 # L2 2", {cmd("M", {0, 0}), cmd("L", {1, 1})}},
      {"M0 0 a5 5 0 2 1 10 0", {cmd("M", {0, 0})}},
      {"M0 0 a5 5 0 .5 1 10 0", {cmd("M", {0, 0})}},
      {"M0 0z 4 4 l1 1", {cmd("M", {0, 0}), cmd("z")}},
      {"5 5 M0 0", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(show(parsePath(c.d)), show(c.want)) << c.d;
}

// Each case runs through parsePath first, so a failure here can come from either step. A smooth
// command mirrors the last control point about the current point: after Q10 10 20 0, the control
// of T is (2*20-10, 2*0-10) = (30, -10). Chained shorthands mirror the control just computed,
// which is why t2 0 t2 0 swings from (3, -1) to (5, 1).
TEST(SvgImportPath, ToAbsoluteExpandsRelativeAndShorthandCommands) {
  struct Case {
    std::string d;
    std::vector<PathCommand> want;
  };
  // Horizontal and vertical commands become plain lines, so the missing coordinate has to come
  // from the tracked current point. For an arc just the end point is made absolute: from (1, 1),
  // "a5 6 30 1 0 10 0" ends at (11, 1), with radii, rotation and flags unchanged.
  const std::vector<Case> cases{
      {"m10 10 5 5", {cmd("move", {10, 10}), cmd("line", {15, 15})}},
      {"M0 0 Q10 10 20 0 T40 0",
       {cmd("move", {0, 0}), cmd("quad", {10, 10, 20, 0}), cmd("quad", {30, -10, 40, 0})}},
      {"M0 0 T10 0", {cmd("move", {0, 0}), cmd("quad", {0, 0, 10, 0})}},
      // The point after z is the subpath start, which the relative move is measured from.
      {"M10 10 h5 v5 z l1 1",
       {cmd("move", {10, 10}), cmd("line", {15, 10}), cmd("line", {15, 15}), cmd("close"),
        cmd("line", {11, 11})}},
      {"M0 0 a5 5 0 0 1 10 0", {cmd("move", {0, 0}), cmd("arc", {5, 5, 0, 0, 1, 10, 0})}},
      {"M1 1 a5 6 30 1 0 10 0", {cmd("move", {1, 1}), cmd("arc", {5, 6, 30, 1, 0, 11, 1})}},
      {"M0 0 C1 2 3 4 5 6 S9 10 11 12",
       {cmd("move", {0, 0}), cmd("cubic", {1, 2, 3, 4, 5, 6}),
        cmd("cubic", {7, 8, 9, 10, 11, 12})}},
      {"M0 0 c1 2 3 4 5 6 s4 4 6 6",
       {cmd("move", {0, 0}), cmd("cubic", {1, 2, 3, 4, 5, 6}),
        cmd("cubic", {7, 8, 9, 10, 11, 12})}},
      // S after something other than C or S starts from the current point.
      {"M0 0 L5 5 S9 10 11 12",
       {cmd("move", {0, 0}), cmd("line", {5, 5}), cmd("cubic", {5, 5, 9, 10, 11, 12})}},
      // T after a cubic does not reflect the cubic's control point.
      {"M0 0 C1 2 3 4 5 6 T9 9",
       {cmd("move", {0, 0}), cmd("cubic", {1, 2, 3, 4, 5, 6}), cmd("quad", {5, 6, 9, 9})}},
      {"M0 0 Q1 1 2 0 t2 0 t2 0",
       {cmd("move", {0, 0}), cmd("quad", {1, 1, 2, 0}), cmd("quad", {3, -1, 4, 0}),
        cmd("quad", {5, 1, 6, 0})}},
  };
  for (const Case& c : cases) EXPECT_EQ(show(toAbsolute(parsePath(c.d))), show(c.want)) << c.d;
}

// The list is built by hand because parsePath stops at a letter it cannot read, as with X above,
// and so would never pass R on.
TEST(SvgImportPath, ToAbsoluteRefusesALetterItDoesNotKnow) {
  const std::vector<PathCommand> commands{cmd("M", {0, 0}), cmd("R", {1, 1})};
  try {
    toAbsolute(commands);
    // Without this line a call that returned normally would let the test pass.
    ADD_FAILURE() << "R was read";
  } catch (const Unconvertible& e) {
    EXPECT_STREQ(e.what(), "a path command this converter does not know: R");
  }
}

TEST(SvgImportPath, TransformCommandsMovesPointsAndArcsOnlyUnderATranslation) {
  const std::vector<PathCommand> arc = toAbsolute(parsePath("M0 0 a5 5 0 0 1 10 0 z"));
  // The translation moves the arc's end from (10, 0) to (13, 4) and leaves the radii at 5, since a
  // shift changes no lengths.
  EXPECT_EQ(show(transformCommands(arc, parseTransform("translate(3 4)"))),
            show({cmd("move", {3, 4}), cmd("arc", {5, 5, 0, 0, 1, 13, 4}), cmd("close")}));
  for (const std::string m : {"scale(2)", "rotate(30)", "skewX(10)", "scale(1 -1)"}) {
    EXPECT_THROW(transformCommands(arc, parseTransform(m)), Unconvertible) << m;
  }
  // This block checks the wording alone; the loop above has already asserted that scale(2) throws.
  try {
    transformCommands(arc, parseTransform("scale(2)"));
  } catch (const Unconvertible& e) {
    EXPECT_STREQ(e.what(),
                 "an elliptical arc under a scale, rotation or skew, whose radii this converter "
                 "will not guess at");
  }
  const std::vector<PathCommand> curve = toAbsolute(parsePath("M1 0 C1 1 2 2 3 3 Q4 4 5 5"));
  // The translation applies first, so x becomes 2(x + 1) and y becomes 2y: the start (1, 0) lands
  // on (4, 0) and the end (5, 5) on (12, 10). Control points go through the same mapping as end
  // points.
  EXPECT_EQ(
      show(transformCommands(curve, parseTransform("scale(2) translate(1)"))),
      show({cmd("move", {4, 0}), cmd("cubic", {4, 2, 6, 4, 8, 6}), cmd("quad", {10, 8, 12, 10})}));
  // The identity counts as a translation by zero, so even a path with arcs passes through
  // unchanged.
  EXPECT_EQ(show(transformCommands(arc, IDENTITY)), show(arc));
}

// Numbers are rounded to four decimals, angles included: 0.00004 falls to 0, 1.23456 rises to
// 1.2346 and 45.000049 falls to 45. The repeated line to (2, 2) is kept. The coordinates form one
// flat list with no separators, here 2 + 2 + 2 + 7 + 0 = 13 numbers, so their order has to follow
// the opcodes.
TEST(SvgImportPath, SplitCommandsQuantisesEveryNumber) {
  const PathGeometry g =
      splitCommands(toAbsolute(parsePath("M0.00004 1.23456 L2 2 L2 2 A1 1 45.000049 0 1 3 3 Z")));
  EXPECT_EQ(g.ops, (std::vector<std::string>{"move", "line", "line", "arc", "close"}));
  EXPECT_EQ(g.coords, (std::vector<double>{0, 1.2346, 2, 2, 2, 2, 1, 1, 45, 0, 1, 3, 3}));
}

}  // namespace
}  // namespace nestrel::svgimport
