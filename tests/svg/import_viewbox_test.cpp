// The declared size of an SVG read from its text, for a file embedded as a picture.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "svg/import_viewbox.h"

namespace nestrel::svgimport {
namespace {

TEST(SvgImportViewBox, ViewBoxThenWidthAndHeightThenNothing) {
  struct Case {
    std::string text;
    std::optional<Extent> want;
  };
  const std::vector<Case> cases{
      {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1190 1690">)", Extent{1190, 1690}},
      {R"(<svg width="300px" height="200px">)", Extent{300, 200}},
      {R"(<svg VIEWBOX = '-5,-5,20.5,1e1' width="3" height="4">)", Extent{20.5, 10}},
      // A viewBox without four numbers, or with no area, gives way to width and height.
      {R"(<svg viewBox="0 0 10" width="30" height="40">)", Extent{30, 40}},
      {R"(<svg viewBox="0 0 0 10" width="30" height="40">)", Extent{30, 40}},
      {R"(<svg stroke-width="2" width="30" height="40">)", Extent{30, 40}},
      {R"(<svg width="100%" height="50%">)", Extent{100, 50}},
      {R"(<svg width="auto" height="40">)", std::nullopt},
      {R"(<svg width="0" height="40">)", std::nullopt},
      {R"(<svg width="30">)", std::nullopt},
      {"<svg>", std::nullopt},
      {"", std::nullopt},
      // Only the head of the file is looked at.
      {"<svg>" + std::string(4000, ' ') + R"(<g viewBox="0 0 5 5"/>)", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(svgViewBox(c.text), c.want) << c.text.substr(0, 80);
}

}  // namespace
}  // namespace nestrel::svgimport
