// What drawing costs: the standalone file of a busy document, and a repaint of both layers over
// a small and a large backdrop (which must cost the same, since the picture is shared).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "model/document.h"
#include "svg/element.h"
#include "svg/render.h"
#include "svg/standalone.h"

namespace {

using namespace nestrel;

Style stroke(const char* colour, const char* cap, const char* join) {
  return Style{std::nullopt, StrokeSet{std::string(colour), 3, std::nullopt, std::string(cap),
                                       std::string(join)}};
}

Primitive line(std::string id, double x1, double y1, double x2, double y2) {
  Primitive p;
  p.role = "line";
  p.id = std::move(id);
  p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
  p.style = "s-pen";
  return p;
}

// An editing session's mix, in the editor's own forms: freehand strokes of 20 segments, boxes,
// ellipses, arrows (a group of a shaft and a head) and text runs.
GraphicDocument annotated(int count) {
  GraphicDocument doc;
  doc.at = "2026-01-01";
  doc.space.width = 1920;
  doc.space.height = 1080;
  doc.styles["s-pen"] = stroke("#e5484d", "round", "round");
  doc.styles["s-box"] = stroke("#3e63dd", "butt", "miter");
  doc.styles["s-ink"] = Style{FillSet{std::string("#30a46c")}, std::nullopt};
  int next = 1;
  for (int i = 0; i < count; ++i) {
    const double at = 5.1234 + (i % 97) * 9.5;
    Primitive p;
    p.id = "a" + std::to_string(next++);
    switch (i % 5) {
      case 0:
        p.role = "path";
        p.style = "s-pen";
        p.ops.push_back("move");
        p.coords = {at, at};
        for (int k = 1; k <= 20; ++k) {
          p.ops.push_back("cubic");
          for (double d : {0.3333, 0.6667, 1.0}) {
            p.coords.push_back(at + (k - 1 + d) * 3.1416);
            p.coords.push_back(at + (k % 3) * 2.7183 * d);
          }
        }
        break;
      case 1:
        p.role = "rect";
        p.style = "s-box";
        p.x = at, p.y = at / 2, p.width = 120.5, p.height = 64.25;
        break;
      case 2:
        p.role = "ellipse";
        p.style = "s-box";
        p.cx = at, p.cy = at / 3, p.rx = 40.125, p.ry = 22.5;
        break;
      case 3: {
        p.role = "group";
        p.children.push_back(line("a" + std::to_string(next++), at, at, at + 80.5, at + 40.25));
        Primitive head;
        head.role = "polygon";
        head.id = "a" + std::to_string(next++);
        head.style = "s-ink";
        head.points = {{at + 70, at + 45}, {at + 80.5, at + 40.25}, {at + 74, at + 30.5}};
        p.children.push_back(head);
        break;
      }
      default:
        p.role = "text";
        p.styled = "s-ink";
        p.x = at, p.y = at + 18, p.size = 18, p.font = {"sans"};
        p.content = "Look here & there <" + std::to_string(i) + ">";
        break;
    }
    doc.scene.push_back(std::move(p));
  }
  return doc;
}

GraphicDocument withBackdrop(std::size_t bytes) {
  GraphicDocument doc = annotated(100);
  Primitive backdrop{.role = "image", .id = "a0"};
  backdrop.x = 0, backdrop.y = 0, backdrop.width = 1920, backdrop.height = 1080;
  std::string uri = "data:image/png;base64,";
  uri.resize(bytes, 'Q');
  backdrop.source = ImageSource(std::move(uri));
  doc.scene.insert(doc.scene.begin(), std::move(backdrop));
  return doc;
}

void toSvgOf1000Primitives(benchmark::State& state) {
  const GraphicDocument doc = annotated(1000);
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text = toSVG(doc);
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(toSvgOf1000Primitives)->Unit(benchmark::kMillisecond);

// A repaint of the art and hit layers, as the editor does on every pointer move of a drag.
void renderOverBackdrop(benchmark::State& state) {
  const GraphicDocument doc = withBackdrop(static_cast<std::size_t>(state.range(0)));
  Element art{"g"}, hit{"g"};
  for (auto _ : state) {
    render(doc, art, &hit, 1.25, false);
    benchmark::DoNotOptimize(art);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(renderOverBackdrop)
    ->Arg(12 * 1000)
    ->Arg(12 * 1000 * 1000)
    ->ArgName("backdrop_bytes")
    ->Unit(benchmark::kMicrosecond);

// For comparison: the file does carry the picture, once.
void toSvgOverBackdrop(benchmark::State& state) {
  const GraphicDocument doc = withBackdrop(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::string text = toSVG(doc);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(toSvgOverBackdrop)
    ->Arg(12 * 1000)
    ->Arg(12 * 1000 * 1000)
    ->ArgName("backdrop_bytes")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
