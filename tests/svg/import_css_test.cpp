// Declaration lists, class-only style sheets and font-family lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "svg/import_css.h"
#include "svg/import_error.h"

namespace nestrel::svgimport {
namespace {

// Names are compared with their case, so Fill stands beside fill. A later fill replaces the
// earlier value, !important stays in the value as plain text, and junk is dropped because it has
// no colon.
TEST(SvgImportCss, DeclarationsSplitTrimAndReplace) {
  EXPECT_EQ(parseDeclarations(" fill : red ; stroke:blue;;junk; Fill:x;fill: green !important"),
            (Declarations{{"fill", "green !important"}, {"stroke", "blue"}, {"Fill", "x"}}));
  // The split is at the first colon, so a value may contain more of them.
  EXPECT_EQ(parseDeclarations("a:b:c"), (Declarations{{"a", "b:c"}}));
  EXPECT_TRUE(parseDeclarations("").empty());
}

TEST(SvgImportCss, StylesheetAcceptsSingleClassSelectors) {
  struct Case {
    std::string css;
    Stylesheet want;
  };
  // Rules for one class are merged by property, with the later value winning. Stray braces are
  // passed over, an unfinished rule is dropped, and an unclosed comment runs to the end. Without
  // the removal of comments, the #id in one of them would be refused.
  const std::vector<Case> cases{
      {".a{fill:red}.a{stroke:blue}", {{"a", {{"fill", "red"}, {"stroke", "blue"}}}}},
      {".a, .b{fill:red}", {{"a", {{"fill", "red"}}}, {"b", {{"fill", "red"}}}}},
      {".a{fill:red} .a{fill:blue}", {{"a", {{"fill", "blue"}}}}},
      {"/* .x{} #id{} */ .k-1_{ opacity: .5 } /* trailing", {{"k-1_", {{"opacity", ".5"}}}}},
      {"} .c{} {", {{"c", {}}}},
      {"", {}},
      {".open{fill:red", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseStylesheet(c.css), c.want) << c.css;
}

TEST(SvgImportCss, StylesheetRefusesEveryOtherSelector) {
  struct Case {
    std::string css;
    std::string selector;
  };
  // In a list of selectors the message names only the one that failed: ".a, rect" reports rect.
  const std::vector<Case> cases{
      {"rect{fill:red}", "rect"},         {"#x{fill:red}", "#x"},
      {".a .b{fill:red}", ".a .b"},       {".a, rect{fill:red}", "rect"},
      {".1a{fill:red}", ".1a"},           {"@media print { .a { fill: red } }", "@media print"},
      {".a:hover{fill:red}", ".a:hover"},
  };
  for (const Case& c : cases) {
    try {
      parseStylesheet(c.css);
      ADD_FAILURE() << c.css << " was accepted";
    } catch (const Unconvertible& e) {
      EXPECT_EQ(std::string(e.what()),
                "a CSS selector this converter does not resolve: " + c.selector +
                    ". Only a single class selector is a lookup rather than a computation")
          << c.css;
    }
  }
}

TEST(SvgImportCss, FontStackEndsInAGenericFamily) {
  using Stack = std::vector<std::string>;
  struct Case {
    std::optional<std::string> families;
    Stack want;
  };
  // The last family decides the ending. If it is not generic, sans is added, so "fantasy, Impact"
  // gives sans, Impact, sans. Here cursive maps to serif, while system-ui is kept as a name.
  const std::vector<Case> cases{
      {"Arial, Helvetica", {"Arial", "Helvetica", "sans"}},
      {"'Courier New', monospace", {"Courier New", "mono"}},
      {"", {"sans"}},
      {std::nullopt, {"sans"}},
      {"serif", {"serif"}},
      {"system-ui", {"system-ui", "sans"}},
      {"cursive", {"serif"}},
      {"fantasy, Impact", {"sans", "Impact", "sans"}},
      {" \"DejaVu Sans\" ,, sans-serif ", {"DejaVu Sans", "sans"}},
      {"'", {"sans"}},
  };
  for (const Case& c : cases) {
    // The view points into the string held by the case, which outlives the call. A missing list
    // and an empty one are passed as different inputs but must give the same stack.
    const std::optional<std::string_view> text =
        c.families ? std::optional<std::string_view>(*c.families) : std::nullopt;
    EXPECT_EQ(svgimport::fontStack(text), c.want) << c.families.value_or("(absent)");
  }
}

}  // namespace
}  // namespace nestrel::svgimport
