// Reading text: how a region is prepared for the recogniser, how its lines are put in order, and
// which languages it reads in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/failure.h"
#include "core/reading_picture.h"
#include "core/reading_text.h"

namespace nestrel {
namespace {

// A picture of `height` rows on a ground of `ground`, with bands of `ink` at the given rows.
RgbaImage banded(std::uint32_t width, std::uint32_t height, std::uint8_t ground, std::uint8_t ink,
                 const std::vector<std::pair<std::uint32_t, std::uint32_t>>& bands) {
  RgbaImage out = transparentImage(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t v = ground;
    // A band is a first row and a number of rows, the end excluded: {4, 12} inks rows 4 to 15.
    for (const auto& [from, rows] : bands) {
      if (y >= from && y < from + rows) v = ink;
    }
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = out.pixels.data() + (std::size_t{y} * width + x) * 4;
      // Ink only on every third pixel of a band: letters, not bars.
      const std::uint8_t here = (v == ink && x % 3 == 0) ? ink : ground;
      // Equal red, green and blue make the pixel's lightness the value itself, so the ground and
      // ink of a case can be compared directly with what comes out.
      p[0] = p[1] = p[2] = here;
      p[3] = 255;
    }
  }
  return out;
}

TEST(ReadingPicture, DarkGroundsTurnOverAndSmallTextGrows) {
  struct Case {
    std::uint8_t ground, ink;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> bands;
    bool inverted;
    int lineHeight, scale;
    const char* why;
  };
  // A 12 px line is enlarged to 36, a 15 px line to 30, and one of 36 is left alone. The single
  // band of 13 does not move the first result away from 12. In the last case ink and ground differ
  // by only 10, which counts as no line: the height is 0 and the scale falls back to 2.
  const Case cases[] = {
      {255, 30, {{4, 12}, {24, 12}, {44, 13}}, false, 12, 3, "11 px text on white: three times"},
      {30, 230, {{4, 15}, {24, 15}, {44, 2}}, true, 15, 2, "light on dark, a 2 px rule ignored"},
      {240, 0, {{2, 36}}, false, 36, 1, "large text stays as it is"},
      {200, 190, {{2, 36}}, false, 0, 2, "nothing stands out: screen text assumed"},
  };
  for (const Case& c : cases) {
    const RgbaImage picture = banded(30, 60, c.ground, c.ink, c.bands);
    const ReadingPicture ready = prepareForReading(picture);
    EXPECT_EQ(ready.inverted, c.inverted) << c.why;
    EXPECT_EQ(ready.lineHeight, c.lineHeight) << c.why;
    EXPECT_EQ(ready.scale, c.scale) << c.why;
    EXPECT_EQ(ready.picture.width, 30u * c.scale) << c.why;
    EXPECT_EQ(ready.picture.height, 60u * c.scale) << c.why;
    // The ground, away from any band, is light after the preparation, whatever it was.
    const std::uint8_t ground = ready.picture.pixels[1];
    // The sample comes from row 0, above the earliest band at row 2. The dark ground of 30 must
    // come out as 255 - 30 = 225, while the light grounds must keep their exact value.
    EXPECT_EQ(ground, c.inverted ? 255 - c.ground : c.ground) << c.why;
  }
}

TEST(ReadingPicture, ARegionOfOneLineIsReadAsOne) {
  EXPECT_TRUE(prepareForReading(banded(200, 24, 255, 0, {{5, 13}})).oneLine);
  // The bands cover rows 5 to 17 and 22 to 34; the four empty rows between them are what makes
  // this two lines.
  EXPECT_FALSE(prepareForReading(banded(200, 40, 255, 0, {{5, 13}, {22, 13}})).oneLine);
  EXPECT_FALSE(prepareForReading(banded(200, 24, 255, 250, {})).oneLine) << "no line to tell";
}

TEST(ReadingPicture, EnlargingKeepsThePixelsAndSmoothsBetweenThem) {
  const GreyPicture edge{2, 1, {0, 255}};
  // Pixel centres are lined up: the four new columns fall at -0.25, 0.25, 0.75 and 1.25 of the old
  // ones. The outer two are held at the edge, the inner two give 0.25 * 255 = 64 and 0.75 * 255 =
  // 191 after rounding. Both rows are alike, as there is only one to draw from.
  EXPECT_EQ(enlarged(edge, 2).pixels,
            (std::vector<std::uint8_t>{0, 64, 191, 255, 0, 64, 191, 255}));
  const GreyPicture flat{3, 2, std::vector<std::uint8_t>(6, 77)};
  const GreyPicture big = enlarged(flat, 3);
  EXPECT_EQ(big.pixels, std::vector<std::uint8_t>(9 * 6, 77)) << "a flat colour stays exactly";
  EXPECT_EQ(enlarged(flat, 1).pixels, flat.pixels);
  // A picture without pixels comes back empty instead of failing, so callers need no check of
  // their own.
  EXPECT_TRUE(enlarged(GreyPicture{}, 3).pixels.empty());

  RgbaImage colour = transparentImage(1, 1);
  colour.pixels = {255, 0, 0, 0};
  // Red weighs 0.299, and 0.299 * 255 = 76.2 rounds to 76. An alpha of 0 does not darken it.
  EXPECT_EQ(lightnessOf(colour).pixels, (std::vector<std::uint8_t>{76}))
      << "Rec. 601 red, alpha ignored";
}

TEST(ReadingText, LinesInReadingOrder) {
  struct Case {
    std::vector<ReadLine> found;
    std::vector<std::string> expected;
    const char* why;
  };
  // Each line is x, y, width, height and text. "Delete" starts at 60 and "Cancel" at 62, so
  // sorting by the top edge alone would put them the wrong way round; they overlap almost wholly
  // and are therefore sorted by x. Lines "a" and "b" share only rows 22 and 23, 2 of 14, and stay
  // apart.
  const Case cases[] = {
      {{{10, 40, 200, 14, "second line\n"}, {10, 10, 300, 14, "  first line "}},
       {"first line", "second line"},
       "top to bottom, ends trimmed"},
      {{{10, 10, 200, 16, "Delete the file?"},
        {300, 60, 60, 18, "Delete"},
        {200, 62, 60, 14, "Cancel"}},
       {"Delete the file?", "Cancel Delete"},
       "a dialog's buttons, found apart, read as one row from the left"},
      {{{10, 10, 100, 14, "a"}, {10, 22, 100, 14, "b"}},
       {"a", "b"},
       "lines touching by less than half their height are two rows"},
      {{{10, 10, 100, 14, " \n"}, {10, 30, 100, 14, ""}}, {}, "nothing but whitespace"},
  };
  for (const Case& c : cases) EXPECT_EQ(orderLines(c.found), c.expected) << c.why;
  // The line break stands between lines only, with none after the last.
  EXPECT_EQ(joinLines({"one", "two"}), "one\ntwo");
  EXPECT_EQ(joinLines({}), "");
  EXPECT_EQ(readingNotice(0), "no text found");
  EXPECT_EQ(readingNotice(1), "copied 1 line of text");
  EXPECT_EQ(readingNotice(12), "copied 12 lines of text");
}

TEST(ReadingText, LanguagesFromTheSettingAmongThoseInstalled) {
  const std::vector<std::string> installed{"eng", "deu", "osd"};
  EXPECT_EQ(readingLanguages("", installed), "eng");
  // Spaces around the setting are dropped, a comma separates as well as a plus, and the order is
  // kept: deu stays first.
  EXPECT_EQ(readingLanguages(" deu,eng ", installed), "deu+eng");
  EXPECT_EQ(readingLanguages("eng+eng", installed), "eng");
  // A refusal names all missing languages at once and leaves out eng, which is installed. The
  // package name is not simply the code: chi_sim becomes chi-sim, since Debian package names
  // cannot hold an underscore.
  const std::pair<std::string, std::string> refused[] = {
      {"",  // English is not installed either
       "reading text needs the language data for eng: install the Debian package "
       "tesseract-ocr-eng"},
      {"eng+fra+chi_sim",
       "reading text needs the language data for fra, chi_sim: install the Debian packages "
       "tesseract-ocr-fra tesseract-ocr-chi-sim"},
      {"eng;rm -rf",
       "the setting of the languages to read, \"eng;rm -rf\", is not a list of language codes "
       "such as \"eng+deu\""},
  };
  const std::vector<std::string> none{};
  for (const auto& [setting, text] : refused) {
    try {
      // Only the empty setting is tried with nothing installed, because its default of eng would
      // otherwise be found.
      readingLanguages(setting, setting.empty() ? none : installed);
      // Reached only when nothing was thrown; without it, a setting accepted by mistake would pass
      // unnoticed.
      ADD_FAILURE() << setting << " was accepted";
    } catch (const CommandFailure& failure) {
      EXPECT_EQ(failure.what(), text);
    }
  }
}

}  // namespace
}  // namespace nestrel
