// The capture path's PNG codec: what it writes reads back exactly, other PNG kinds are read, and
// damaged files fail with a text.
#include <gtest/gtest.h>
#include <spng.h>

#include <memory>
#include <random>

#include "core/failure.h"
#include "core/png.h"

namespace nestrel {
namespace {

RgbaImage noisy(std::uint32_t w, std::uint32_t h) {
  std::mt19937 random(7);
  RgbaImage image = transparentImage(w, h);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = static_cast<std::uint8_t>(i % 4 == 3 ? (i / 4) % 3 * 100 : random() % 256);
  }
  return image;
}

std::string failureOf(std::string_view file) {
  try {
    decodePng(file);
  } catch (const CommandFailure& failure) {
    return failure.what();
  }
  return "decoded";
}

TEST(Png, EveryFilterAndLevelReadsBackExactly) {
  const RgbaImage picture = noisy(37, 23);
  for (const PngFilter filter :
       {PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Paeth, PngFilter::PerRow}) {
    for (const int level : {1, 6}) {
      const std::string file = encodePng(picture, {level, filter});
      const auto header = pngHeader(file);
      ASSERT_TRUE(header);
      EXPECT_EQ(header->width, 37u);
      EXPECT_EQ(header->bitDepth, 8);
      EXPECT_EQ(header->colourType, 6);
      const RgbaImage back = decodePng(file);
      EXPECT_EQ(back.width, 37u);
      EXPECT_EQ(back.height, 23u);
      EXPECT_EQ(back.pixels, picture.pixels) << int(filter) << " " << level;
    }
  }
}

// Stored files are written by hand, block by block: another decoder must read them too. The sizes
// put a block boundary inside a row, on a row's filter byte, and leave a single short block.
TEST(Png, StoredFilesReadBackThroughLibspngAndOurs) {
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {
      {1, 1}, {300, 100}, {64, 300}, {16383, 2}, {97, 853}};
  for (const auto& [w, h] : sizes) {
    const RgbaImage picture = noisy(w, h);
    const std::string file = encodePng(picture, HELD_PICTURE);
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    spng_set_png_buffer(ctx.get(), file.data(), file.size());
    std::vector<std::uint8_t> pixels(picture.pixels.size());
    ASSERT_EQ(spng_decode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_RGBA8, 0), 0)
        << w << "x" << h;
    EXPECT_EQ(pixels, picture.pixels) << w << "x" << h;
    EXPECT_EQ(decodePng(file).pixels, picture.pixels) << w << "x" << h;
  }
}

// A 16-bit RGB file with Adam7 interlacing, written by libspng: the decoder's other path.
std::string sixteenBitInterlaced(std::uint32_t w, std::uint32_t h) {
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{w, h, 16, SPNG_COLOR_TYPE_TRUECOLOR, 0, 0, 1};
  spng_set_ihdr(ctx.get(), &ihdr);
  std::vector<std::uint8_t> pixels(std::size_t{w} * h * 6);
  for (std::size_t i = 0; i < pixels.size(); i += 2) {
    // Samples in the machine's byte order; the high byte is the pixel's index.
    pixels[i] = 0x80;
    pixels[i + 1] = static_cast<std::uint8_t>(i / 6);
  }
  EXPECT_EQ(spng_encode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_PNG,
                              SPNG_ENCODE_FINALIZE),
            0);
  std::size_t size = 0;
  int error = 0;
  void* out = spng_get_png_buffer(ctx.get(), &size, &error);
  std::string file(static_cast<const char*>(out), size);
  std::free(out);
  return file;
}

TEST(Png, OtherKindsAreReadAsEightBitRgba) {
  const RgbaImage image = decodePng(sixteenBitInterlaced(9, 5));
  ASSERT_EQ(image.width, 9u);
  ASSERT_EQ(image.height, 5u);
  for (std::size_t p = 0; p < 45; ++p) {
    EXPECT_EQ(image.pixels[p * 4], static_cast<std::uint8_t>(p));
    EXPECT_EQ(image.pixels[p * 4 + 3], 255);
  }
}

TEST(Png, DamagedFilesFailWithTheDecodersText) {
  const std::string good = encodePng(noisy(16, 16));
  std::string badCrc = good;
  badCrc[40] ^= 1;  // inside the image data: its chunk's checksum no longer matches
  // The header claims 17 pixels wide, its checksum mended to match.
  std::string lying = good;
  lying[19] = 17;
  {
    const auto crc = [](const std::string& s) {
      std::uint32_t c = 0xffffffff;
      for (std::size_t i = 12; i < 29; ++i) {
        c ^= static_cast<unsigned char>(s[i]);
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >> 1) : c >> 1;
      }
      return ~c;
    }(lying);
    for (int i = 0; i < 4; ++i) lying[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  }
  const std::pair<std::string, std::string> cases[] = {
      {"",
       "the picture is not a valid PNG file: it does not start with a PNG signature and header"},
      {"GIF89a not a png at all, but long enough to look at",
       "the picture is not a valid PNG file: it does not start with a PNG signature and header"},
      {good.substr(0, good.size() - 20),
       "the picture is not a valid PNG file: a chunk runs past the end of the file"},
      {badCrc, "the picture is not a valid PNG file: a chunk's checksum does not match"},
      {lying,
       "the picture is not a valid PNG file: its image data does not inflate to the size its "
       "header gives"},
  };
  for (const auto& [file, text] : cases) EXPECT_EQ(failureOf(file), text) << file.size();
  // Through libspng, whose texts are its own.
  std::string sixteen = sixteenBitInterlaced(9, 5);
  EXPECT_NE(failureOf(sixteen.substr(0, sixteen.size() - 30)), "decoded");
}

TEST(Png, RefusesPicturesWithoutPixelsOrWithAShortBuffer) {
  EXPECT_THROW(encodePng(RgbaImage{}), CommandFailure);
  RgbaImage shortOne = noisy(4, 4);
  shortOne.pixels.pop_back();
  EXPECT_THROW(encodePng(shortOne), CommandFailure);
}

}  // namespace
}  // namespace nestrel
