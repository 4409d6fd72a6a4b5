// The chrome's share of the page: the port that hands the toolbar and the confirmation to the
// page's reconciler, and the entry points through which the page reports a control used.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>
#include <string>

#include "editor/chrome/chrome.h"
#include "page_editor.h"

namespace nestrel {
namespace {

using emscripten::val;

// Carries calls both ways between the editor's chrome code and a JavaScript adapter object.
// Outward, each override forwards at once to a method of the adapter and keeps no state of its
// own. Inward, the exported functions run their work through withPageEditor, which supplies the
// editor.
class PageChrome : public Chrome {
 public:
  explicit PageChrome(val adapter) : adapter_(std::move(adapter)) {}

  bool modal() const override { return adapter_.call<bool>("chromeModal"); }
  void name(std::string_view region, std::string_view label) override {
    // Both views are copied into std::string, a type embind converts to a JavaScript string.
    adapter_.call<void>("chromeName", std::string(region), std::string(label));
  }
  void region(std::string_view region, const LayerPatch& patch) override {
    adapter_.call<void>("chromeRegion", std::string(region), patch.text());
  }
  void slider(std::string_view id, double value) override {
    adapter_.call<void>("chromeSlider", std::string(id), value);
  }
  void dialog(std::string_view id, bool open) override {
    adapter_.call<void>("chromeDialog", std::string(id), open);
  }

 private:
  val adapter_;
};

std::unique_ptr<PageChrome> chrome;

void build() {
  withPageEditor([](Editor& e) { buildChrome(e); });
}

bool activate(std::string id) {
  // Stays false if there is no editor or activateChrome fails, so the page gets the same answer as
  // for an id it does not know.
  bool known = false;
  withPageEditor([&](Editor& e) { known = activateChrome(e, id); });
  return known;
}

void slide(double value) {
  withPageEditor([&](Editor& e) { slideChrome(e, value); });
}

void number(std::string id, double value) {
  withPageEditor([&](Editor& e) { numberChrome(e, id, value); });
}

void dialogClosed() {
  withPageEditor([](Editor& e) { confirmClosed(e); });
}

}  // namespace

// The file keeps ownership. A second call destroys the previous port, so references returned
// earlier must no longer be used.
Chrome& pageChrome(val adapter) {
  chrome = std::make_unique<PageChrome>(std::move(adapter));
  return *chrome;
}

}  // namespace nestrel

EMSCRIPTEN_BINDINGS(nestrel_chrome) {
  using namespace emscripten;
  function("buildChrome", &nestrel::build);
  function("chromeActivate", &nestrel::activate);
  function("chromeSlide", &nestrel::slide);
  function("chromeNumber", &nestrel::number);
  function("chromeDialogClosed", &nestrel::dialogClosed);
}
