// The picture cutter the page gets from the browser, made of a real PNG codec (libspng): it
// decodes a data URI, asks the plan, copies the pixels onto a transparent canvas and encodes it.
#pragma once

#include <spng.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/pictures/pictures.h"
#include "tolvex/byte_text.h"

namespace nestrel::pngtest {

// 8-bit RGBA pixels, rows top to bottom.
struct Pixels {
  std::int64_t width = 0;
  std::int64_t height = 0;
  // Holds width * height * 4 bytes without padding between rows; the index arithmetic below
  // depends on that.
  std::vector<std::uint8_t> rgba;

  // Packs a pixel as 0xRRGGBBAA, so a fully transparent black one is 0. The position has to lie
  // inside the picture.
  std::uint32_t at(std::int64_t x, std::int64_t y) const {
    const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
  }
};

using Context = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

inline std::optional<Pixels> decodePng(const std::vector<std::uint8_t>& bytes) {
  // The context is freed on every return, including the early ones after an error.
  Context ctx(spng_ctx_new(0), spng_ctx_free);
  if (!ctx || spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size())) return std::nullopt;
  spng_ihdr ihdr{};
  std::size_t size = 0;
  // The spng calls return zero on success, so a true condition here means failure. The header must
  // be read first, as it supplies the width and height.
  if (spng_get_ihdr(ctx.get(), &ihdr) ||
      spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) {
    return std::nullopt;
  }
  Pixels pixels{ihdr.width, ihdr.height, std::vector<std::uint8_t>(size)};
  // Asking for RGBA8 makes the codec convert other colour types and depths, so callers deal with
  // one layout.
  if (spng_decode_image(ctx.get(), pixels.rgba.data(), size, SPNG_FMT_RGBA8, 0)) {
    return std::nullopt;
  }
  return pixels;
}

inline std::optional<std::vector<std::uint8_t>> encodePng(const Pixels& pixels) {
  Context ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  if (!ctx) return std::nullopt;
  // Has to be set before encoding starts, since otherwise there is no buffer to fetch at the end.
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(pixels.width);
  ihdr.height = static_cast<std::uint32_t>(pixels.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  // SPNG_FMT_PNG says the pixels are already in the format the header describes, so the header
  // must match the RGBA bytes. Finalizing writes the closing chunk.
  if (spng_set_ihdr(ctx.get(), &ihdr) ||
      spng_encode_image(ctx.get(), pixels.rgba.data(), pixels.rgba.size(), SPNG_FMT_PNG,
                        SPNG_ENCODE_FINALIZE)) {
    return std::nullopt;
  }
  std::size_t length = 0;
  int error = 0;
  // The buffer now belongs to the caller and comes from malloc, so it is copied into a vector and
  // then freed by hand.
  void* buffer = spng_get_png_buffer(ctx.get(), &length, &error);
  if (!buffer || error) return std::nullopt;
  std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(buffer),
                                static_cast<std::uint8_t*>(buffer) + length);
  std::free(buffer);
  return out;
}

inline std::string base64(const std::vector<std::uint8_t>& bytes) {
  static constexpr char ALPHABET[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Joins three bytes into 24 bits, with zeros for those past the end. The single byte 4D gives
    // 4D0000, whose first two groups of six bits are 19 and 16: "TQ", followed by two "=".
    const std::uint32_t n = std::uint32_t{bytes[i]} << 16 |
                            (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                            (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out.push_back(ALPHABET[n >> 18 & 63]);
    out.push_back(ALPHABET[n >> 12 & 63]);
    out.push_back(i + 1 < bytes.size() ? ALPHABET[n >> 6 & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? ALPHABET[n & 63] : '=');
  }
  return out;
}

inline constexpr std::string_view PNG_PREFIX = "data:image/png;base64,";

// The inverse of pixelsOf: PNG is lossless, so the pixels come back exactly.
inline std::string dataUri(const Pixels& pixels) {
  return std::string(PNG_PREFIX) + base64(*encodePng(pixels));
}

// A different prefix, bad base64 and a broken PNG all give an empty result, which cut and edit
// report alike as Undecodable.
inline std::optional<Pixels> pixelsOf(std::string_view uri) {
  if (!uri.starts_with(PNG_PREFIX)) return std::nullopt;
  const std::optional<tolvex::Bytes> bytes = tolvex::decodeBase64(uri.substr(PNG_PREFIX.size()));
  if (!bytes) return std::nullopt;
  return decodePng(*bytes);
}

// Cuts and rewrites at once rather than later: the browser's order of events is the editor tests'
// business.
struct PngPictures : Pictures {
  // Both counters go up at the start of a call, so they include calls that end in failure.
  int cuts = 0;
  int edits = 0;
  // Calls done once on every path, before returning. The plan learns the picture's real pixel size
  // and answers with the area to cut, or with nothing to refuse.
  void cut(const ImageSource& source, Plan plan, Done done) override {
    ++cuts;
    const std::optional<Pixels> picture = pixelsOf(source.str());
    if (!picture) return done({PictureCut::Status::Undecodable, {}});
    const std::optional<PixelCut> wanted = plan({picture->width, picture->height});
    if (!wanted) return done({PictureCut::Status::Failed, {}});
    // The canvas starts as zeros, which is transparent, so whatever the loops skip stays that way.
    // It is sized after the plan was asked, so a refused cut costs no memory.
    Pixels out{
        wanted->width, wanted->height,
        std::vector<std::uint8_t>(static_cast<std::size_t>(wanted->width * wanted->height * 4))};
    for (std::int64_t y = 0; y < out.height; ++y) {
      // The area may reach outside the picture. With top at -20, canvas rows 0 to 19 fall above it
      // and are skipped, and row 20 takes picture row 0.
      const std::int64_t sy = wanted->top + y;
      if (sy < 0 || sy >= picture->height) continue;
      for (std::int64_t x = 0; x < out.width; ++x) {
        const std::int64_t sx = wanted->left + x;
        if (sx < 0 || sx >= picture->width) continue;
        // All four bytes are copied, so the alpha is carried over and not blended with the canvas.
        std::memcpy(&out.rgba[static_cast<std::size_t>((y * out.width + x) * 4)],
                    &picture->rgba[static_cast<std::size_t>((sy * picture->width + sx) * 4)], 4);
      }
    }
    done({PictureCut::Status::Done, dataUri(out)});
  }

  // Changes pixels in place and keeps the picture's size. Unlike cut it does no clipping, so the
  // area has to lie inside the picture.
  void edit(const ImageSource& source, EditPlan plan, Done done) override {
    ++edits;
    std::optional<Pixels> picture = pixelsOf(source.str());
    if (!picture) return done({PictureCut::Status::Undecodable, {}});
    const std::optional<PixelEdit> wanted = plan({picture->width, picture->height});
    if (!wanted) return done({PictureCut::Status::Failed, {}});
    const PixelCut& area = wanted->area;
    // Points at the area's left edge in picture row y; used both to read the rows out and to write
    // them back.
    const auto row = [&](std::int64_t y) {
      return picture->rgba.begin() + (y * picture->width + area.left) * 4;
    };
    // The area's rows side by side, as the browser's getImageData hands them over.
    std::vector<std::uint8_t> pixels;
    for (std::int64_t y = area.top; y < area.top + area.height; ++y) {
      pixels.insert(pixels.end(), row(y), row(y) + area.width * 4);
    }
    // Must leave the number of bytes as it is, because the loop below copies back height rows of
    // width * 4 bytes.
    wanted->rewrite(pixels);
    for (std::int64_t y = 0; y < area.height; ++y) {
      std::copy_n(pixels.begin() + y * area.width * 4, area.width * 4, row(area.top + y));
    }
    done({PictureCut::Status::Done, dataUri(*picture)});
  }
};

// A picture whose every pixel tells where it is: red is x mod 256, green y mod 256, blue the
// high bits of both, opaque.
inline Pixels gradient(std::int64_t width, std::int64_t height) {
  Pixels p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4))};
  for (std::int64_t y = 0; y < height; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint8_t* px = &p.rgba[static_cast<std::size_t>((y * width + x) * 4)];
      px[0] = static_cast<std::uint8_t>(x & 255);
      px[1] = static_cast<std::uint8_t>(y & 255);
      // x / 256 goes into the upper four bits and y / 256 into the lower four, so positions stay
      // distinct up to 4096 pixels a side. At (499, 349) red is 243, green 93 and blue 0x11.
      px[2] = static_cast<std::uint8_t>((x >> 8) << 4 | (y >> 8));
      px[3] = 255;
    }
  }
  return p;
}

// Must follow the same formula as gradient, packed in the order of Pixels::at, so the two can be
// compared directly: (499, 349) gives F35D11FF.
inline std::uint32_t gradientAt(std::int64_t x, std::int64_t y) {
  return static_cast<std::uint32_t>(x & 255) << 24 | static_cast<std::uint32_t>(y & 255) << 16 |
         static_cast<std::uint32_t>((x >> 8) << 4 | (y >> 8)) << 8 | 255;
}

}  // namespace nestrel::pngtest
