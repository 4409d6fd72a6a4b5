// The quick PNG encoder, for the desktop's clipboard and the page's exports. A chosen region
// (1920x1080 on the bench's desktop) took 53 ms in libdeflate at level 1, twice that with the other
// core busy, while the clipboard waited for it; this writes it in 15 to 19 ms of processor time, 8
// to 11 ms of wall time on two cores, for a file of 1.21 MB where libdeflate's was 1.45 MB (the 4K
// desktop: 88 to 110 ms, 47 to 58 ms wall, 11.1 MB against 387 ms and 12.5 MB;
// bench/capture/png_codecs.cpp). Text set from the same glyphs over and over comes out 3 per cent
// larger than libdeflate's; a browser's 4K screen of interface text 16 per cent larger (1.96 MB
// against 1.69).
//
// ISA-L's igzip, built for speed, lost to this: at level 1 on Up-filtered rows, chunked the same
// way, the 4K desktop took 259 ms of wall time against 125 (98 ms of processor time against 48),
// the 1080p cut 37 against 23, the screen of text 100 against 76, for files 8 per cent larger on
// the desktop and 5 per cent smaller on text. Without a filter it wrote the text in 56 ms and
// 1.66 MB, but the desktop in 208 ms and 36 per cent larger than libdeflate's; its levels 0, 2
// and 3 were slower or larger still (medians of five runs of png_codecs --clipboard on a busy
// machine, load average 8 to 11).
//
// Rows are filtered with Up: on the bench's desktop it left a smaller file than Sub or Paeth, and
// it costs least. Deflate is then written by hand, without a general search for matches: runs of
// one byte or one pixel, found 32 bytes at a time; copies of pixels seen before, found through a
// table of where each 8 bytes were last seen, probed at every pixel until the probes keep missing
// (as in a photograph) and thin out; literals for the rest. Blocks of about 256 KB of rows each get
// Huffman codes fitted to their own content, or are stored where that is smaller. Rows are cut
// into chunks of about 1 MB that whichever core is free takes next; each chunk ends on a byte
// boundary with an empty stored block, so that the pieces simply follow one another, and their
// Adler-32 checksums are joined.
#include "png/quick_png.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "png/checksums.h"
#include "png/chunks.h"

namespace nestrel {

using namespace png_chunks;

namespace {

// The rows handed in, top first, 4 bytes a pixel.
struct Picture {
  const std::uint8_t* pixels;
  std::uint32_t width, height;
  std::size_t rowBytes() const { return std::size_t{width} * 4; }
};

static_assert(std::endian::native == std::endian::little,
              "the bit writer stores its 64-bit buffer as bytes in stream order");

// Blocks small enough to stay in a core's cache while they are scanned and written; each has
// Huffman codes of its own, fitted to what it holds.
constexpr std::size_t BLOCK_INPUT = 1 << 18;
// The share of work a thread takes at a time: small enough that threads finish together, large
// enough that starting one pays.
constexpr std::size_t CHUNK_INPUT = 1 << 20;
constexpr int LITLEN_SYMBOLS = 286, DIST_SYMBOLS = 30, CODELEN_SYMBOLS = 19;
constexpr int END_OF_BLOCK = 256;
constexpr int LITLEN_LIMIT = 14, DIST_LIMIT = 15, CODELEN_LIMIT = 7;
constexpr std::size_t STORED_MAX = 65535;
constexpr std::size_t MIN_RUN = 4, MAX_MATCH = 258, WINDOW = 32768;
constexpr std::size_t MAX_STEP = 64;
constexpr int HASH_BITS = 14;

struct LengthSymbol {
  std::uint16_t symbol;
  std::uint8_t extraBits, extra;
};

constexpr std::array<LengthSymbol, MAX_MATCH + 1> makeLengthSymbols() {
  std::array<LengthSymbol, MAX_MATCH + 1> table{};
  for (int i = 0; i < 28; ++i) {
    const int extraBits = i < 8 ? 0 : (i - 4) / 4;
    const int base = i < 8 ? 3 + i : ((4 + (i & 3)) << extraBits) + 3;
    // 258 has a symbol of its own, though 284's extra bits could reach it.
    for (int length = base; length < base + (1 << extraBits) && length < 258; ++length) {
      table[length] = {static_cast<std::uint16_t>(257 + i), static_cast<std::uint8_t>(extraBits),
                       static_cast<std::uint8_t>(length - base)};
    }
  }
  table[258] = {285, 0, 0};
  return table;
}
constexpr auto LENGTH_SYMBOLS = makeLengthSymbols();

struct DistanceCode {
  std::uint8_t symbol, extraBits;
  std::uint16_t extra;
};

DistanceCode distanceCode(std::size_t distance) {
  if (distance <= 4) return {static_cast<std::uint8_t>(distance - 1), 0, 0};
  const auto beyond = static_cast<std::uint32_t>(distance - 1);
  const int top = std::bit_width(beyond) - 1, extraBits = top - 1;
  return {static_cast<std::uint8_t>(2 * top + ((beyond >> extraBits) & 1)),
          static_cast<std::uint8_t>(extraBits),
          static_cast<std::uint16_t>(beyond & ((1u << extraBits) - 1))};
}

// Splits a match into lengths deflate can say, none shorter than 3: a piece before a short rest
// leaves some of its bytes to it.
template <typename Emit>
void forEachMatch(std::size_t length, Emit emit) {
  while (length) {
    std::size_t take = std::min(length, MAX_MATCH);
    if (length > MAX_MATCH && length - MAX_MATCH < 3) take = length - 3;
    emit(take);
    length -= take;
  }
}

// Code lengths of at most `limit` bits that minimise the coded size (package-merge); symbols that
// never occur get none. Needs at least two symbols that occur.
void codeLengths(const std::uint32_t* freq, int count, int limit, std::uint8_t* lengths) {
  std::fill(lengths, lengths + count, 0);
  std::array<int, LITLEN_SYMBOLS> order;
  int used = 0;
  for (int s = 0; s < count; ++s) {
    if (freq[s]) order[used++] = s;
  }
  std::stable_sort(order.begin(), order.begin() + used,
                   [&](int a, int b) { return freq[a] < freq[b]; });
  // Each level's list merges the leaves with the pairs of the level below. Only whether an item
  // is a leaf is kept: the leaves chosen at a level are always its lightest ones.
  constexpr int MAX_ITEMS = 2 * LITLEN_SYMBOLS;
  std::array<std::array<bool, MAX_ITEMS>, 15> isLeaf;
  std::array<std::uint64_t, MAX_ITEMS> below, merged;
  int belowSize = used;
  for (int i = 0; i < used; ++i) {
    below[i] = freq[order[i]];
    isLeaf[0][i] = true;
  }
  for (int level = 1; level < limit; ++level) {
    const int pairs = belowSize / 2;
    int leaf = 0, pair = 0, size = 0;
    while (leaf < used || pair < pairs) {
      const std::uint64_t pairWeight = pair < pairs ? below[2 * pair] + below[2 * pair + 1] : 0;
      const bool takeLeaf = pair == pairs || (leaf < used && freq[order[leaf]] <= pairWeight);
      if (takeLeaf) {
        merged[size] = freq[order[leaf++]];
      } else {
        merged[size] = pairWeight;
        ++pair;
      }
      isLeaf[level][size++] = takeLeaf;
    }
    std::copy(merged.begin(), merged.begin() + size, below.begin());
    belowSize = size;
  }
  int take = 2 * used - 2;
  for (int level = limit - 1; level >= 0; --level) {
    const auto leaves = std::count(isLeaf[level].begin(), isLeaf[level].begin() + take, true);
    for (int i = 0; i < leaves; ++i) ++lengths[order[i]];
    take = 2 * (take - static_cast<int>(leaves));
  }
}

// Canonical codes for the lengths, bit-reversed: deflate sends a Huffman code from its top bit
// into a stream that is otherwise filled from the bottom.
void canonicalCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes) {
  int perLength[16] = {};
  for (int s = 0; s < count; ++s) ++perLength[lengths[s]];
  perLength[0] = 0;
  int next[16] = {};
  for (int bits = 1, code = 0; bits < 16; ++bits) {
    code = (code + perLength[bits - 1]) << 1;
    next[bits] = code;
  }
  for (int s = 0; s < count; ++s) {
    const int length = lengths[s];
    if (!length) continue;
    const int value = next[length]++;
    int reversed = 0;
    for (int b = 0; b < length; ++b) reversed |= ((value >> b) & 1) << (length - 1 - b);
    codes[s] = static_cast<std::uint16_t>(reversed);
  }
}

template <int N>
struct Alphabet {
  std::array<std::uint32_t, N> freq{};
  std::array<std::uint8_t, N> lengths{};
  std::array<std::uint16_t, N> codes{};

  void build(int limit) {
    // Decoders want complete codes, which one symbol alone cannot have: it gets a partner.
    int used = 0;
    for (const std::uint32_t f : freq) used += f != 0;
    for (int s = 0; used < 2; ++s) {
      if (!freq[s]) {
        freq[s] = 1;
        ++used;
      }
    }
    codeLengths(freq.data(), N, limit, lengths.data());
    canonicalCodes(lengths.data(), N, codes.data());
  }
  std::uint64_t bits() const {
    std::uint64_t sum = 0;
    for (int s = 0; s < N; ++s) sum += std::uint64_t{freq[s]} * lengths[s];
    return sum;
  }
};

// Bytes said as a copy of those `distance` before: a run of one byte (1) or of one pixel (4), or
// a stretch seen earlier in the block.
struct Match {
  std::uint32_t at, length, distance;
};

// What a thread needs for one block after another.
struct Workspace {
  std::vector<std::uint8_t> filtered;
  std::vector<Match> matches;
  std::vector<std::uint32_t> recent = std::vector<std::uint32_t>(std::size_t{1} << HASH_BITS);
  // Several tables, so that a value met every few bytes (a flat alpha channel's) does not wait on
  // its own count.
  std::array<std::array<std::uint32_t, 256>, 8> counts;

  void countLiterals(const std::uint8_t* data, std::size_t from, std::size_t to) {
    std::size_t i = from;
    for (; i + 8 <= to; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, data + i, 8);
      for (int k = 0; k < 8; ++k) ++counts[k][(word >> (8 * k)) & 0xff];
    }
    for (; i < to; ++i) ++counts[0][data[i]];
  }
};

// Bit k: the byte at k repeats the one `distance` before it, for 32 bytes.
std::uint32_t repeats(const std::uint8_t* at, std::size_t distance) {
#if defined(__SSE2__)
  const auto half = [&](std::size_t offset) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset)),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset - distance)))));
  };
  return half(0) | half(16) << 16;
#else
  std::uint32_t same = 0;
  for (int part = 0; part < 4; ++part) {
    std::uint64_t here, before;
    std::memcpy(&here, at + 8 * part, 8);
    std::memcpy(&before, at + 8 * part - distance, 8);
    const std::uint64_t differ = here ^ before, low = 0x7f7f7f7f7f7f7f7fu;
    // The top bit of each byte that is zero in `differ`, then those 8 bits side by side.
    const std::uint64_t zero = ~(((differ & low) + low) | differ) & ~low;
    same |= static_cast<std::uint32_t>(((zero >> 7) * 0x0102040810204080u) >> 56) << (8 * part);
  }
  return same;
#endif
}

std::size_t runEnd(const std::uint8_t* data, std::size_t size, std::size_t from,
                   std::size_t distance) {
  std::size_t end = from;
  for (; end + 32 <= size; end += 32) {
    const std::uint32_t same = repeats(data + end, distance);
    if (same != 0xffffffffu) return end + std::countr_one(same);
  }
  while (end < size && data[end] == data[end - distance]) ++end;
  return end;
}

struct Found {
  std::size_t at, distance;
};

// The next place from i where a byte or a pixel repeats at least MIN_RUN times, the byte
// preferred; `size` when there is none.
Found nextRun(const std::uint8_t* data, std::size_t size, std::size_t i) {
  // Only starts whose MIN_RUN bytes are all among the 32 compared count.
  constexpr std::size_t VIEW = 32 - MIN_RUN + 1;
  const auto starts = [](std::uint32_t same) {
    for (std::size_t k = 1; k < MIN_RUN; ++k) same &= same >> 1;
    return same & ((1u << VIEW) - 1);
  };
  for (; i + 32 <= size; i += VIEW) {
    const std::uint32_t bytes = starts(repeats(data + i, 1));
    const std::uint32_t pixels = starts(repeats(data + i, 4));
    if (bytes | pixels) {
      const int byteAt = bytes ? std::countr_zero(bytes) : 32;
      const int pixelAt = pixels ? std::countr_zero(pixels) : 32;
      return byteAt <= pixelAt ? Found{i + byteAt, 1} : Found{i + pixelAt, 4};
    }
  }
  for (; i + MIN_RUN <= size; ++i) {
    bool bytes = true, pixels = true;
    for (std::size_t k = 0; k < MIN_RUN; ++k) {
      bytes = bytes && data[i + k] == data[i - 1];
      pixels = pixels && data[i + k] == data[i + k - 4];
    }
    if (bytes || pixels) return {i, bytes ? 1u : 4u};
  }
  return {size, 0};
}

// Finds the runs and copies of a block into work.matches and counts every symbol into the
// alphabets. The first bytes are literals: nothing refers to bytes before a block.
void scanBlock(const std::uint8_t* data, std::size_t size, std::size_t stride, Workspace& work,
               Alphabet<LITLEN_SYMBOLS>& litLen, Alphabet<DIST_SYMBOLS>& dist) {
  work.matches.clear();
  for (auto& table : work.counts) table.fill(0);
  // Forgotten block by block, though a stale place is checked like any other: the file stays the
  // same whichever thread wrote which chunks before.
  std::fill(work.recent.begin(), work.recent.end(), 0);
  std::size_t literalFrom = 0;
  const auto add = [&](std::size_t at, std::size_t end, std::size_t distance) {
    work.countLiterals(data, literalFrom, at);
    work.matches.push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(end - at),
                            static_cast<std::uint32_t>(distance)});
    const std::uint8_t distanceSymbol = distanceCode(distance).symbol;
    forEachMatch(end - at, [&](std::size_t length) {
      ++litLen.freq[LENGTH_SYMBOLS[length].symbol];
      ++dist.freq[distanceSymbol];
    });
    literalFrom = end;
    return end;
  };
  // Probes start at pixels: copies of pixels from rows before are then found like those in the
  // same row, though each row's filter byte moves the pixels one byte on.
  std::size_t rowStart = 0;
  const auto pixelFrom = [&](std::size_t p) {
    if (p < rowStart || p >= rowStart + stride) rowStart = p - p % stride;
    return rowStart + ((p - rowStart + 2) & ~std::size_t{3}) + 1;
  };
  // Where the 8 bytes at pixels of [from, to) were seen last, when that is a copy of them: returns
  // where the first copy found ends, or `to`. Where nothing repeats (a photograph, noise) the
  // probes thin out the longer they miss, to one in MAX_STEP bytes; a copy found brings them back.
  std::size_t misses = 0;
  const auto findCopy = [&](std::size_t from, const Found& run) {
    for (std::size_t p = pixelFrom(from); p < run.at && p + 8 <= size;
         p = pixelFrom(p + std::min(4 * (1 + (misses++ >> 4)), MAX_STEP))) {
      std::uint64_t word;
      std::memcpy(&word, data + p, 8);
      std::uint32_t& slot = work.recent[(word * 0x9e3779b97f4a7c15u) >> (64 - HASH_BITS)];
      const std::size_t earlier = slot;
      slot = static_cast<std::uint32_t>(p);
      if (earlier >= p || p - earlier > WINDOW || std::memcmp(data + earlier, data + p, 8) != 0) {
        continue;
      }
      misses = 0;
      const std::size_t distance = p - earlier;
      std::size_t at = p;
      while (at > literalFrom && at > distance && data[at - 1] == data[at - 1 - distance]) --at;
      std::size_t end = runEnd(data, size, p + 8, distance);
      // A long run costs a few bits a piece said as a run, but as a copy from far back each piece
      // also carries the distance's extra bits: a copy stops where one starts.
      if (end > run.at && runEnd(data, size, run.at, run.distance) - run.at >= MAX_MATCH) {
        if (run.at < at + 3) return run.at;
        end = run.at;
      }
      return add(at, end, distance);
    }
    return run.at;
  };
  Found run{0, 0};
  for (std::size_t i = 4; i < size;) {
    // A run found before stands unless a copy has covered its start.
    if (run.at < i) run = nextRun(data, size, i);
    i = findCopy(i, run);
    if (i != run.at || i == size) continue;
    std::size_t end = runEnd(data, size, run.at, run.distance), distance = run.distance;
    if (distance == 1) {
      const std::size_t pixels = runEnd(data, size, run.at, 4);
      if (pixels > end) {
        end = pixels;
        distance = 4;
      }
    }
    i = add(run.at, end, distance);
  }
  work.countLiterals(data, literalFrom, size);
  for (int s = 0; s < 256; ++s) {
    litLen.freq[s] = 0;
    for (const auto& table : work.counts) litLen.freq[s] += table[s];
  }
  litLen.freq[END_OF_BLOCK] = 1;
}

// The code lengths of a block's two alphabets as deflate sends them: one sequence, run-length
// coded with an alphabet of its own.
struct BlockHeader {
  static constexpr std::uint8_t ORDER[CODELEN_SYMBOLS] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};
  static constexpr std::uint8_t REPEAT_BITS[3] = {2, 3, 7};
  struct Item {
    std::uint8_t symbol, extra;
  };
  int hlit = LITLEN_SYMBOLS, hdist = DIST_SYMBOLS, hclen = CODELEN_SYMBOLS;
  std::array<Item, LITLEN_SYMBOLS + DIST_SYMBOLS> items;
  int itemCount = 0;
  Alphabet<CODELEN_SYMBOLS> codeLen;

  BlockHeader(const Alphabet<LITLEN_SYMBOLS>& litLen, const Alphabet<DIST_SYMBOLS>& dist) {
    while (hlit > 257 && !litLen.lengths[hlit - 1]) --hlit;
    while (hdist > 1 && !dist.lengths[hdist - 1]) --hdist;
    std::array<std::uint8_t, LITLEN_SYMBOLS + DIST_SYMBOLS> all;
    std::copy(litLen.lengths.begin(), litLen.lengths.begin() + hlit, all.begin());
    std::copy(dist.lengths.begin(), dist.lengths.begin() + hdist, all.begin() + hlit);
    const int total = hlit + hdist;
    for (int k = 0; k < total;) {
      const std::uint8_t value = all[k];
      int repeat = 1;
      while (k + repeat < total && all[k + repeat] == value) ++repeat;
      k += repeat;
      if (value == 0) {
        for (; repeat >= 11; repeat -= std::min(repeat, 138)) {
          items[itemCount++] = {18, static_cast<std::uint8_t>(std::min(repeat, 138) - 11)};
        }
        if (repeat >= 3) {
          items[itemCount++] = {17, static_cast<std::uint8_t>(repeat - 3)};
          repeat = 0;
        }
      } else {
        items[itemCount++] = {value, 0};
        for (--repeat; repeat >= 3; repeat -= std::min(repeat, 6)) {
          items[itemCount++] = {16, static_cast<std::uint8_t>(std::min(repeat, 6) - 3)};
        }
      }
      for (; repeat > 0; --repeat) items[itemCount++] = {value, 0};
    }
    for (int k = 0; k < itemCount; ++k) ++codeLen.freq[items[k].symbol];
    codeLen.build(CODELEN_LIMIT);
    while (hclen > 4 && !codeLen.lengths[ORDER[hclen - 1]]) --hclen;
  }

  std::uint64_t bits() const {
    std::uint64_t sum = 3 + 5 + 5 + 4 + 3 * hclen + codeLen.bits();
    for (int k = 0; k < itemCount; ++k) {
      if (items[k].symbol >= 16) sum += REPEAT_BITS[items[k].symbol - 16];
    }
    return sum;
  }
};

// Writes deflate blocks to the end of a string, growing it block by block by what each needs.
class BlockWriter {
 public:
  explicit BlockWriter(std::string& out) : out_(out), at_(out.size()) {}

  // Rows of `stride` bytes.
  void block(const std::uint8_t* data, std::size_t size, std::size_t stride, bool last,
             Workspace& work);
  // An empty stored block: the chunk ends on a byte boundary, so the next one can follow it.
  void syncFlush() {
    room(8);
    put(0, 3);
    alignToByte();
    copy("\x00\x00\xff\xff", 4);
  }
  void finish() {
    room(0);
    alignToByte();
    out_.resize(at_);
  }

 private:
  void room(std::size_t bytes) {
    // A flush stores 8 bytes wherever the stream stands.
    if (out_.size() < at_ + bytes + 16) out_.resize(at_ + bytes + 16);
    cursor_ = reinterpret_cast<std::uint8_t*>(out_.data()) + at_;
  }
  void put(std::uint64_t value, unsigned count) {
    bits_ |= value << count_;
    count_ += count;
  }
  // Stores the whole bytes of the bit buffer; at most 7 bits stay behind.
  void flush() {
    std::memcpy(cursor_, &bits_, 8);
    cursor_ += count_ >> 3;
    bits_ = count_ >= 64 ? 0 : bits_ >> (count_ & ~7u);
    count_ &= 7;
    at_ = cursor_ - reinterpret_cast<std::uint8_t*>(out_.data());
  }
  void alignToByte() {
    count_ = (count_ + 7) & ~7u;
    flush();
  }
  void copy(const void* bytes, std::size_t size) {
    std::memcpy(cursor_, bytes, size);
    cursor_ += size;
    at_ += size;
  }
  void stored(const std::uint8_t* data, std::size_t size, bool last);
  void literals(const std::uint8_t* data, std::size_t size, const std::uint32_t* table);

  std::string& out_;
  std::size_t at_;
  std::uint8_t* cursor_ = nullptr;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0;
};

void BlockWriter::stored(const std::uint8_t* data, std::size_t size, bool last) {
  room(size + 5 * (size / STORED_MAX + 1));
  do {
    const std::size_t take = std::min(size, STORED_MAX);
    put(last && take == size, 3);
    alignToByte();
    const std::uint8_t head[4] = {
        static_cast<std::uint8_t>(take), static_cast<std::uint8_t>(take >> 8),
        static_cast<std::uint8_t>(~take), static_cast<std::uint8_t>(~take >> 8)};
    copy(head, 4);
    copy(data, take);
    data += take;
    size -= take;
  } while (size);
}

void BlockWriter::literals(const std::uint8_t* data, std::size_t size, const std::uint32_t* table) {
  std::uint64_t bits = bits_;
  unsigned count = count_;
  std::uint8_t* cursor = cursor_;
  const auto put = [&](std::uint32_t entry) {
    bits |= std::uint64_t{entry & 0xffff} << count;
    count += entry >> 16;
  };
  const auto flush = [&] {
    std::memcpy(cursor, &bits, 8);
    cursor += count >> 3;
    bits >>= count & ~7u;
    count &= 7;
  };
  // Four codes of at most 14 bits and the 7 a flush leaves fit the 64.
  std::size_t i = 0;
  for (; i + 4 <= size; i += 4) {
    std::uint32_t word;
    std::memcpy(&word, data + i, 4);
    put(table[word & 0xff]);
    put(table[(word >> 8) & 0xff]);
    put(table[(word >> 16) & 0xff]);
    put(table[word >> 24]);
    flush();
  }
  for (; i < size; ++i) put(table[data[i]]);
  flush();
  bits_ = bits;
  count_ = count;
  cursor_ = cursor;
}

void BlockWriter::block(const std::uint8_t* data, std::size_t size, std::size_t stride, bool last,
                        Workspace& work) {
  Alphabet<LITLEN_SYMBOLS> litLen;
  Alphabet<DIST_SYMBOLS> dist;
  scanBlock(data, size, stride, work, litLen, dist);
  std::uint64_t extraBits = 0;
  for (const Match& match : work.matches) {
    const unsigned distanceBits = distanceCode(match.distance).extraBits;
    forEachMatch(match.length, [&](std::size_t length) {
      extraBits += LENGTH_SYMBOLS[length].extraBits + distanceBits;
    });
  }
  litLen.build(LITLEN_LIMIT);
  dist.build(DIST_LIMIT);
  const BlockHeader header(litLen, dist);
  const std::uint64_t huffmanBits = header.bits() + litLen.bits() + dist.bits() + extraBits;
  if (huffmanBits >= 8 * (size + 5 * (size / STORED_MAX + 1))) {
    stored(data, size, last);
    return;
  }

  room(huffmanBits / 8 + 1);
  put(last ? 5 : 4, 3);
  put(header.hlit - 257, 5);
  put(header.hdist - 1, 5);
  put(header.hclen - 4, 4);
  flush();
  for (int k = 0; k < header.hclen; ++k) {
    put(header.codeLen.lengths[BlockHeader::ORDER[k]], 3);
    if (k % 8 == 7) flush();
  }
  flush();
  for (int k = 0; k < header.itemCount; ++k) {
    const BlockHeader::Item item = header.items[k];
    put(header.codeLen.codes[item.symbol], header.codeLen.lengths[item.symbol]);
    if (item.symbol >= 16) put(item.extra, BlockHeader::REPEAT_BITS[item.symbol - 16]);
    flush();
  }
  std::array<std::uint32_t, 256> table;
  for (int s = 0; s < 256; ++s) {
    table[s] = litLen.codes[s] | std::uint32_t{litLen.lengths[s]} << 16;
  }
  std::size_t from = 0;
  for (const Match& match : work.matches) {
    literals(data + from, match.at - from, table.data());
    const DistanceCode distance = distanceCode(match.distance);
    forEachMatch(match.length, [&](std::size_t length) {
      const LengthSymbol symbol = LENGTH_SYMBOLS[length];
      put(litLen.codes[symbol.symbol], litLen.lengths[symbol.symbol]);
      put(symbol.extra, symbol.extraBits);
      put(dist.codes[distance.symbol], dist.lengths[distance.symbol]);
      put(distance.extra, distance.extraBits);
      flush();
    });
    from = match.at + match.length;
  }
  literals(data + from, size - from, table.data());
  put(litLen.codes[END_OF_BLOCK], litLen.lengths[END_OF_BLOCK]);
  flush();
}

// Rows [begin, end) filtered with Up and written as deflate blocks to the end of out, the
// picture's last rows ending the stream and others a byte boundary. Returns the Adler-32 of the
// filtered rows.
std::uint32_t encodeRows(const Picture& picture, std::uint32_t begin, std::uint32_t end,
                         std::string& out, Workspace& work) {
  const std::size_t rowBytes = picture.rowBytes(), stride = rowBytes + 1;
  const std::uint32_t rowsPerBlock =
      static_cast<std::uint32_t>(std::clamp<std::size_t>(BLOCK_INPUT / stride, 1, end - begin));
  work.filtered.resize(stride * rowsPerBlock);
  BlockWriter writer(out);
  std::uint32_t adler = 1;
  for (std::uint32_t y = begin; y < end; y += rowsPerBlock) {
    const std::uint32_t rows = std::min(rowsPerBlock, end - y);
    for (std::uint32_t r = 0; r < rows; ++r) {
      const std::uint8_t* row = picture.pixels + std::size_t{y + r} * rowBytes;
      std::uint8_t* filtered = work.filtered.data() + r * stride;
      filtered[0] = 2;
      if (y + r == 0) {
        std::memcpy(filtered + 1, row, rowBytes);
        continue;
      }
      const std::uint8_t* above = row - rowBytes;
      for (std::size_t i = 0; i < rowBytes; ++i) {
        filtered[1 + i] = static_cast<std::uint8_t>(row[i] - above[i]);
      }
    }
    const std::size_t size = rows * stride;
    adler = adler32(adler, work.filtered.data(), size);
    writer.block(work.filtered.data(), size, stride, y + rows == picture.height, work);
  }
  if (end != picture.height) writer.syncFlush();
  writer.finish();
  return adler;
}

// The Adler-32 of two pieces of data from theirs and the second's length.
std::uint32_t adlerJoin(std::uint32_t first, std::uint32_t second, std::size_t secondLength) {
  constexpr std::uint64_t BASE = 65521;
  const std::uint64_t a1 = first & 0xffff, b1 = first >> 16;
  const std::uint64_t a2 = second & 0xffff, b2 = second >> 16;
  const std::uint64_t a = (a1 + a2 + BASE - 1) % BASE;
  const std::uint64_t b = (b1 + b2 + (secondLength % BASE) * ((a1 + BASE - 1) % BASE)) % BASE;
  return static_cast<std::uint32_t>(b << 16 | a);
}

}  // namespace

std::string quickPng(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) {
    throw UnencodablePicture("a PNG file cannot hold a picture of " + std::to_string(width) +
                             " by " + std::to_string(height) + " pixels");
  }
  const Picture picture{rgba, width, height};
  const std::size_t stride = picture.rowBytes() + 1;
  const std::size_t raw = stride * picture.height;
  const std::uint32_t rowsPerChunk =
      static_cast<std::uint32_t>(std::clamp<std::size_t>(CHUNK_INPUT / stride, 1, picture.height));
  const std::size_t chunks = (picture.height + rowsPerChunk - 1) / rowsPerChunk;
  const auto firstRow = [&](std::size_t chunk) {
    return static_cast<std::uint32_t>(std::min<std::size_t>(chunk * rowsPerChunk, picture.height));
  };

  std::string out;
  // No block is larger than stored, and what is reserved but never written is never touched.
  out.reserve(64 + raw + 5 * (raw / STORED_MAX) + 64 * (chunks + raw / BLOCK_INPUT));
  appendSignatureAndHeader(out, width, height);
  const std::size_t lengthAt = out.size();
  appendU32(out, 0);
  const std::size_t typeAt = out.size();
  out.append("IDAT\x78\x01", 6);

  // The first chunk goes straight into the file; the others, taken by whichever thread is free,
  // into pieces appended after.
  std::vector<std::string> pieces(chunks);
  std::vector<std::uint32_t> adlers(chunks);
  std::atomic<std::size_t> next{1};
  const auto takeChunks = [&](Workspace& work) {
    for (std::size_t c; (c = next++) < chunks;) {
      adlers[c] = encodeRows(picture, firstRow(c), firstRow(c + 1), pieces[c], work);
    }
  };
  const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t helpers = std::min(threads - 1, chunks - 1);
  std::vector<std::future<void>> helping;
  for (std::size_t h = 0; h < helpers; ++h) {
    try {
      helping.push_back(std::async(std::launch::async, [&] {
        Workspace work;
        takeChunks(work);
      }));
    } catch (const std::system_error&) {
      break;  // the threads there are take the chunks
    }
  }
  Workspace work;
  adlers[0] = encodeRows(picture, 0, firstRow(1), out, work);
  takeChunks(work);
  for (auto& helper : helping) helper.get();
  std::uint32_t adler = adlers[0];
  for (std::size_t c = 1; c < chunks; ++c) {
    adler = adlerJoin(adler, adlers[c], (firstRow(c + 1) - firstRow(c)) * stride);
    out.append(pieces[c]);
    std::string().swap(pieces[c]);
  }
  appendU32(out, adler);
  const std::size_t length = out.size() - typeAt - 4;
  // A chunk's length field holds at most 2^31 - 1.
  if (length > 0x7fffffff) throw UnencodablePicture("the picture is too large for one PNG file");
  writeU32(out, lengthAt, static_cast<std::uint32_t>(length));
  closeChunk(out, typeAt);
  appendChunk(out, "IEND", std::string());
  // The clipboard holds the file until the next one: not the room reserved for the worst case.
  out.shrink_to_fit();
  return out;
}

}  // namespace nestrel
