// PNG encoders and decoders on a 3840 by 2160 desktop: a photographic wallpaper under a few
// windows of flat colour and text. Prints milliseconds and sizes; the capture path uses the
// fastest encoder that keeps the clipboard's PNG reasonably small. Times are the best of [runs]
// in processor time of the one thread, so a busy machine does not skew the comparison. The quick
// encoder runs on several threads: its table gives the processor time of all of them (what one
// thread would take) and the wall-clock time from the call to the file, which a busy machine
// does skew.
// The clipboard's table times in wall time, on one core and on all, and gives medians: the capture
// path waits for the file, however many cores write it.
//   png_codecs [runs]          the comparison
//   png_codecs --clipboard [runs] [TEXT.png]  only the clipboard's encoders and the inflaters, on
//                              the desktop and on a screen of interface text (interface_text.py)
//   png_codecs --write FILE W H the test desktop as a PNG file
#include <png.h>
#include <sched.h>
#include <spng.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/failure.h"
#include "core/png.h"
#include "core/png_quick.h"
#include "core/region.h"
#include "desktop_picture.h"
#include "isal_candidates.h"

using namespace nestrel;

namespace {

// Processor time of this thread, so that figures taken on a busy machine still compare.
double threadMillis() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double millis(const std::function<void()>& work, int runs) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const double start = threadMillis();
    work();
    best = std::min(best, threadMillis() - start);
  }
  return best;
}

// Processor time of every thread of the process, for work spread over several.
double processMillis() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double wallMillis() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct Timing {
  double processor = 1e9, wall = 1e9;  // the best of each over the runs
};

Timing timing(const std::function<void()>& work, int runs) {
  Timing best;
  for (int i = 0; i < runs; ++i) {
    const double processor = processMillis(), wall = wallMillis();
    work();
    best.processor = std::min(best.processor, processMillis() - processor);
    best.wall = std::min(best.wall, wallMillis() - wall);
  }
  return best;
}

// Samples of the colour type given (8 bits each) as a PNG file written by libspng; a filter of -1
// leaves libspng's adaptive choice.
std::string spngFile(const std::vector<std::uint8_t>& samples, std::uint32_t width,
                     std::uint32_t height, std::uint8_t colourType, int level, int filter) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, level);
  if (filter >= 0) spng_set_option(ctx, SPNG_FILTER_CHOICE, filter);
  spng_ihdr ihdr{width, height, 8, colourType, 0, 0, 0};
  spng_set_ihdr(ctx, &ihdr);
  spng_encode_image(ctx, samples.data(), samples.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  std::size_t size = 0;
  int error = 0;
  void* out = spng_get_png_buffer(ctx, &size, &error);
  std::string file(static_cast<const char*>(out), size);
  std::free(out);
  spng_ctx_free(ctx);
  return file;
}

std::string spngEncode(const RgbaImage& image, int level, int filter) {
  return spngFile(image.pixels, image.width, image.height, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, level,
                  filter);
}

// The picture as an 8-bit RGB file, its alpha dropped, written by libspng at the level given.
std::string rgbFile(const RgbaImage& image, int level) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(image.pixels.size() / 4 * 3);
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    rgb.insert(rgb.end(), image.pixels.begin() + static_cast<std::ptrdiff_t>(i),
               image.pixels.begin() + static_cast<std::ptrdiff_t>(i) + 3);
  }
  return spngFile(rgb, image.width, image.height, SPNG_COLOR_TYPE_TRUECOLOR, level, -1);
}

std::vector<std::uint8_t> spngDecode(const std::string& file) {
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, file.data(), file.size());
  std::size_t size = 0;
  spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
  std::vector<std::uint8_t> out(size);
  spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGBA8, 0);
  spng_ctx_free(ctx);
  return out;
}

void libpngWrite(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

std::string libpngEncode(const RgbaImage& image, int level, int filters) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, libpngWrite, nullptr);
  png_set_compression_level(png, level);
  png_set_filter(png, 0, filters);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    png_write_row(png, image.pixels.data() + std::size_t{y} * image.rowBytes());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<std::uint8_t> libpngDecode(const std::string& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_memory(&image, file.data(), file.size());
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> out(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
  return out;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// This thread and those it starts on the first processor only, or on all of them again.
void onOneCore(bool one) {
  cpu_set_t set;
  CPU_ZERO(&set);
  const unsigned count = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned c = 0; c < (one ? 1 : count); ++c) CPU_SET(c, &set);
  sched_setaffinity(0, sizeof set, &set);
}

RgbaImage readPicture(const char* path) {
  std::FILE* in = std::fopen(path, "rb");
  if (!in) throw CommandFailure(std::string("cannot read ") + path);
  std::string file;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) file.append(buffer, n);
  std::fclose(in);
  return decodePng(file);
}

// The clipboard's candidates on each picture, one core and all, wall time; then the inflaters.
void clipboardTable(int runs, const char* textPath) {
  struct Picture {
    std::string name;
    RgbaImage image;
  };
  std::vector<Picture> pictures;
  pictures.push_back({"desktop 4K", desktopPicture(3840, 2160)});
  pictures.push_back({"desktop cut", cutRegion(pictures[0].image, 960, 540, 1920, 1080)});
  if (textPath) {
    pictures.push_back({"text 4K", readPicture(textPath)});
    const RgbaImage& text = pictures.back().image;
    pictures.push_back({"text cut", cutRegion(text, text.width / 4, text.height / 4, text.width / 2,
                                              text.height / 2)});
  }
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  struct Encoder {
    std::string name;
    std::function<std::string(const RgbaImage&)> encode;
  };
  std::vector<Encoder> encoders = {
      {"libdeflate 1 sub", [](const RgbaImage& i) { return encodePng(i); }},
      {"libdeflate 1 up",
       [](const RgbaImage& i) {
         return encodePng(i, {1, PngFilter::Up});
       }},
      {"quick", encodePngQuick},
  };
  for (const auto& [level, filter] : {std::pair{0, 2}, {1, 2}, {1, 1}, {1, 0}, {2, 2}, {3, 2}}) {
    encoders.push_back({"isal " + std::to_string(level) +
                            (filter == 2   ? " up"
                             : filter == 1 ? " sub"
                                           : " none"),
                        [level = level, filter = filter, cores](const RgbaImage& i) {
                          return bench::isalPng(i, level, filter, cores);
                        }});
  }
  std::printf("%-18s %-12s %9s %9s %9s %9s %8s\n", "encoder", "picture", "1core ms", "1core cpu",
              "all ms", "all cpu", "MB");
  // Round by round every encoder once, so that a load that comes and goes falls on all of them.
  for (const Picture& picture : pictures) {
    const std::size_t n = encoders.size();
    std::vector<std::vector<double>> wall(2 * n), processor(2 * n);
    std::vector<std::size_t> sizes(n);
    for (int run = 0; run < runs; ++run) {
      for (int all = 0; all < 2; ++all) {
        onOneCore(!all);
        for (std::size_t k = 0; k < n; ++k) {
          std::string file;
          const double p = processMillis(), w = wallMillis();
          file = encoders[k].encode(picture.image);
          wall[all * n + k].push_back(wallMillis() - w);
          processor[all * n + k].push_back(processMillis() - p);
          if (run == 0 && all == 0) {
            sizes[k] = file.size();
            if (decodePng(file).pixels != picture.image.pixels) {
              std::printf("  (%s does not read back!)\n", encoders[k].name.c_str());
            }
          }
        }
      }
    }
    onOneCore(false);
    for (std::size_t k = 0; k < n; ++k) {
      std::printf("%-18s %-12s %9.1f %9.1f %9.1f %9.1f %8.3f\n", encoders[k].name.c_str(),
                  picture.name.c_str(), median(wall[k]), median(processor[k]), median(wall[n + k]),
                  median(processor[n + k]), sizes[k] / 1e6);
    }
  }
  // Inflating the image data only: the rest of the direct decoder is the same for either.
  std::printf("\n%-36s %10s %10s %10s %10s\n", "inflate (one thread, ms)", "libdefl ms",
              "libdefl cpu", "isal ms", "isal cpu");
  const RgbaImage& desktop = pictures[0].image;
  std::vector<std::pair<std::string, std::string>> files = {
      {"held desktop 4K (stored)", encodePng(desktop, HELD_PICTURE)},
      {"desktop 4K, quick", encodePngQuick(desktop)},
      {"desktop 4K, libdeflate 1", encodePng(desktop)},
      {"desktop 4K, isal 1 up", bench::isalPng(desktop, 1, 2, cores)},
      {"portal RGB cut, zlib 6", rgbFile(pictures[1].image, 6)},
  };
  if (textPath) {
    files.push_back({"text 4K, quick", encodePngQuick(pictures[2].image)});
    files.push_back({"text 4K, isal 1 up", bench::isalPng(pictures[2].image, 1, 2, cores)});
  }
  for (const auto& [name, file] : files) {
    const std::string data = bench::imageData(file);
    const auto header = pngHeader(file);
    std::vector<std::uint8_t> out(
        (std::size_t{header->width} * (header->colourType == 2 ? 3 : 4) + 1) * header->height);
    std::vector<double> deflateWall, deflateCpu, isalWall, isalCpu;
    for (int run = 0; run < runs; ++run) {
      double w = wallMillis(), c = threadMillis();
      bench::libdeflateInflate(data, out);
      deflateWall.push_back(wallMillis() - w);
      deflateCpu.push_back(threadMillis() - c);
      w = wallMillis();
      c = threadMillis();
      if (bench::isalInflate(data, out) != out.size()) std::printf("  (isal did not inflate!)\n");
      isalWall.push_back(wallMillis() - w);
      isalCpu.push_back(threadMillis() - c);
    }
    std::printf("%-36s %10.1f %10.1f %10.1f %10.1f\n", name.c_str(), median(deflateWall),
                median(deflateCpu), median(isalWall), median(isalCpu));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // png_codecs --write FILE WIDTH HEIGHT: the test desktop as a PNG file, for a screen background.
  if (argc == 5 && std::string(argv[1]) == "--write") {
    const std::string file =
        encodePng(desktopPicture(static_cast<std::uint32_t>(std::atoi(argv[3])),
                                 static_cast<std::uint32_t>(std::atoi(argv[4]))));
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size()) return 1;
    return std::fclose(out) == 0 ? 0 : 1;
  }
  if (argc > 1 && std::string(argv[1]) == "--clipboard") {
    try {
      clipboardTable(argc > 2 ? std::atoi(argv[2]) : 5, argc > 3 ? argv[3] : nullptr);
    } catch (const CommandFailure& failure) {
      std::fprintf(stderr, "png_codecs: %s\n", failure.what());
      return 1;
    }
    return 0;
  }
  const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  const RgbaImage desktop = desktopPicture(3840, 2160);
  const RgbaImage region = cutRegion(desktop, 960, 540, 1920, 1080);
  std::printf("%-44s %10s %10s %10s %10s\n", "encoder (3840x2160 desktop | 1920x1080 cut)", "4K ms",
              "4K MB", "cut ms", "cut MB");
  struct Encoder {
    std::string name;
    std::function<std::string(const RgbaImage&)> encode;
  };
  std::vector<Encoder> encoders;
  encoders.push_back({"libdeflate level 0 (stored), none", [](const RgbaImage& image) {
                        return encodePng(image, {0, PngFilter::None});
                      }});
  for (const int level : {1, 2, 4, 6}) {
    for (const auto& [filter, name] : {std::pair{PngFilter::Up, "up"},
                                       {PngFilter::Sub, "sub"},
                                       {PngFilter::PerRow, "per row"},
                                       {PngFilter::None, "none"}}) {
      if (level > 2 && filter != PngFilter::Up) continue;
      encoders.push_back({"libdeflate level " + std::to_string(level) + ", " + name,
                          [level, filter = filter](const RgbaImage& image) {
                            return encodePng(image, {level, filter});
                          }});
    }
  }
  for (const int level : {1, 6}) {
    encoders.push_back(
        {"libspng (zlib) level " + std::to_string(level) + ", up",
         [level](const RgbaImage& i) { return spngEncode(i, level, SPNG_FILTER_CHOICE_UP); }});
    encoders.push_back({"libspng (zlib) level " + std::to_string(level) + ", adaptive",
                        [level](const RgbaImage& i) { return spngEncode(i, level, -1); }});
    encoders.push_back(
        {"libpng (zlib) level " + std::to_string(level) + ", up",
         [level](const RgbaImage& i) { return libpngEncode(i, level, PNG_FILTER_UP); }});
    encoders.push_back(
        {"libpng (zlib) level " + std::to_string(level) + ", adaptive",
         [level](const RgbaImage& i) { return libpngEncode(i, level, PNG_ALL_FILTERS); }});
  }
  for (const Encoder& e : encoders) {
    std::string file, cutFile;
    const double full = millis([&] { file = e.encode(desktop); }, runs);
    const double cut = millis([&] { cutFile = e.encode(region); }, runs);
    if (decodePng(file).pixels != desktop.pixels) std::printf("  (does not read back!)\n");
    std::printf("%-44s %10.1f %10.2f %10.1f %10.3f\n", e.name.c_str(), full, file.size() / 1e6, cut,
                cutFile.size() / 1e6);
  }

  // The quick encoder beside the one it replaces on the clipboard, both timed the same way.
  std::printf("\n%-36s %8s %8s %8s %8s %8s %8s\n", "processor (all threads) | wall ms", "4K cpu",
              "4K wall", "4K MB", "cut cpu", "cut wall", "cut MB");
  const std::pair<const char*, std::function<std::string(const RgbaImage&)>> clipboard[] = {
      {"libdeflate level 1, sub", [](const RgbaImage& image) { return encodePng(image); }},
      {"quick", encodePngQuick},
  };
  for (const auto& [name, encoder] : clipboard) {
    // clang 14 lets no lambda capture a structured binding.
    const auto& encode = encoder;
    std::string file, cutFile;
    const Timing full = timing([&] { file = encode(desktop); }, runs);
    const Timing cut = timing([&] { cutFile = encode(region); }, runs);
    if (decodePng(file).pixels != desktop.pixels || decodePng(cutFile).pixels != region.pixels) {
      std::printf("  (does not read back!)\n");
    }
    std::printf("%-36s %8.1f %8.1f %8.2f %8.1f %8.1f %8.3f\n", name, full.processor, full.wall,
                file.size() / 1e6, cut.processor, cut.wall, cutFile.size() / 1e6);
  }
  const std::string held = encodePng(desktop, HELD_PICTURE);
  std::printf("\n%-44s %10s\n", "decoder (the held 4K desktop)", "ms");
  std::printf("%-44s %10.1f\n", "nestrel direct (libdeflate)",
              millis([&] { decodePng(held); }, runs));
  std::printf("%-44s %10.1f\n", "libspng (zlib)", millis([&] { spngDecode(held); }, runs));
  std::printf("%-44s %10.1f\n", "libpng (zlib)", millis([&] { libpngDecode(held); }, runs));
  // What the desktop portal hands over: an 8-bit RGB file at zlib's default level, as grim writes.
  const std::string portal = rgbFile(region, 6);
  std::printf("\n%-44s %10s\n", "decoder (a portal's 1920x1080 RGB screenshot)", "ms");
  std::printf("%-44s %10.1f\n", "nestrel direct (libdeflate)",
              millis([&] { decodePng(portal); }, runs));
  std::printf("%-44s %10.1f\n", "libspng (zlib)", millis([&] { spngDecode(portal); }, runs));
  std::printf("\n%-44s %10.1f\n", "region_chosen work: cut, encode, ms",
              millis([&] { encodePng(cutRegion(desktop, 960, 540, 1920, 1080)); }, runs));
  const Timing quick =
      timing([&] { encodePngQuick(cutRegion(desktop, 960, 540, 1920, 1080)); }, runs);
  std::printf("%-44s %10.1f\n", "region_chosen work, quick: processor ms", quick.processor);
  std::printf("%-44s %10.1f\n", "region_chosen work, quick: wall ms", quick.wall);
}
