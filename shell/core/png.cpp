// The PNG codec. Encoding filters the rows with Sub and compresses them in one libdeflate call at
// level 1: on a 4K desktop that measured 1.4 to 3 times faster than libpng and libspng at their
// fastest settings and 5 times faster than at zlib's default level, for a file within a few per
// cent of theirs (bench/capture/png_codecs.cpp). The clipboard no longer takes its files from
// here: the library's quick encoder (src/png) writes them in a third of the processor time, on
// every core, for a file of about the same size, and what is left of this path is the yardstick the
// benchmark and the tests hold that one to. The held desktop, read back within seconds, is stored
// uncompressed instead, written straight into the file, and a region's rows are read from it in
// place. The direct decoder is twice as fast as either library. Decoding takes the same direct path
// for non-interlaced 8-bit RGBA files, and for 8-bit RGB ones without a transparent colour, which
// is what the desktop portal's screenshot tools write (a 1080p one read in half libspng's time);
// every other kind of PNG goes to libspng. ISA-L's inflate was no reason for a second path: it
// read the quick encoder's 4K desktop in 37 ms of processor time against 52, but the held
// desktop in 10.5 against 8.8, a portal's screenshot in the same time, and the quick encoder's
// screen of text in 22 against 15.
#include "core/png.h"

#include <libdeflate.h>
#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/failure.h"
#include "core/png_chunks.h"

namespace nestrel {

using namespace png_chunks;

namespace {

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Filters one row of `bytes` bytes into out (filter type first); prev is null for the first row.
void filterRow(int type, const std::uint8_t* row, const std::uint8_t* prev, std::size_t bytes,
               std::size_t bpp, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(type);
  std::uint8_t* f = out + 1;
  switch (type) {
    case 0:
      std::memcpy(f, row, bytes);
      return;
    case 1:
      for (std::size_t i = 0; i < bpp; ++i) f[i] = row[i];
      for (std::size_t i = bpp; i < bytes; ++i)
        f[i] = static_cast<std::uint8_t>(row[i] - row[i - bpp]);
      return;
    case 2:
      if (!prev) {
        std::memcpy(f, row, bytes);
        return;
      }
      for (std::size_t i = 0; i < bytes; ++i) f[i] = static_cast<std::uint8_t>(row[i] - prev[i]);
      return;
    default:
      for (std::size_t i = 0; i < bytes; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = prev ? prev[i] : 0;
        const int c = prev && i >= bpp ? prev[i - bpp] : 0;
        f[i] = static_cast<std::uint8_t>(row[i] - paeth(a, b, c));
      }
      return;
  }
}

std::uint64_t cost(const std::uint8_t* filtered, std::size_t bytes) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < bytes; ++i)
    sum += static_cast<std::int8_t>(filtered[i]) < 0 ? 256 - filtered[i] : filtered[i];
  return sum;
}

void unfilterRow(std::uint8_t* row, const std::uint8_t* prev, std::size_t bytes, std::size_t bpp,
                 int type) {
  switch (type) {
    case 0:
      return;
    case 1:
      for (std::size_t i = bpp; i < bytes; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
      return;
    case 2:
      if (prev)
        for (std::size_t i = 0; i < bytes; ++i)
          row[i] = static_cast<std::uint8_t>(row[i] + prev[i]);
      return;
    case 3:
      for (std::size_t i = 0; i < bytes; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = prev ? prev[i] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + ((a + b) >> 1));
      }
      return;
    default:
      for (std::size_t i = 0; i < bytes; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = prev ? prev[i] : 0;
        const int c = prev && i >= bpp ? prev[i - bpp] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + paeth(a, b, c));
      }
      return;
  }
}

// Level 0 without filters, written straight into the file: one copy of the pixels, where the
// general path filters into a buffer, lets the compressor copy that and then trims the result.
std::string encodeStored(const RgbaImage& picture) {
  constexpr std::size_t BLOCK = 65535;  // the most a stored deflate block holds
  const std::size_t rowBytes = picture.rowBytes();
  const std::size_t raw = (rowBytes + 1) * picture.height;
  const std::size_t blocks = (raw + BLOCK - 1) / BLOCK;
  const std::size_t zlib = 2 + raw + 5 * blocks + 4;
  checkChunkLength(zlib);
  std::string out;
  out.reserve(8 + 25 + 8 + zlib + 4 + 12);
  appendSignatureAndHeader(out, picture);
  appendU32(out, static_cast<std::uint32_t>(zlib));
  const std::size_t typeAt = out.size();
  out.append("IDAT\x78\x01", 6);
  std::size_t left = raw, inBlock = 0;
  std::uint32_t adler = 1;
  const auto put = [&](const std::uint8_t* bytes, std::size_t count) {
    while (count) {
      if (inBlock == 0) {
        inBlock = std::min(left, BLOCK);
        const char head[5] = {static_cast<char>(inBlock == left), static_cast<char>(inBlock & 0xff),
                              static_cast<char>(inBlock >> 8), static_cast<char>(~inBlock & 0xff),
                              static_cast<char>((~inBlock >> 8) & 0xff)};
        out.append(head, 5);
      }
      const std::size_t take = std::min(count, inBlock);
      out.append(reinterpret_cast<const char*>(bytes), take);
      adler = libdeflate_adler32(adler, bytes, take);
      bytes += take;
      count -= take;
      inBlock -= take;
      left -= take;
    }
  };
  const std::uint8_t noFilter = 0;
  for (std::size_t y = 0; y < picture.height; ++y) {
    put(&noFilter, 1);
    put(picture.pixels.data() + y * rowBytes, rowBytes);
  }
  appendU32(out, adler);
  closeChunk(out, typeAt);
  appendChunk(out, "IEND", std::string());
  return out;
}

[[noreturn]] void refuse(const std::string& why) {
  throw CommandFailure("the picture is not a valid PNG file: " + why);
}

// The direct path: 8-bit RGBA without interlacing, every chunk's CRC checked.
// None where an RGB file names a transparent colour: libspng applies it.
std::optional<RgbaImage> decodeDirect(std::string_view file, const PngHeader& header) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  // A file of one image chunk, as every file of ours is, inflates straight from the file.
  std::vector<std::string_view> pieces;
  bool ended = false;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = readU32(bytes + at);
    if (length > file.size() - at - 12) refuse("a chunk runs past the end of the file");
    const unsigned char* type = bytes + at + 4;
    if (libdeflate_crc32(0, type, length + 4) != readU32(type + 4 + length)) {
      refuse("a chunk's checksum does not match");
    }
    if (std::memcmp(type, "IDAT", 4) == 0) {
      pieces.emplace_back(reinterpret_cast<const char*>(type + 4), length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
      break;
    } else if (std::memcmp(type, "tRNS", 4) == 0 && header.colourType == 2) {
      return std::nullopt;
    } else if (std::memcmp(type, "IHDR", 4) != 0 && std::memcmp(type, "PLTE", 4) != 0 &&
               (type[0] & 0x20) == 0) {
      refuse("an unknown critical chunk");
    }
    at += std::size_t{length} + 12;
  }
  if (!ended) refuse("the file ends before its last chunk");
  std::string joined;
  if (pieces.size() > 1) {
    for (const std::string_view piece : pieces) joined.append(piece);
  }
  const std::string_view compressed =
      pieces.size() == 1 ? pieces.front() : std::string_view(joined);
  const std::size_t channels = header.colourType == 2 ? 3 : 4;
  const std::size_t rowBytes = std::size_t{header.width} * channels;
  const std::size_t stride = rowBytes + 1;
  const std::size_t rgbaBytes = std::size_t{header.width} * 4 * header.height;
  std::vector<std::uint8_t> raw;
  // Room for the RGBA pixels from the start: RGB rows widen in place, without a second buffer.
  raw.reserve(std::max(stride * header.height, rgbaBytes));
  raw.resize(stride * header.height);
  std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(
      libdeflate_alloc_decompressor());
  if (!inflater) throw std::bad_alloc();
  std::size_t produced = 0;
  const libdeflate_result result = libdeflate_zlib_decompress(
      inflater.get(), compressed.data(), compressed.size(), raw.data(), raw.size(), &produced);
  if (result != LIBDEFLATE_SUCCESS || produced != raw.size()) {
    refuse("its image data does not inflate to the size its header gives");
  }
  std::string().swap(joined);
  RgbaImage image;
  image.width = header.width;
  image.height = header.height;
  // Unfilter in place, then close the one-byte gaps row by row.
  for (std::size_t y = 0; y < header.height; ++y) {
    std::uint8_t* row = raw.data() + y * stride;
    if (row[0] > 4) refuse("a row has an unknown filter");
    unfilterRow(row + 1, y ? row + 1 - stride : nullptr, rowBytes, channels, row[0]);
  }
  if (channels == 4) {
    for (std::size_t y = 0; y < header.height; ++y) {
      std::memmove(raw.data() + y * rowBytes, raw.data() + y * stride + 1, rowBytes);
    }
    raw.resize(rgbaBytes);
  } else {
    // From the last pixel back: each RGBA pixel lands at or after every RGB byte still unread.
    raw.resize(rgbaBytes);
    std::uint8_t* data = raw.data();
    for (std::size_t y = header.height; y-- > 0;) {
      const std::uint8_t* from = data + y * stride + 1;
      std::uint8_t* to = data + y * header.width * 4;
      for (std::size_t x = header.width; x-- > 0;) {
        const std::uint8_t r = from[x * 3], g = from[x * 3 + 1], b = from[x * 3 + 2];
        to[x * 4] = r;
        to[x * 4 + 1] = g;
        to[x * 4 + 2] = b;
        to[x * 4 + 3] = 255;
      }
    }
  }
  image.pixels = std::move(raw);
  return image;
}

struct SpngDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

RgbaImage decodeWithSpng(std::string_view file) {
  std::unique_ptr<spng_ctx, SpngDeleter> ctx(spng_ctx_new(0));
  if (!ctx) throw std::bad_alloc();
  spng_set_image_limits(ctx.get(), 1u << 24, 1u << 24);
  spng_set_chunk_limits(ctx.get(), 64u << 20, 256u << 20);
  spng_set_png_buffer(ctx.get(), file.data(), file.size());
  std::size_t size = 0;
  int failed = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
  spng_ihdr ihdr{};
  if (!failed) failed = spng_get_ihdr(ctx.get(), &ihdr);
  if (failed) refuse(spng_strerror(failed));
  if (std::uint64_t{ihdr.width} * ihdr.height > PNG_PIXEL_LIMIT) refuse("it is too large");
  RgbaImage image;
  image.width = ihdr.width;
  image.height = ihdr.height;
  image.pixels.resize(size);
  failed =
      spng_decode_image(ctx.get(), image.pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  if (failed) refuse(spng_strerror(failed));
  return image;
}

}  // namespace

std::optional<PngHeader> pngHeader(std::string_view file) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  if (file.size() < 33 || std::memcmp(bytes, SIGNATURE, 8) != 0 || readU32(bytes + 8) != 13 ||
      std::memcmp(bytes + 12, "IHDR", 4) != 0) {
    return std::nullopt;
  }
  return PngHeader{readU32(bytes + 16), readU32(bytes + 20), bytes[24], bytes[25], bytes[28]};
}

std::string encodePng(const RgbaImage& picture, PngSettings settings) {
  checkEncodable(picture);
  const std::size_t rowBytes = picture.rowBytes();
  if (settings.level == 0 && settings.filter == PngFilter::None) return encodeStored(picture);
  const std::size_t stride = rowBytes + 1;
  std::vector<std::uint8_t> filtered(stride * picture.height);
  std::vector<std::uint8_t> trial(settings.filter == PngFilter::PerRow ? stride * 3 : 0);
  for (std::size_t y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = picture.pixels.data() + y * rowBytes;
    const std::uint8_t* prev = y ? row - rowBytes : nullptr;
    std::uint8_t* out = filtered.data() + y * stride;
    switch (settings.filter) {
      case PngFilter::None:
        filterRow(0, row, prev, rowBytes, 4, out);
        break;
      case PngFilter::Sub:
        filterRow(1, row, prev, rowBytes, 4, out);
        break;
      case PngFilter::Up:
        filterRow(2, row, prev, rowBytes, 4, out);
        break;
      case PngFilter::Paeth:
        filterRow(4, row, prev, rowBytes, 4, out);
        break;
      case PngFilter::PerRow: {
        filterRow(0, row, prev, rowBytes, 4, out);
        std::uint64_t best = cost(out + 1, rowBytes);
        const int types[] = {1, 2, 4};
        for (int i = 0; i < 3; ++i) {
          filterRow(types[i], row, prev, rowBytes, 4, trial.data() + i * stride);
          const std::uint64_t c = cost(trial.data() + i * stride + 1, rowBytes);
          if (c < best) {
            best = c;
            std::memcpy(out, trial.data() + i * stride, stride);
          }
        }
        break;
      }
    }
  }
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> deflater(
      libdeflate_alloc_compressor(settings.level));
  if (!deflater) throw std::bad_alloc();
  std::string out;
  const std::size_t bound = libdeflate_zlib_compress_bound(deflater.get(), filtered.size());
  out.reserve(8 + 25 + 12 + bound + 12);
  appendSignatureAndHeader(out, picture);
  const std::size_t lengthAt = out.size();
  appendU32(out, 0);
  const std::size_t typeAt = out.size();
  out.append("IDAT", 4);
  const std::size_t dataAt = out.size();
  out.resize(dataAt + bound);
  const std::size_t written = libdeflate_zlib_compress(deflater.get(), filtered.data(),
                                                       filtered.size(), out.data() + dataAt, bound);
  if (written == 0) throw CommandFailure("the picture is too large for one PNG file");
  checkChunkLength(written);
  out.resize(dataAt + written);
  writeU32(out, lengthAt, static_cast<std::uint32_t>(written));
  closeChunk(out, typeAt);
  appendChunk(out, "IEND", std::string());
  out.shrink_to_fit();
  return out;
}

RgbaImage decodePng(std::string_view file) {
  const auto header = pngHeader(file);
  if (!header) refuse("it does not start with a PNG signature and header");
  if (header->width == 0 || header->height == 0) refuse("its header gives no pixels");
  if (std::uint64_t{header->width} * header->height > PNG_PIXEL_LIMIT) refuse("it is too large");
  if (header->bitDepth == 8 && (header->colourType == 6 || header->colourType == 2) &&
      header->interlace == 0) {
    if (auto image = decodeDirect(file, *header)) return std::move(*image);
  }
  return decodeWithSpng(file);
}

}  // namespace nestrel
