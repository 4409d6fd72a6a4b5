// The caret in the page: a textarea over the surface, shown through the adapter's caret* methods,
// and the entry points through which the field reports typing, keys and the loss of focus.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>
#include <optional>
#include <string>

#include "editor/text/text_editor.h"
#include "page_editor.h"

namespace nestrel {
namespace {

using emscripten::val;

class PageCaret : public Caret {
 public:
  explicit PageCaret(val adapter) : adapter_(std::move(adapter)) {}

  void open(const CaretLook& look, std::string_view initial) override {
    adapter_.call<void>("caretOpen", look.at.x, look.at.y, look.fontSize, look.colour,
                        std::string(initial));
  }
  void place(const CaretLook& look) override {
    adapter_.call<void>("caretPlace", look.at.x, look.at.y, look.fontSize, look.colour);
  }
  void fit(std::size_t columns, double height) override {
    adapter_.call<void>("caretFit", static_cast<double>(columns), height);
  }
  std::string text() override { return adapter_.call<std::string>("caretText"); }
  void close() override { adapter_.call<void>("caretClose"); }

 private:
  val adapter_;
};

std::unique_ptr<PageCaret> caret;

bool caretKeyEvent(std::string key, bool shift, bool ctrl, bool alt, bool meta, bool composing) {
  bool taken = false;
  withPageEditor([&](Editor& e) {
    taken =
        caretKey(e, KeyEvent{std::move(key), Modifiers{shift, ctrl, alt, meta}, false}, composing);
  });
  return taken;
}

void caretInputEvent(std::string text) {
  withPageEditor([&](Editor& e) { caretInput(e, text); });
}

void caretBlurEvent() {
  withPageEditor([](Editor& e) { caretBlurred(e); });
}

// Opens the caret for new text at a document point, or for the label named (empty for none):
// what the text tool's release and a double-click on a label do.
void openText(double x, double y, std::string label) {
  withPageEditor([&](Editor& e) {
    openTextEditor(e, Point{x, y},
                   label.empty() ? std::nullopt : std::optional<std::string>(std::move(label)));
  });
}

bool caretOpen() {
  bool open = false;
  withPageEditor([&](Editor& e) { open = e.textEditor.active(); });
  return open;
}

}  // namespace

Caret* pageCaret(val adapter) {
  caret = std::make_unique<PageCaret>(std::move(adapter));
  return caret.get();
}

}  // namespace nestrel

EMSCRIPTEN_BINDINGS(nestrel_text) {
  using namespace emscripten;
  function("caretKey", &nestrel::caretKeyEvent);
  function("caretInput", &nestrel::caretInputEvent);
  function("caretBlur", &nestrel::caretBlurEvent);
  function("openText", &nestrel::openText);
  function("caretActive", &nestrel::caretOpen);
}
