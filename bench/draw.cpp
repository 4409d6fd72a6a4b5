// The drawing gestures over a heavy document (1000 annotations over a 12 MB backdrop), in the
// editor's own terms with ports that do nothing: one step of a live move, one step of a 2000-point
// freehand preview, the release that commits a move, and the release that places a step marker.
// The page's figures, DOM included, come from bench/browser/draw.mjs and redact.mjs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "editor/chrome/commands.h"
#include "editor/drawing/gestures.h"
#include "editor/repaint/paint.h"
#include "editor/state/editor.h"
#include "editor/state/startup.h"
#include "support/big_document.h"

namespace nestrel {
namespace {

struct Quiet : Surface, StatusLine, Timers, Theme, Chrome {
  void viewBox(const Box&) override {}
  void scene(const Box&, double, const std::optional<Matrix>&) override {}
  void page(const Box&) override {}
  void layerMatrix(LayerId, const std::optional<Matrix>&) override {}
  void defineSource(int, const ImageSource&) override {}
  void dropSource(int) override {}
  void layer(LayerId, const LayerPatch& patch) override { benchmark::DoNotOptimize(patch.text()); }
  void cursor(std::string_view) override {}
  void title(std::string_view) override {}
  void hint(std::string_view) override {}
  void message(std::string_view, MessageKind) override {}
  void vocabulary(std::string_view, std::string_view) override {}
  int after(double, std::function<void()>) override { return 1; }
  void cancel(int) override {}
  void property(std::string_view, std::string_view) override {}
  bool modal() const override { return true; }
  void name(std::string_view, std::string_view) override {}
  void region(std::string_view, const LayerPatch& patch) override {
    benchmark::DoNotOptimize(patch.text());
  }
  void slider(std::string_view, double) override {}
  void dialog(std::string_view, bool) override {}
};

struct Session {
  Quiet ports;
  std::unique_ptr<Editor> editor;
  Session() {
    editor = std::make_unique<Editor>(Ports{ports, ports, ports, ports, ports}, Platform{});
    resize(*editor, {0, 0, 1600, 1000});
    start(*editor);
    editor->state.doc = bench::bigDocument(12 << 20, 1000);
    editor->state.view = View{0, 0, 1};
    paint(*editor);
  }
  void send(PointerPhase phase, double x, double y, std::string dataId = {}) {
    PointerEvent e;
    e.phase = phase;
    e.id = 1;
    e.x = x;
    e.y = y;
    e.kind = "mouse";
    e.buttons = phase == PointerPhase::Up ? 0 : 1;
    e.dataId = std::move(dataId);
    pointer(*editor, e);
  }
};

void BM_LiveMoveStep(benchmark::State& s) {
  Session session;
  const std::string id = session.editor->state.doc.scene[500].id;
  session.send(PointerPhase::Down, 520, 280, id);
  double x = 520;
  for (auto _ : s) session.send(PointerPhase::Move, x += 0.5, 280);
  session.send(PointerPhase::Up, x, 280);
}
BENCHMARK(BM_LiveMoveStep)->Unit(benchmark::kMicrosecond);

void BM_FreehandPreviewAt2000Points(benchmark::State& s) {
  Session session;
  session.editor->state.tool = "pen";
  session.send(PointerPhase::Down, 700, 500);
  for (int i = 1; i < 2000; ++i) {
    session.send(PointerPhase::Move, 700 + std::cos(i / 60.0) * (50 + i / 8.0),
                 500 + std::sin(i / 60.0) * (50 + i / 8.0));
  }
  int i = 0;
  for (auto _ : s) session.send(PointerPhase::Move, 700 + (++i % 2) * 2.0, 500);
}
BENCHMARK(BM_FreehandPreviewAt2000Points)->Unit(benchmark::kMicrosecond);

void BM_MoveReleaseCommit(benchmark::State& s) {
  Session session;
  const std::string id = session.editor->state.doc.scene[500].id;
  for (auto _ : s) {
    s.PauseTiming();
    session.send(PointerPhase::Down, 520, 280, id);
    session.send(PointerPhase::Move, 530, 290);
    s.ResumeTiming();
    session.send(PointerPhase::Up, 530, 290);
  }
}
BENCHMARK(BM_MoveReleaseCommit)->Unit(benchmark::kMicrosecond);

// A click with the step tool: the release places the next number among the 1000 marks. Each
// marker is undone, untimed, so that every click meets the same document; one marker placed
// before them all puts its styles in the table, which the first marker of a colour changes (and
// the whole document is drawn again then, as for any new style).
void BM_StepMarkerRelease(benchmark::State& s) {
  Session session;
  session.editor->state.tool = "step";
  session.send(PointerPhase::Down, 600, 300);
  session.send(PointerPhase::Up, 600, 300);
  for (auto _ : s) {
    s.PauseTiming();
    session.send(PointerPhase::Down, 640, 360);
    s.ResumeTiming();
    session.send(PointerPhase::Up, 640, 360);
    s.PauseTiming();
    run(*session.editor, "undo");
    s.ResumeTiming();
  }
}
BENCHMARK(BM_StepMarkerRelease)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nestrel

BENCHMARK_MAIN();
