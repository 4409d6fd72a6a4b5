// Paint values to colours, none, paint servers, or nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "svg/import_colour.h"
#include "svg/import_error.h"

namespace nestrel::svgimport {
namespace {

// Each wanted value is compared as a whole Colour, so the hex must match in lower case with six
// digits. #ABC doubles each digit to #aabbcc. In rgb(300, -5, 12.5) the first two channels are
// clamped to 255 and 0, and 12.5 rounds up to 13, which is 0d.
TEST(SvgImportColour, ReadsLiteralsNamesAndFunctions) {
  struct Case {
    std::string value;
    std::string want;
  };
  const std::vector<Case> cases{
      {"#ABC", "#aabbcc"},
      {"#A0b1C2", "#a0b1c2"},
      {"RED", "#ff0000"},
      {" navy\t", "#000080"},
      {"Magenta", "#ff00ff"},
      {"orange", "#ffa500"},
      {"rgba(255, 0, 0, 0.5)", "#ff0000"},
      {"rgb(300, -5, 12.5)", "#ff000d"},
      {"RGB(1,2,3) trailing", "#010203"},
      {"rgb(0.5, 1.49, 254.5)", "#0101ff"},
      // Percentages are of 255, as CSS means them.
      {"rgb(100%, 0%, 50%)", "#ff0080"},
      {"rgb(18.039216%,20.392157%,20.392157%)", "#2e3434"},
      {"", "none"},
      {"none", "none"},
      {" Transparent ", "none"},
  };
  for (const Case& c : cases) {
    const std::optional<Colour> got = readColour(c.value);
    // ASSERT ends the test here, because the next line dereferences the optional.
    ASSERT_TRUE(got) << c.value;
    EXPECT_EQ(*got, Colour{c.want}) << c.value;
  }
}

// One leading # and a matched pair of quotes are taken off the id, nothing more. That is why
// ##twice keeps its second # and '#unclosed keeps both its quote and its #.
TEST(SvgImportColour, UrlNamesAPaintServerWithItsCaseKept) {
  struct Case {
    std::string value;
    std::string id;
  };
  const std::vector<Case> cases{
      {"url(#SVGID_1_)", "SVGID_1_"},    {"URL( '#Grad' ) red", "Grad"},
      {"url(\"#a b\")", "a b"},          {"url(#g )", "g"},
      {"url(plain)", "plain"},           {"url(##twice)", "#twice"},
      {"url('#unclosed)", "'#unclosed"},
  };
  for (const Case& c : cases) {
    const std::optional<Colour> got = readColour(c.value);
    ASSERT_TRUE(got) << c.value;
    EXPECT_EQ(*got, Colour{ServerId{c.id}}) << c.value;
  }
}

// An empty optional is a different answer from the colour none: these keywords depend on the
// cascade, which a single value cannot show.
TEST(SvgImportColour, CurrentColorAndInheritGiveNothing) {
  EXPECT_EQ(readColour("currentColor"), std::nullopt);
  EXPECT_EQ(readColour(" INHERIT "), std::nullopt);
}

TEST(SvgImportColour, RefusesWhatItCannotReadQuotingTheValueAsWritten) {
  for (const std::string value :
       {"rgb(10)", "hsl(0, 100%, 50%)", " Bogus ", "#12345", "#ggg", "rgb(1,2,3", "url(#x"}) {
    try {
      readColour(value);
      ADD_FAILURE() << value << " was read";
    } catch (const Unconvertible& e) {
      // The value is quoted untrimmed, so " Bogus " must come back with both its spaces.
      EXPECT_EQ(std::string(e.what()), "a colour this converter cannot read: " + value);
    }
  }
}

}  // namespace
}  // namespace nestrel::svgimport
