// The capture path's PNG codecs: what they write reads back exactly, other PNG kinds are read,
// and damaged files fail with a text.
#include <gtest/gtest.h>
#include <spng.h>

#include <functional>
#include <memory>
#include <random>

#include "core/failure.h"
#include "core/png.h"
#include "core/png_quick.h"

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

// A picture whose every sample is `sample(x, y, channel)`.
RgbaImage drawn(std::uint32_t w, std::uint32_t h,
                const std::function<std::uint8_t(std::uint32_t, std::uint32_t, int)>& sample) {
  RgbaImage image = transparentImage(w, h);
  std::uint8_t* p = image.pixels.data();
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      for (int c = 0; c < 4; ++c) *p++ = sample(x, y, c);
    }
  }
  return image;
}

// The pixels as libspng reads them, with every checksum checked; empty when it refuses the file.
std::vector<std::uint8_t> spngPixels(const std::string& file) {
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
  spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
  spng_set_png_buffer(ctx.get(), file.data(), file.size());
  std::size_t size = 0;
  if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) != 0) return {};
  std::vector<std::uint8_t> pixels(size);
  if (spng_decode_image(ctx.get(), pixels.data(), size, SPNG_FMT_RGBA8, 0) != 0) return {};
  return pixels;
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

// Samples as a PNG file written by libspng with its adaptive filters, so that every filter type
// turns up; with `trns`, that colour is named transparent.
std::string spngFile(const spng_ihdr& ihdr, const std::vector<std::uint8_t>& samples,
                     const spng_trns* trns = nullptr) {
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr header = ihdr;
  spng_set_ihdr(ctx.get(), &header);
  if (trns) {
    spng_trns colour = *trns;
    spng_set_trns(ctx.get(), &colour);
  }
  std::vector<std::uint8_t> pixels = samples;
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

// A 16-bit RGB file with Adam7 interlacing: the decoder's other path.
std::string sixteenBitInterlaced(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> pixels(std::size_t{w} * h * 6);
  for (std::size_t i = 0; i < pixels.size(); i += 2) {
    // Samples in the machine's byte order; the high byte is the pixel's index.
    pixels[i] = 0x80;
    pixels[i + 1] = static_cast<std::uint8_t>(i / 6);
  }
  return spngFile({w, h, 16, SPNG_COLOR_TYPE_TRUECOLOR, 0, 0, 1}, pixels);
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

// An 8-bit RGB file as screenshot tools write it; with `key`, red 0 green 0 blue 0 is named
// transparent.
std::string eightBitRgb(std::uint32_t w, std::uint32_t h, bool key) {
  std::mt19937 random(11);
  std::vector<std::uint8_t> pixels(std::size_t{w} * h * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Noise in some rows, gradients in others, and black pixels for the transparent colour.
    const std::size_t pixel = i / 3, row = pixel / w;
    pixels[i] = static_cast<std::uint8_t>(pixel % 5 == 0 ? 0
                                          : row % 2      ? random()
                                                         : pixel * 3 + i % 3);
  }
  const spng_trns black{};
  return spngFile({w, h, 8, SPNG_COLOR_TYPE_TRUECOLOR, 0, 0, 0}, pixels, key ? &black : nullptr);
}

// RGB rows widen to RGBA in place, from the end: narrow, single and odd sizes are where an overlap
// would show. A transparent colour is honoured, as libspng does.
TEST(Png, EightBitRgbReadsAsOpaqueRgba) {
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {
      {1, 1}, {1, 9}, {9, 1}, {37, 23}, {300, 17}};
  for (const auto& [w, h] : sizes) {
    const std::string file = eightBitRgb(w, h, false);
    const std::vector<std::uint8_t> expected = spngPixels(file);
    ASSERT_EQ(expected.size(), std::size_t{w} * h * 4);
    const RgbaImage image = decodePng(file);
    EXPECT_EQ(image.width, w);
    EXPECT_EQ(image.height, h);
    EXPECT_EQ(image.pixels, expected) << w << "x" << h;
  }
  const RgbaImage keyed = decodePng(eightBitRgb(37, 23, true));
  for (std::size_t p = 0; p < 37 * 23; ++p) {
    const bool black =
        keyed.pixels[p * 4] == 0 && keyed.pixels[p * 4 + 1] == 0 && keyed.pixels[p * 4 + 2] == 0;
    EXPECT_EQ(keyed.pixels[p * 4 + 3], black ? 0 : 255) << p;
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

// The quick encoder writes its own deflate stream: each kind of content takes another of its
// paths (stored blocks for noise, runs of a byte or of a pixel, copies of pixels seen before), and
// two decoders must read every one back exactly. Where a path works, a file is small: `most`
// bounds the size of those only it makes small.
TEST(PngQuick, EveryKindOfPictureReadsBackExactlyThroughLibspngAndOurs) {
  std::mt19937 random(11);
  const auto noise = [&](std::uint32_t w, std::uint32_t h) {
    return drawn(w, h, [&](auto, auto, int) { return static_cast<std::uint8_t>(random()); });
  };
  const auto flat = [](auto, auto, int c) { return std::uint8_t(c == 3 ? 255 : 90 + c); };
  const auto acrossRows = [](auto x, auto, int c) {
    return std::uint8_t(c == 3 ? 255 : x * (c + 1));
  };
  const auto downColumns = [](auto, auto y, int c) {
    return std::uint8_t(c == 3 ? 255 : y * (c + 1));
  };
  // Colour under alpha 0 is kept as it is.
  const auto seeThrough = [](auto x, auto y, int c) {
    return std::uint8_t(c == 3 ? (x + y) % 3 * 120 : x * y + c);
  };
  // An 8 by 8 tile of noise, over and over: only copies make this small.
  const RgbaImage tile = noise(8, 8);
  const auto tiled = [&](std::uint32_t x, std::uint32_t y, int c) {
    return tile.pixels[((y % 8) * 8 + x % 8) * 4 + c];
  };
  // Bands of each kind, tall enough to span several blocks and every thread's share of rows,
  // whose edges fall inside the bands.
  const auto mixed = [&](std::uint32_t x, std::uint32_t y, int c) -> std::uint8_t {
    switch (y / 300 % 5) {
      case 0:
        return static_cast<std::uint8_t>(random());
      case 1:
        return flat(x, y, c);
      case 2:
        return acrossRows(x + y, y, c);
      case 3:
        return tiled(x, y, c);
      default:
        return static_cast<std::uint8_t>(x < 100 ? random() : x * c);
    }
  };
  struct Case {
    const char* name;
    RgbaImage picture;
    std::size_t most = 0;  // bytes; 0 where the content allows no bound
  };
  const Case cases[] = {
      {"one pixel", noise(1, 1)},
      {"odd width noise", noise(37, 23)},
      {"one row", noise(1001, 1)},
      {"one column", noise(1, 1001)},
      {"flat, runs far past 258", drawn(1000, 700, flat), 1000 * 700 * 4 / 500},
      {"gradient across rows", drawn(517, 300, acrossRows), 517 * 300 * 4 / 200},
      {"gradient down columns", drawn(517, 300, downColumns), 517 * 300 * 4 / 200},
      {"transparent pixels", drawn(61, 45, seeThrough)},
      {"tiled noise", drawn(1003, 301, tiled), 1003 * 301 * 4 / 50},
      {"tall mix across threads", drawn(333, 2513, mixed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = encodePngQuick(c.picture);
    const auto header = pngHeader(file);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, c.picture.width);
    EXPECT_EQ(header->height, c.picture.height);
    EXPECT_EQ(header->bitDepth, 8);
    EXPECT_EQ(header->colourType, 6);
    EXPECT_EQ(header->interlace, 0);
    const RgbaImage back = decodePng(file);
    EXPECT_EQ(back.width, c.picture.width);
    EXPECT_EQ(back.height, c.picture.height);
    EXPECT_TRUE(back.pixels == c.picture.pixels);
    EXPECT_TRUE(spngPixels(file) == c.picture.pixels);
    if (c.most) {
      EXPECT_LE(file.size(), c.most);
    }
  }
}

// Deflate reaches 32768 bytes back and no further. One row: 15 pixels of noise, flat pixels, the
// same 15 again, so that the second can only be a copy of the first, from `gap` pixels back.
TEST(PngQuick, CopiesReachAsFarBackAsDeflateAllows) {
  const RgbaImage stretch = noisy(15, 1);
  std::size_t sizes[2];
  for (const std::uint32_t gap : {8192u, 8193u}) {
    const RgbaImage picture = drawn(gap + 15, 1, [&](auto x, auto, int c) {
      return x < 15 || x >= gap ? stretch.pixels[(x % gap) * 4 + c] : std::uint8_t(200);
    });
    const std::string file = encodePngQuick(picture);
    EXPECT_TRUE(decodePng(file).pixels == picture.pixels) << gap;
    EXPECT_TRUE(spngPixels(file) == picture.pixels) << gap;
    sizes[gap - 8192] = file.size();
  }
  // The copy saves most of the 60 bytes the second stretch costs as literals.
  EXPECT_LT(sizes[0] + 40, sizes[1]);
}

TEST(PngQuick, RefusesPicturesWithoutPixelsOrWithAMismatchedBuffer) {
  RgbaImage shortOne = noisy(4, 4), longOne = noisy(4, 4);
  shortOne.pixels.pop_back();
  longOne.pixels.push_back(0);
  for (const RgbaImage& picture : {RgbaImage{}, transparentImage(5, 0), shortOne, longOne}) {
    EXPECT_THROW(encodePngQuick(picture), CommandFailure);
  }
}

}  // namespace
}  // namespace nestrel
