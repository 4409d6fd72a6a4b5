// The editor's files and host in the page: its Files and Shell ports carried out by the page's
// files.js adapter. Work the platform completes later comes back through `done` or `failed`
// under the number it was sent with. Bytes cross as views of the module's memory, copied once.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "editor/chrome/messages.h"
#include "editor/host/files.h"
#include "editor/host/host_bridge.h"
#include "editor/host/json.h"
#include "page_editor.h"
#include "svg/xml_guard.h"
#include "svg/xml_plain.h"
#include "svg/xml_wire.h"

namespace nestrel {
namespace {

using emscripten::val;

struct Pending {
  std::function<void(val)> done;
  std::function<void(const Failure&)> failed;
};

std::unordered_map<int, Pending> pending;
int nextCall = 1;

template <typename T>
int expect(Then<T> then, std::function<T(val)> convert) {
  const int id = nextCall++;
  pending[id] = {[then, convert](val v) { then.done(convert(std::move(v))); }, then.failed};
  return id;
}

// A view of the bytes for JavaScript to copy at once, before the memory can move.
val view(const std::string& bytes) {
  return val(emscripten::typed_memory_view(bytes.size(),
                                           reinterpret_cast<const unsigned char*>(bytes.data())));
}

// A Uint8Array's bytes, copied into the module once.
std::string bytesOf(const val& array) {
  std::string bytes(array["length"].as<std::size_t>(), '\0');
  view(bytes).call<void>("set", array);
  return bytes;
}

// A layer as files.js draws it. A picture the canvas shows goes by the number the page holds it
// under, decoded already or being decoded; any other by its text, as a view to read at once.
val layerOf(const RasterLayer& layer) {
  val out = val::object();
  if (!layer.picture) {
    out.set("svg", layer.svg);
    return out;
  }
  int token = 0;
  withPageEditor([&](Editor& editor) { token = editor.screen.sources.shown(layer.picture); });
  const Matrix& m = layer.matrix;
  const double matrix[] = {m.a, m.b, m.c, m.d, m.e, m.f};
  const double box[] = {layer.box.x, layer.box.y, layer.box.width, layer.box.height};
  val numbers = val::array();
  for (int i = 0; i < 6; ++i) numbers.set(i, matrix[i]);
  val corner = val::array();
  for (int i = 0; i < 4; ++i) corner.set(i, box[i]);
  out.set("token", token);
  out.set("source", token ? val::null() : view(layer.picture.str()));
  out.set("matrix", numbers);
  out.set("box", corner);
  out.set("opacity", layer.opacity);
  return out;
}

class PageFiles : public Files {
 public:
  explicit PageFiles(val adapter) : adapter_(std::move(adapter)) {
    savePicker_ = adapter_.call<bool>("hasSavePicker");
    clipboardImages_ = adapter_.call<bool>("hasClipboardImages");
  }

  bool hasSavePicker() const override { return savePicker_; }
  bool hasClipboardImages() const override { return clipboardImages_; }

  XmlNode readXml(std::string_view text) override {
    // The browser's parser cannot be told to refuse entities or depth, so the text is checked
    // first, the way the native reader refuses it.
    guardXml(text);
    // A plain document (nearly every SVG file) is read here, in one pass over bytes the module
    // already holds; the browser's parser would cost a copy of the text, a DOM and a walk over it
    // back into this form.
    if (std::optional<XmlNode> plain = readPlainXml(text)) return std::move(*plain);
    const std::string owned(text);
    val tree = adapter_.call<val>("readXml", view(owned));
    if (tree["error"].as<bool>()) throw XmlError(tree["message"].as<std::string>());
    return readWireTree(tree["tree"].as<std::string>());
  }

  void imageSize(const ImageSource& source, Then<PixelSize> then) override {
    const int id = expect<PixelSize>(std::move(then), [](val size) {
      return PixelSize{size["width"].as<int>(), size["height"].as<int>()};
    });
    adapter_.call<void>("imageSize", id, source.str());
  }

  void rasterise(const std::vector<RasterLayer>& layers, int width, int height,
                 Then<std::string> then) override {
    const int id = expect<std::string>(std::move(then), bytesOf);
    val list = val::array();
    for (std::size_t i = 0; i < layers.size(); ++i) list.set(i, layerOf(layers[i]));
    adapter_.call<void>("rasterise", id, list, width, height);
  }

  void download(const std::string& bytes, std::string_view name, std::string_view type) override {
    adapter_.call<void>("download", view(bytes), std::string(name), std::string(type));
  }

  void pick(std::string_view accept, std::function<void(IncomingFile)> chosen) override {
    const int id = nextCall++;
    pending[id] = {[this, chosen](val file) { chosen(incoming(file)); }, [](const Failure&) {}};
    adapter_.call<void>("pick", id, std::string(accept));
  }

  void saveAs(std::string_view name, const std::string& bytes, Then<std::string> then) override {
    const int id =
        expect<std::string>(std::move(then), [](val handle) { return handle.as<std::string>(); });
    adapter_.call<void>("saveAs", id, std::string(name), view(bytes));
  }

  void writeTo(const std::string& handle, const std::string& bytes, Then<bool> then) override {
    const int id = expect<bool>(std::move(then), [](val) { return true; });
    adapter_.call<void>("writeTo", id, handle, view(bytes));
  }

  void copyPng(const std::string& png, Then<bool> then) override {
    const int id = expect<bool>(std::move(then), [](val) { return true; });
    adapter_.call<void>("copyPng", id, view(png));
  }

  // A file the page holds under a number: its bytes are read only when a rule claims it.
  IncomingFile incoming(const val& file) {
    IncomingFile out{file["name"].as<std::string>(),
                     file["type"].as<std::string>(),
                     file["size"].as<double>(),
                     {}};
    const int token = file["token"].as<int>();
    val adapter = adapter_;
    out.read = [adapter, token](Then<std::string> then) {
      const int id = expect<std::string>(std::move(then), bytesOf);
      adapter.call<void>("read", id, token);
    };
    return out;
  }

 private:
  val adapter_;
  bool savePicker_ = false;
  bool clipboardImages_ = false;
};

class PageShell : public Shell {
 public:
  explicit PageShell(val adapter) : adapter_(std::move(adapter)) {}

  void invoke(std::string_view command, const JsonObject& args, const std::string* bytes,
              Then<Json> then) override {
    std::string json;
    appendJson(json, Json{args});
    const int id = expect<Json>(std::move(then),
                                [](val answer) { return parseJson(answer.as<std::string>()); });
    adapter_.call<void>("invoke", id, std::string(command), json,
                        bytes ? view(*bytes) : val::null());
  }

  std::function<void()> listen(std::string_view event,
                               std::function<void(const Json&)> handler) override {
    const int id = nextListener_++;
    listeners_[id] = std::move(handler);
    val stop = adapter_.call<val>("listen", id, std::string(event));
    return [stop]() mutable { stop(); };
  }

  void changed() override { adapter_.call<void>("changed"); }

  void deliver(int id, const val& payload, bool isText) {
    auto found = listeners_.find(id);
    if (found == listeners_.end()) return;
    // A captured picture arrives as text and is taken as it is, never parsed as JSON.
    found->second(isText ? Json{payload.as<std::string>()} : parseJson(payload.as<std::string>()));
  }

 private:
  val adapter_;
  std::unordered_map<int, std::function<void(const Json&)>> listeners_;
  int nextListener_ = 1;
};

std::unique_ptr<PageFiles> files;
std::unique_ptr<PageShell> shell;

void attach(val filesAdapter, val shellAdapter) {
  withPageEditor([&](Editor& editor) {
    files = std::make_unique<PageFiles>(std::move(filesAdapter));
    if (!shellAdapter.isNull()) shell = std::make_unique<PageShell>(std::move(shellAdapter));
    attachHost(editor, *files, shell.get());
  });
}

void done(int id, val value) {
  auto found = pending.find(id);
  if (found == pending.end()) return;
  Pending call = std::move(found->second);
  pending.erase(found);
  withPageEditor([&](Editor&) {
    try {
      call.done(std::move(value));
    } catch (const std::exception& e) {
      // A value the platform handed back that could not be taken in is the call's failure.
      call.failed({e.what(), ""});
    }
  });
}

void failed(int id, std::string message, std::string name) {
  auto found = pending.find(id);
  if (found == pending.end()) return;
  Pending call = std::move(found->second);
  pending.erase(found);
  withPageEditor([&](Editor&) { call.failed({std::move(message), std::move(name)}); });
}

void shellEvent(int id, val payload, bool isText) {
  withPageEditor([&](Editor&) {
    if (shell) shell->deliver(id, payload, isText);
  });
}

void dropFile(val file) {
  withPageEditor([&](Editor& editor) {
    if (files) drop(editor, files->incoming(file));
  });
}

// The clipboard's items as [{type, file}]; whether the editor took the paste.
bool pasteItems(val items) {
  bool taken = false;
  withPageEditor([&](Editor& editor) {
    if (!files) return;
    std::vector<ClipboardItem> list;
    const int n = items["length"].as<int>();
    for (int i = 0; i < n; ++i) {
      val item = items[i];
      ClipboardItem entry{item["type"].as<std::string>(), std::nullopt};
      if (!item["file"].isNull()) entry.file = files->incoming(item["file"]);
      list.push_back(std::move(entry));
    }
    taken = paste(editor, list);
  });
  return taken;
}

bool canDo(std::string capability) {
  bool able = false;
  withPageEditor([&](Editor& editor) { able = can(editor, capability); });
  return able;
}

}  // namespace
}  // namespace nestrel

EMSCRIPTEN_BINDINGS(nestrel_files) {
  using namespace emscripten;
  function("attachHost", &nestrel::attach);
  function("filesDone", &nestrel::done);
  function("filesFailed", &nestrel::failed);
  function("shellEvent", &nestrel::shellEvent);
  function("dropFile", &nestrel::dropFile);
  function("pasteItems", &nestrel::pasteItems);
  function("can", &nestrel::canDo);
}
