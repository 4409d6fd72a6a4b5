// PNG files written and read through ISA-L's igzip, at each of its levels and filters, on one
// thread or on every core in chunks of rows, for png_codecs to set beside nestrel's own codec.
#pragma once

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/failure.h"
#include "core/image.h"
#include "core/png.h"
#include "core/png_chunks.h"

namespace nestrel::bench {

// Level 0 to 3; filter 0 (none), 1 (Sub) or 2 (Up); rows cut into chunks of about 1 MB spread
// over `threads` threads, each chunk its own run of blocks ending on a byte boundary.
inline std::string isalPng(const RgbaImage& picture, int level, int filter, unsigned threads) {
  using namespace png_chunks;
  // The extra byte in the stride holds the filter type that PNG puts before every row.
  const std::size_t rowBytes = picture.rowBytes(), stride = rowBytes + 1;
  // At 3840 pixels wide a stride is 15361 bytes, so a chunk takes 68 rows; 2160 rows make 32
  // chunks, the last of 52 rows. A row longer than 1 MB still gets a chunk to itself.
  const std::uint32_t rowsPerChunk =
      static_cast<std::uint32_t>(std::clamp<std::size_t>((1 << 20) / stride, 1, picture.height));
  const std::size_t chunks = (picture.height + rowsPerChunk - 1) / rowsPerChunk;
  std::vector<std::string> pieces(chunks);
  std::vector<std::uint32_t> adlers(chunks);
  // Workers claim chunk numbers from this counter. Each number goes to one worker, which alone
  // writes that slot of pieces and adlers, so no lock is needed.
  std::atomic<std::size_t> next{0};
  const std::size_t levelBytes[] = {ISAL_DEF_LVL0_DEFAULT, ISAL_DEF_LVL1_DEFAULT,
                                    ISAL_DEF_LVL2_DEFAULT, ISAL_DEF_LVL3_DEFAULT};
  const auto work = [&] {
    std::vector<std::uint8_t> filtered(stride * rowsPerChunk);
    std::vector<std::uint8_t> levelBuffer(levelBytes[level]);
    for (std::size_t c; (c = next++) < chunks;) {
      const std::uint32_t begin = static_cast<std::uint32_t>(c * rowsPerChunk);
      const std::uint32_t end = std::min<std::uint32_t>(begin + rowsPerChunk, picture.height);
      for (std::uint32_t y = begin; y < end; ++y) {
        const std::uint8_t* row = picture.pixels.data() + std::size_t{y} * rowBytes;
        std::uint8_t* out = filtered.data() + (y - begin) * stride;
        out[0] = static_cast<std::uint8_t>(filter);
        // Row 0 has nothing above it, which Up counts as zeros, so its bytes stay as they are.
        if (filter == 0 || (filter == 2 && y == 0)) {
          std::memcpy(out + 1, row, rowBytes);
        } else if (filter == 1) {
          // The first pixel has no left neighbour. Later differences wrap modulo 256: 10 after 250
          // is stored as 16.
          std::memcpy(out + 1, row, 4);
          for (std::size_t i = 4; i < rowBytes; ++i) out[1 + i] = row[i] - row[i - 4];
        } else {
          // The row above is read from the picture, not from the filtered buffer, so a chunk's
          // first row does not depend on another worker's progress.
          for (std::size_t i = 0; i < rowBytes; ++i) out[1 + i] = row[i] - row[i - rowBytes];
        }
      }
      const std::size_t size = (end - begin) * stride;
      adlers[c] = libdeflate_adler32(1, filtered.data(), size);
      std::string& piece = pieces[c];
      // Data that does not compress can come out slightly larger than it went in, hence the spare
      // room; the string is cut to the bytes written afterwards.
      piece.resize(size + size / 16 + 1024);
      isal_zstream stream;
      isal_deflate_stateless_init(&stream);
      stream.level = static_cast<std::uint32_t>(level);
      stream.level_buf = levelBuffer.empty() ? nullptr : levelBuffer.data();
      stream.level_buf_size = static_cast<std::uint32_t>(levelBuffer.size());
      stream.next_in = filtered.data();
      stream.avail_in = static_cast<std::uint32_t>(size);
      stream.next_out = reinterpret_cast<std::uint8_t*>(piece.data());
      stream.avail_out = static_cast<std::uint32_t>(piece.size());
      stream.end_of_stream = c + 1 == chunks;
      // A full flush ends on a whole byte and lets no later match reach back past it, so chunks
      // compressed apart can be joined. Only the last one carries the final-block mark.
      stream.flush = c + 1 == chunks ? NO_FLUSH : FULL_FLUSH;
      if (isal_deflate_stateless(&stream) != COMP_OK) throw CommandFailure("igzip failed");
      piece.resize(stream.total_out);
    }
  };
  std::vector<std::thread> helpers;
  // Counting starts at 1 because the calling thread works too.
  for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (auto& helper : helpers) helper.join();

  std::string out;
  appendSignatureAndHeader(out, picture);
  const std::size_t lengthAt = out.size();
  // Holds the place of the chunk length, which is known only once all pieces are in.
  appendU32(out, 0);
  const std::size_t typeAt = out.size();
  out.append("IDAT\x78\x01", 6);
  // 1 is the Adler-32 of no data, so joining the first piece yields that piece's own sum.
  std::uint32_t adler = 1;
  for (std::size_t c = 0; c < chunks; ++c) {
    out.append(pieces[c]);
    const std::size_t length =
        (std::min<std::size_t>((c + 1) * rowsPerChunk, picture.height) - c * rowsPerChunk) * stride;
    // Adler-32 of two pieces joined, from theirs and the second's length.
    constexpr std::uint64_t BASE = 65521;
    const std::uint64_t a1 = adler & 0xffff, b1 = adler >> 16;
    const std::uint64_t a2 = adlers[c] & 0xffff, b2 = adlers[c] >> 16;
    // Both sums began at 1, so one is taken off; adding BASE - 1 does this without going below
    // zero. Single bytes 1 and 2 have a = 2 and 3, b = 2 and 3; joined, a = 2 + 3 - 1 = 4 and b =
    // 2 + 3 + 1 * (2 - 1) = 6, as for both bytes in one run.
    const std::uint64_t a = (a1 + a2 + BASE - 1) % BASE;
    const std::uint64_t b = (b1 + b2 + (length % BASE) * ((a1 + BASE - 1) % BASE)) % BASE;
    adler = static_cast<std::uint32_t>(b << 16 | a);
  }
  appendU32(out, adler);
  // The length leaves out the four type bytes and is taken while the data is still the last thing
  // in the file.
  writeU32(out, lengthAt, static_cast<std::uint32_t>(out.size() - typeAt - 4));
  closeChunk(out, typeAt);
  appendChunk(out, "IEND", std::string());
  return out;
}

// The image data of a PNG file of one or more IDAT chunks, joined: what an inflater is given.
inline std::string imageData(const std::string& file) {
  using namespace png_chunks;
  std::string joined;
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  // Skips the 8-byte signature, then steps by the data length plus 12 for the length, type and CRC
  // fields. The CRC is not checked.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = readU32(bytes + at);
    if (std::memcmp(bytes + at + 4, "IDAT", 4) == 0) joined.append(file, at + 8, length);
    at += std::size_t{length} + 12;
  }
  return joined;
}

// The caller sizes out for the whole inflated image beforehand; it is not grown here.
inline std::size_t libdeflateInflate(const std::string& data, std::vector<std::uint8_t>& out) {
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  std::size_t produced = 0;
  libdeflate_zlib_decompress(inflater, data.data(), data.size(), out.data(), out.size(), &produced);
  libdeflate_free_decompressor(inflater);
  return produced;
}

// Returns 0 on failure, which the caller detects by comparing the result with the size of out.
inline std::size_t isalInflate(const std::string& data, std::vector<std::uint8_t>& out) {
  inflate_state state;
  isal_inflate_init(&state);
  // The joined data has a zlib header and an Adler-32 trailer around the deflate blocks, so the
  // inflater must be told to expect them.
  state.crc_flag = ISAL_ZLIB;
  state.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(data.data()));
  state.avail_in = static_cast<std::uint32_t>(data.size());
  state.next_out = out.data();
  state.avail_out = static_cast<std::uint32_t>(out.size());
  if (isal_inflate_stateless(&state) != ISAL_DECOMP_OK) return 0;
  return state.total_out;
}

}  // namespace nestrel::bench
