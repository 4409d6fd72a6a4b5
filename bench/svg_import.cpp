// Converting a large SVG: 20 000 paths in about 5 MB, the size of a detailed map or diagram.
// The goal is 300 ms natively for the whole conversion, parse included.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "svg/import_convert.h"
#include "svg/native/libxml_reader.h"

namespace {

std::string coordinate(std::mt19937& random) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(random() % 200000) / 1000.0 - 100);
  return text;
}

// Paths of five relative cubic curves each, under a few groups with transforms and classes, so
// the cascade, the baking of matrices and the style table all take their share.
const std::string& largeSvg() {
  static const std::string text = [] {
    std::mt19937 random(5);
    std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 2000 2000'>"
        "<style>.a{fill:#2e3436}.b{stroke:#e01b24;stroke-width:1.5;fill:none}</style>";
    for (int group = 0; group < 20; ++group) {
      svg += "<g transform='translate(" + std::to_string(group * 90) + " 40) scale(1.5)'>";
      for (int i = 0; i < 1000; ++i) {
        svg += "<path class='" + std::string(i % 2 ? "a" : "b") + "' d='M" + coordinate(random) +
               " " + coordinate(random);
        for (int curve = 0; curve < 5; ++curve) {
          svg += " c";
          for (int n = 0; n < 6; ++n) svg += " " + coordinate(random);
        }
        svg += " z'/>\n";
      }
      svg += "</g>";
    }
    return svg + "</svg>";
  }();
  return text;
}

void BM_convertLargeSvg(benchmark::State& state) {
  const std::string& text = largeSvg();
  for (auto _ : state) {
    benchmark::DoNotOptimize(nestrel::svgimport::convert(text, nestrel::parseXml));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["megabytes"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_convertLargeSvg)->Unit(benchmark::kMillisecond);

// The two halves of it: libxml2 and the copy into the tree, then the walk.
void BM_parseLargeSvg(benchmark::State& state) {
  const std::string& text = largeSvg();
  for (auto _ : state) benchmark::DoNotOptimize(nestrel::parseXml(text));
}
BENCHMARK(BM_parseLargeSvg)->Unit(benchmark::kMillisecond);

void BM_convertParsedLargeSvg(benchmark::State& state) {
  const nestrel::XmlNode root = nestrel::parseXml(largeSvg());
  for (auto _ : state) benchmark::DoNotOptimize(nestrel::svgimport::convert(root));
}
BENCHMARK(BM_convertParsedLargeSvg)->Unit(benchmark::kMillisecond);

// A chain of 1,000 gradients, each inheriting from the one before through href, and each used by
// a shape: every gradient's inherited attributes are resolved once, not once per use.
void BM_convertGradientChain(benchmark::State& state) {
  std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>"
      "<linearGradient id='g0'><stop offset='0' stop-color='red'/><stop "
      "offset='1'/></linearGradient>";
  for (int i = 1; i < 1000; ++i) {
    svg +=
        "<linearGradient id='g" + std::to_string(i) + "' href='#g" + std::to_string(i - 1) + "'/>";
  }
  for (int i = 0; i < 1000; ++i) {
    svg += "<rect width='10' height='10' fill='url(#g" + std::to_string(i) + ")'/>";
  }
  svg += "</svg>";
  const nestrel::XmlNode root = nestrel::parseXml(svg);
  for (auto _ : state) benchmark::DoNotOptimize(nestrel::svgimport::convert(root));
}
BENCHMARK(BM_convertGradientChain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
