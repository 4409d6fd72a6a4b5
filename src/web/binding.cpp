// The editor inside the page: its ports carried out by the page's JavaScript adapter, and the
// entry points through which the adapter hands it events. Everything entering from JavaScript
// passes through `guarded`, so a failure becomes a message on the status line rather than an
// aborted module.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "editor/chrome/chrome.h"
#include "editor/chrome/commands.h"
#include "editor/chrome/messages.h"
#include "editor/drawing/gestures.h"
#include "editor/host/document_json.h"
#include "editor/host/state_json.h"
#include "editor/repaint/paint.h"
#include "editor/state/startup.h"
#include "files/writer.h"
#include "page_editor.h"
#include "tolvex/byte_text.h"

namespace nestrel {
namespace {

using emscripten::val;

// A matrix as the array of its six numbers, or null.
val numbers(const std::optional<Matrix>& m) {
  if (!m) return val::null();
  val out = val::array();
  const double parts[] = {m->a, m->b, m->c, m->d, m->e, m->f};
  for (int i = 0; i < 6; ++i) out.set(i, parts[i]);
  return out;
}

// A text as a view of the module's memory, which the page decodes into a string at once: the
// string conversion would walk megabytes byte by byte in JavaScript.
val textView(const std::string& text) {
  return val(emscripten::typed_memory_view(text.size(),
                                           reinterpret_cast<const unsigned char*>(text.data())));
}

// The four ports over one adapter object, whose methods touch the DOM and nothing else.
class PagePorts : public Surface, public StatusLine, public Timers, public Theme {
 public:
  explicit PagePorts(val adapter) : adapter_(std::move(adapter)) {}

  void viewBox(const Box& b) override {
    adapter_.call<void>("viewBox", b.x, b.y, b.width, b.height);
  }
  void scene(const Box& b, double margin, const std::optional<Matrix>& shift) override {
    adapter_.call<void>("scene", b.x, b.y, b.width, b.height, margin, numbers(shift));
  }
  void page(const Box& b) override { adapter_.call<void>("page", b.x, b.y, b.width, b.height); }
  void layerMatrix(LayerId layer, const std::optional<Matrix>& m) override {
    adapter_.call<void>("layerMatrix", std::string(layerName(layer)), numbers(m));
  }
  void defineSource(int token, const ImageSource& source) override {
    // A base64 picture crosses as its bytes alone, which the page shows from a blob: given a data
    // URI of megabytes, an image element reads it on the page's thread, and a blob's bytes are
    // decoded away from it. Its text crosses only if the page asks for it (sourceText), so that
    // opening a document does not copy a screenshot's megabytes into a string nobody reads.
    const std::string& text = source.str();
    const std::string_view base64 = ";base64,";
    const std::size_t comma = text.find(',');
    if (text.rfind("data:", 0) == 0 && comma != std::string::npos && comma >= base64.size() &&
        std::string_view(text).substr(comma + 1 - base64.size(), base64.size()) == base64) {
      const std::string type = text.substr(5, comma + 1 - base64.size() - 5);
      if (std::optional<tolvex::Bytes> bytes =
              tolvex::decodeBase64(std::string_view(text).substr(comma + 1))) {
        adapter_.call<void>("defineSource", token, val::null(),
                            val(emscripten::typed_memory_view(bytes->size(), bytes->data())), type);
        return;
      }
    }
    adapter_.call<void>("defineSource", token, textView(text), val::null(), std::string());
  }
  void dropSource(int token) override { adapter_.call<void>("dropSource", token); }
  void layer(LayerId layer, const LayerPatch& patch) override {
    adapter_.call<void>("layer", std::string(layerName(layer)), patch.text());
  }
  void cursor(std::string_view c) override { adapter_.call<void>("cursor", std::string(c)); }

  void title(std::string_view t) override { adapter_.call<void>("title", std::string(t)); }
  void hint(std::string_view h) override { adapter_.call<void>("hint", std::string(h)); }
  void message(std::string_view text, MessageKind kind) override {
    adapter_.call<void>("message", std::string(text), std::string(kindName(kind)));
  }
  void vocabulary(std::string_view label, std::string_view tooltip) override {
    adapter_.call<void>("vocabulary", std::string(label), std::string(tooltip));
  }

  int after(double ms, std::function<void()> fire) override {
    const int id = next_++;
    timers_[id] = std::move(fire);
    adapter_.call<void>("after", id, ms);
    return id;
  }
  void cancel(int timer) override {
    if (timers_.erase(timer)) adapter_.call<void>("cancel", timer);
  }
  void fire(int timer) {
    auto found = timers_.find(timer);
    if (found == timers_.end()) return;
    std::function<void()> run = std::move(found->second);
    timers_.erase(found);
    run();
  }

  void property(std::string_view name, std::string_view value) override {
    adapter_.call<void>("property", std::string(name), std::string(value));
  }

 private:
  val adapter_;
  std::unordered_map<int, std::function<void()>> timers_;
  int next_ = 1;
};

std::unique_ptr<PagePorts> ports;
std::unique_ptr<Editor> editor;

template <typename Work>
void guarded(Work work) {
  if (!editor) return;
  try {
    work(*editor);
  } catch (const std::exception& e) {
    say(*editor, std::string("something went wrong: ") + e.what(), MessageKind::Bad);
  }
}

Modifiers modifiers(bool shift, bool ctrl, bool alt, bool meta) {
  return Modifiers{shift, ctrl, alt, meta};
}

void create(val adapter, bool coarse, bool isMac, bool shell) {
  ports = std::make_unique<PagePorts>(adapter);
  Ports all{*ports, *ports, *ports, *ports, pageChrome(adapter)};
  all.caret = pageCaret(adapter);
  all.pictures = pagePictures(adapter);
  editor = std::make_unique<Editor>(all, Platform{coarse, isMac, shell});
}

void startEditor() {
  guarded([](Editor& e) { start(e); });
}

void resizeCanvas(double left, double top, double width, double height) {
  guarded([&](Editor& e) { resize(e, CanvasBox{left, top, width, height}); });
}

PointerPhase phaseOf(const std::string& name) {
  if (name == "down") return PointerPhase::Down;
  if (name == "up") return PointerPhase::Up;
  if (name == "cancel") return PointerPhase::Cancel;
  if (name == "leave") return PointerPhase::Leave;
  if (name == "dblclick") return PointerPhase::DoubleClick;
  return PointerPhase::Move;
}

void pointerEvent(int id, std::string phase, double x, double y, int buttons, bool shift, bool ctrl,
                  bool alt, bool meta, std::string kind, std::string dataId, std::string handle) {
  guarded([&](Editor& e) {
    pointer(e, PointerEvent{id, phaseOf(phase), x, y, buttons, modifiers(shift, ctrl, alt, meta),
                            std::move(kind), std::move(dataId), std::move(handle)});
  });
}

void wheelEvent(double x, double y, double dx, double dy, bool shift, bool ctrl, bool alt,
                bool meta) {
  guarded([&](Editor& e) {
    wheel(e, WheelEvent{x, y, dx, dy, modifiers(shift, ctrl, alt, meta)});
  });
}

bool keyEvent(std::string name, bool shift, bool ctrl, bool alt, bool meta, bool fromField) {
  bool taken = false;
  guarded([&](Editor& e) {
    taken = key(e, KeyEvent{std::move(name), modifiers(shift, ctrl, alt, meta), fromField});
  });
  return taken;
}

void titleEvent(std::string value) {
  guarded([&](Editor& e) { titleChanged(e, value); });
}

void fireTimer(int id) {
  guarded([&](Editor&) { ports->fire(id); });
}

void repaint() {
  guarded([](Editor& e) { paint(e); });
}

bool runAction(std::string id) {
  bool known = false;
  guarded([&](Editor& e) { known = run(e, id); });
  return known;
}

std::string actionIdsJson() {
  std::string out = "[";
  if (editor) {
    for (std::string_view id : nestrel::actionIds(*editor)) {
      if (out.size() > 1) out.push_back(',');
      appendJsonString(out, id);
    }
  }
  return out + "]";
}

// {ok: true, value} or {ok: false, error}: the adapter turns the second into a thrown Error,
// which the console shows with its message.
val answer(const std::function<std::string()>& work) {
  val result = val::object();
  try {
    if (!editor) throw std::runtime_error("the editor has not been created");
    result.set("value", work());
    result.set("ok", true);
  } catch (const std::exception& e) {
    result.set("ok", false);
    result.set("error", std::string(e.what()));
  }
  return result;
}

val documentText() {
  return answer([] { return write(editor->state.doc); });
}

val state() {
  return answer([] { return stateJson(*editor); });
}

val setState(std::string field, std::string json) {
  return answer([&] {
    setStateField(*editor, field, parseJson(json));
    return std::string();
  });
}

// Pictures are written as {"$source": number}, a number the page holds the text under: looking
// at a document does not copy its screenshot.
val documentRecord() {
  return answer([] {
    SourceTokens& tokens = editor->screen.sources;
    std::string json = documentJson(editor->state.doc, [&](std::string& out, const ImageSource& s) {
      out += "{\"$source\":" + std::to_string(tokens.token(s)) + "}";
    });
    tokens.define(editor->ports.surface);
    return json;
  });
}

val setDocument(std::string json) {
  return answer([&] {
    const SourceTokens& tokens = editor->screen.sources;
    editor->state.doc = documentFromJson(parseJson(json), [&](const Json& v) {
      const Json* token = v.get("$source");
      const ImageSource* known =
          token && token->number() ? tokens.source(static_cast<int>(*token->number())) : nullptr;
      if (!known) {
        throw DocumentJsonError(
            "the document handed in is not usable: an image names a picture the page does not "
            "hold");
      }
      return *known;
    });
    editor->state.stepRestart.reset();
    return std::string();
  });
}

// The text of a picture the page holds under a number, as a view to decode at once; null for a
// number the editor no longer knows.
val sourceText(int token) {
  if (!editor) return val::null();
  const ImageSource* source = editor->screen.sources.source(token);
  return source ? textView(source->str()) : val::null();
}

}  // namespace

void withPageEditor(const std::function<void(Editor&)>& work) {
  guarded(work);
}

}  // namespace nestrel

EMSCRIPTEN_BINDINGS(nestrel_editor) {
  using namespace emscripten;
  function("create", &nestrel::create);
  function("start", &nestrel::startEditor);
  function("resize", &nestrel::resizeCanvas);
  function("pointer", &nestrel::pointerEvent);
  function("wheel", &nestrel::wheelEvent);
  function("key", &nestrel::keyEvent);
  function("title", &nestrel::titleEvent);
  function("fire", &nestrel::fireTimer);
  function("paint", &nestrel::repaint);
  function("run", &nestrel::runAction);
  function("actionIds", &nestrel::actionIdsJson);
  function("text", &nestrel::documentText);
  function("state", &nestrel::state);
  function("setState", &nestrel::setState);
  function("document", &nestrel::documentRecord);
  function("setDocument", &nestrel::setDocument);
  function("sourceText", &nestrel::sourceText);
}
