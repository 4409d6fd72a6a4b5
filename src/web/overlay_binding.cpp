// The overlay page's binding: hands the picker the page's events as plain values, carries what it
// shows out to the DOM through the page's adapter, and sends the command it decides on.
// Everything entering from JavaScript passes through `guarded`: a fault leaves a page that can
// still be cancelled, never one that cannot be closed.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "editor/picker.h"
#include "editor/picker_commands.h"
#include "editor/picker_gestures.h"
#include "editor/picker_view.h"

namespace nestrel {
namespace {

using emscripten::val;

struct Overlay {
  val adapter;
  Picker picker;
  std::optional<PickerView> shown;  // what the DOM holds, so that a move touches only changes
};

std::unique_ptr<Overlay> overlay;

void toggle(const char* id, bool now, const bool* before) {
  if (before && *before == now) return;
  overlay->adapter.call<void>("toggle", std::string(id), now);
}

void box(const char* id, const PickBox& now, const PickBox* before) {
  if (before && *before == now) return;
  overlay->adapter.call<void>("box", std::string(id), now.shown, now.x, now.y, now.w, now.h);
}

void place(const char* id, const PickBox& now, const PickBox* before) {
  if (before && *before == now) return;
  overlay->adapter.call<void>("place", std::string(id), now.shown, now.x, now.y);
}

void paint() {
  const PickerView now = paintPicker(overlay->picker);
  const PickerView* was = overlay->shown ? &*overlay->shown : nullptr;
  if (was && *was == now) return;
  toggle("veil", now.veil, was ? &was->veil : nullptr);
  toggle("tip", now.tip, was ? &was->tip : nullptr);
  box("frame", now.frame, was ? &was->frame : nullptr);
  box("hole", now.hole, was ? &was->hole : nullptr);
  if (!was || was->sizeText != now.sizeText) {
    overlay->adapter.call<void>("label", now.sizeText);
  }
  place("size", now.size, was ? &was->size : nullptr);
  place("bar", now.bar, was ? &was->bar : nullptr);
  overlay->shown = now;
}

bool send(const PickerCommand& command) {
  if (command.kind == PickerCommand::Kind::None) return false;
  overlay->adapter.call<void>("send", std::string(commandName(command)), commandArguments(command));
  return true;
}

template <typename Work>
void guarded(Work work) {
  if (!overlay) return;
  try {
    work(overlay->picker);
  } catch (const std::exception&) {
    // Nothing the picker does throws by design; if something does, what remains is a page that
    // cancels.
    pickerFailed(overlay->picker);
  }
  paint();
}

void create(val adapter) {
  overlay = std::make_unique<Overlay>(Overlay{std::move(adapter), {}, {}});
}

void start(double width, double height, std::string windows, double innerWidth,
           double innerHeight) {
  guarded([&](Picker& p) {
    p = startPicker(width, height, windowsFromJson(windows), innerWidth, innerHeight);
  });
}

void fail() {
  guarded([](Picker& p) { pickerFailed(p); });
}

void resize(double innerWidth, double innerHeight) {
  guarded([&](Picker& p) { resizePicker(p, innerWidth, innerHeight); });
}

PickTarget targetOf(const std::string& name) {
  if (name == "bar") return PickTarget::Bar;
  if (name == "grip") return PickTarget::Grip;
  if (name == "hole") return PickTarget::Hole;
  return PickTarget::Elsewhere;
}

// Returns whether a gesture began, so that the page keeps the pointer for it.
bool pointer(std::string phase, double x, double y, std::string target, std::string grip) {
  bool began = false;
  guarded([&](Picker& p) {
    if (phase == "down") {
      began = press(p, PickPress{{x, y}, targetOf(target), std::move(grip)});
    } else if (phase == "move") {
      move(p, {x, y});
    } else {
      release(p);
    }
  });
  return began;
}

// Returns whether the key was the picker's, so that the page keeps it from doing anything else.
bool key(std::string name) {
  bool taken = false;
  guarded([&](Picker& p) { taken = send(pickerKey(p, name)); });
  return taken;
}

void doubleClicked(double x, double y) {
  guarded([&](Picker& p) { send(doubleClick(p, {x, y})); });
}

void menu() {
  guarded([](Picker& p) { send(contextMenu(p)); });
}

void take() {
  guarded([](Picker& p) { send(takeIt(p)); });
}

void drop() {
  guarded([](Picker& p) { send(dropIt(p)); });
}

}  // namespace
}  // namespace nestrel

EMSCRIPTEN_BINDINGS(nestrel_overlay) {
  using namespace emscripten;
  function("create", &nestrel::create);
  function("start", &nestrel::start);
  function("fail", &nestrel::fail);
  function("resize", &nestrel::resize);
  function("pointer", &nestrel::pointer);
  function("key", &nestrel::key);
  function("doubleClick", &nestrel::doubleClicked);
  function("menu", &nestrel::menu);
  function("take", &nestrel::take);
  function("drop", &nestrel::drop);
}
