// What the undo history costs: the memory of 100 steps over a large screenshot, and the time
// of one record.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/history.h"
#include "model/scene.h"

namespace {

using namespace nestrel;

// ---- the documents -------------------------------------------------------------------------

Style pen(const char* colour) {
  return Style{std::nullopt, StrokeSet{std::string(colour), 3, std::nullopt, std::string("round"),
                                       std::string("round")}};
}

// An editing session's mix: freehand strokes, boxes, arrows and text runs.
void annotate(GraphicDocument& doc, int count) {
  const char* colours[] = {"#e5484d", "#3e63dd", "#30a46c", "#f5d90a"};
  for (int i = 0; i < count; ++i) {
    const double at = 5 + (i % 97) * 9.5;
    const Style style = pen(colours[i % 4]);
    Primitive p;
    switch (i % 4) {
      case 0:  // a freehand stroke of 20 segments
        p.role = "path";
        p.ops.push_back("move");
        p.coords = {at, at};
        for (int k = 1; k <= 20; ++k) {
          p.ops.push_back("cubic");
          for (int c = 0; c < 6; ++c) p.coords.push_back(at + k * 1.25 + c * 0.5);
        }
        place(doc, p, style);
        break;
      case 1:
        p.role = "rect";
        p.x = at;
        p.y = at / 2;
        p.width = 40;
        p.height = 25;
        place(doc, p, style);
        break;
      case 2: {  // an arrow: a shaft and a head
        Primitive shaft;
        shaft.role = "line";
        shaft.x1 = at;
        shaft.y1 = at;
        shaft.x2 = at + 60;
        shaft.y2 = at + 30;
        Primitive head;
        head.role = "polygon";
        head.points = {{at + 60, at + 30}, {at + 50, at + 32}, {at + 55, at + 22}};
        placeGroup(doc, {{shaft, style}, {head, Style{FillSet{std::string(colours[i % 4])}}}});
        break;
      }
      default:
        p.role = "text";
        p.x = at;
        p.y = at + 18;
        p.content = "note number " + std::to_string(i);
        p.font = {"sans"};
        p.size = 18;
        place(doc, p, Style{FillSet{std::string(colours[i % 4])}, std::nullopt});
        break;
    }
  }
}

GraphicDocument screenshotWithAnnotations(std::size_t backdropBytes, int annotations) {
  std::string uri = "data:image/png;base64,";
  uri.resize(backdropBytes, 'Q');
  GraphicDocument doc = withBackdrop(ImageSource(std::move(uri)), 1920, 1080);
  annotate(doc, annotations);
  return doc;
}

// ---- counting what a snapshot holds ---------------------------------------------------------

// Heap bytes owned by a value, beyond its own sizeof (which its parent counts). Image sources
// are shared, so a snapshot owns only its pointer to one; they are counted apart.
// Declared together so that the templates below see every overload.
std::size_t heap(const FillSet& f);
std::size_t heap(const StrokeSet& s);
std::size_t heap(const Style& s);
std::size_t heap(const RampStop& r);
std::size_t heap(const PaintServer& p);
std::size_t heap(const DocumentSource& d);
std::size_t heap(const Primitive& p);
template <typename T>
std::size_t heap(const std::vector<T>& v);

std::size_t heap(const std::string& s) {
  return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0;
}
std::size_t heap(double) {
  return 0;
}
std::size_t heap(const Point&) {
  return 0;
}
std::size_t heap(const Reference& r) {
  return heap(r.target);
}
std::size_t heap(const HashLiteral& h) {
  return heap(h.algorithm) + heap(h.digest);
}

template <typename... T>
std::size_t heap(const std::variant<T...>& v) {
  return std::visit([](const auto& x) { return heap(x); }, v);
}
template <typename T>
std::size_t heap(const std::optional<T>& o) {
  return o ? heap(*o) : 0;
}
std::size_t heap(const FillSet& f) {
  return heap(f.paint) + heap(f.rule);
}
std::size_t heap(const StrokeSet& s) {
  return heap(s.paint) + heap(s.dash) + heap(s.cap) + heap(s.join);
}
std::size_t heap(const Style& s) {
  return heap(s.fill) + heap(s.stroke);
}
std::size_t heap(const RampStop& r) {
  return heap(r.colour);
}
std::size_t heap(const PaintServer& p) {
  return heap(p.kind) + heap(p.ramp) + heap(p.units) + heap(p.spread);
}
std::size_t heap(const DocumentSource& d) {
  return heap(d.format) + heap(d.sha256) + heap(d.tool);
}
std::size_t heap(const Primitive& p) {
  return heap(p.role) + heap(p.id) + heap(p.ops) + heap(p.coords) + heap(p.points) +
         heap(p.content) + heap(p.font) + heap(p.anchor) + heap(p.weight) + heap(p.direction) +
         heap(p.children) + heap(p.clip) + heap(p.name) + heap(p.style) + heap(p.styled) +
         heap(p.fill) + heap(p.stroke);
}

template <typename T>
std::size_t heap(const std::vector<T>& v) {
  std::size_t bytes = v.capacity() * sizeof(T);
  for (const T& x : v) bytes += heap(x);
  return bytes;
}

// A red-black tree node: three links and a colour ahead of the entry.
template <typename K, typename V>
std::size_t heap(const std::map<K, V>& m) {
  std::size_t bytes = 0;
  for (const auto& [k, v] : m) bytes += 32 + sizeof(std::pair<const K, V>) + heap(k) + heap(v);
  return bytes;
}

std::size_t heap(const GraphicDocument& d) {
  return heap(d.title) + heap(d.status) + heap(d.at) + heap(d.description) + heap(d.space.unit) +
         heap(d.space.yAxis) + heap(d.paints) + heap(d.ramps) + heap(d.styles) + heap(d.source) +
         heap(d.scene);
}

// Every distinct image source a document reaches, by identity.
void sources(const std::vector<Primitive>& scene, std::map<const std::string*, std::size_t>& out) {
  for (const Primitive& p : scene) {
    if (p.source) out[p.source.identity()] = p.source.str().capacity() + 1;
    sources(p.children, out);
  }
}

long residentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4096;
}

// ---- the benchmarks -------------------------------------------------------------------------

// 100 committed changes to a document over a 10 MB screenshot: what the history holds.
void BM_History100StepsOver10MB(benchmark::State& state) {
  GraphicDocument live = screenshotWithAnnotations(10u << 20, 200);
  const std::string* backdrop = live.scene[0].source.identity();
  const double liveBytes = static_cast<double>(sizeof live + heap(live));

  double held = 0, heapGrowth = 0, rssGrowth = 0, distinctSources = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GraphicDocument doc = live;
    const std::size_t heapBefore = mallinfo2().uordblks;
    const long rssBefore = residentBytes();
    state.ResumeTiming();

    History history;
    for (int step = 0; step < 100; ++step) {
      history.record(doc);
      // The change each step commits: a mark dragged by a few units.
      Primitive& mark = doc.scene[1 + step % 200];
      if (mark.x) mark.x = *mark.x + 3;
      if (mark.x1) mark.x1 = *mark.x1 + 3;
      if (!mark.coords.empty()) mark.coords[0] += 3;
    }

    state.PauseTiming();
    heapGrowth = static_cast<double>(mallinfo2().uordblks - heapBefore);
    // The first pass takes fresh pages; later passes reuse what the last history freed.
    rssGrowth = std::max(rssGrowth, static_cast<double>(residentBytes() - rssBefore));
    std::map<const std::string*, std::size_t> shared;
    held = 0;
    for (const GraphicDocument& snapshot : history.past()) {
      held += static_cast<double>(sizeof snapshot + heap(snapshot));
      sources(snapshot.scene, shared);
    }
    distinctSources = static_cast<double>(shared.size());
    if (history.past().size() != 100 || shared.size() != 1 || !shared.contains(backdrop)) {
      state.SkipWithError("a snapshot holds its own copy of the backdrop");
    }
    state.ResumeTiming();
  }
  state.counters["snapshots"] = 100;
  state.counters["primitive_record"] = sizeof(Primitive);
  state.counters["held_bytes"] = held;
  state.counters["per_snapshot"] = held / 100;
  state.counters["live_doc_bytes"] = liveBytes;
  state.counters["backdrop_bytes"] = static_cast<double>(10u << 20);
  state.counters["distinct_sources"] = distinctSources;
  state.counters["heap_growth"] = heapGrowth;
  state.counters["rss_growth"] = rssGrowth;
}
BENCHMARK(BM_History100StepsOver10MB)->Unit(benchmark::kMillisecond)->Iterations(5);

// One record of a 1000-primitive document, with the history at its limit so that each record
// also drops the oldest step.
void BM_RecordOf1000Primitives(benchmark::State& state) {
  GraphicDocument doc = screenshotWithAnnotations(1u << 20, 999);
  History history;
  for (int i = 0; i < 100; ++i) history.record(doc);
  for (auto _ : state) history.record(doc);
  state.counters["primitives"] = static_cast<double>(doc.scene.size());
  state.counters["snapshot_bytes"] = static_cast<double>(sizeof doc + heap(doc));
}
BENCHMARK(BM_RecordOf1000Primitives)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
