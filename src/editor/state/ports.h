// The small interfaces through which the editor reaches the window: the canvas and its layers,
// the status line, timers, the style sheet and the chrome around the canvas. The page implements
// them over the DOM; tests implement them with plain records.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/transforms.h"
#include "model/document.h"

namespace nestrel {

class Caret;
class Pictures;

enum class MessageKind { Info, Warn, Bad };

// "info", "warn" or "bad": the message element's class.
std::string_view kindName(MessageKind kind);

// The four layers the editor draws into, in the order they are stacked above the page.
enum class LayerId { Art, Ghost, Hit, Overlay };
std::string_view layerName(LayerId layer);

// One child of a layer as the page should show it. `json` is null when the page already shows
// this key with this content; otherwise it is the element as compact JSON,
// [name, [attribute, value, ...], children or text], whose image sources are numbers naming
// sources defined through Surface::defineSource.
struct LayerChild {
  std::string_view key;
  const std::string* json = nullptr;
};

// A layer's children in order: the first `kept` children the page shows, where and as they are,
// then `children`. Keys the page shows that are missing from both are removed. Keeping a run of
// children by their count spares a thousand keys when one mark is placed at the end.
struct LayerPatch {
  std::size_t kept = 0;
  std::vector<LayerChild> children;
  // The patch as one JSON array: the count kept first when there is one, then each child, one
  // without content as its key, one with content as [key, element].
  std::string text() const;
};

class Surface {
 public:
  virtual ~Surface() = default;
  // The document rectangle the canvas shows: the layers that follow the pointer exactly (the
  // drag preview, the hit layer and the selection's handles).
  virtual void viewBox(const Box& box) = 0;
  // The scene under them (the page and the art): drawn over the canvas and `margin` pixels
  // beyond each of its edges, for the document rectangle `box`; then moved by `shift`, a
  // transform of those pixels about the scene's own corner, or not at all. While a pan or zoom
  // glides, the scene keeps what it drew and only the transform follows, which the page's
  // compositor applies without drawing the picture and the marks again.
  virtual void scene(const Box& box, double margin, const std::optional<Matrix>& shift) = 0;
  // The page rectangle under everything: the document's space.
  virtual void page(const Box& box) = 0;
  // The matrix of the art or hit layer, or none to remove it.
  virtual void layerMatrix(LayerId layer, const std::optional<Matrix>& matrix) = 0;
  // An image source the layers will name by its number. Called once per source, before the
  // first patch that uses it, so a screenshot crosses to the page once.
  virtual void defineSource(int token, const ImageSource& source) = 0;
  // A source no layer uses any longer.
  virtual void dropSource(int token) = 0;
  virtual void layer(LayerId layer, const LayerPatch& patch) = 0;
  // The pointer shown over the canvas.
  virtual void cursor(std::string_view cursor) = 0;
};

class StatusLine {
 public:
  virtual ~StatusLine() = default;
  virtual void title(std::string_view title) = 0;
  virtual void hint(std::string_view hint) = 0;
  virtual void message(std::string_view text, MessageKind kind) = 0;
  virtual void vocabulary(std::string_view label, std::string_view tooltip) = 0;
};

class Timers {
 public:
  virtual ~Timers() = default;
  // Runs `fire` once after `ms` milliseconds, on the editor's own thread; returns a handle.
  virtual int after(double ms, std::function<void()> fire) = 0;
  // Forgets a timer that has not fired; a handle that already fired is ignored.
  virtual void cancel(int timer) = 0;
};

// The style sheet's named colour properties.
class Theme {
 public:
  virtual ~Theme() = default;
  virtual void property(std::string_view name, std::string_view value) = 0;
};

// The toolbar and the Clear confirmation. Their contents arrive as element trees for the page's
// keyed reconciler; what a tree cannot say (a slider's live value, a modal dialog being open)
// has a call of its own.
class Chrome {
 public:
  virtual ~Chrome() = default;
  // Whether the platform offers a native modal dialog.
  virtual bool modal() const = 0;
  // The accessible name of a region of the page's markup ("bar", "surface").
  virtual void name(std::string_view region, std::string_view label) = 0;
  // The children of a chrome region: "bar", or "dialogs" for modal dialogs appended to the page.
  // Their elements are HTML except inside an "svg" element.
  virtual void region(std::string_view region, const LayerPatch& patch) = 0;
  // A range control's value; its attribute would only set the value it starts from.
  virtual void slider(std::string_view id, double value) = 0;
  // Opens a modal dialog modally, or closes it.
  virtual void dialog(std::string_view id, bool open) = 0;
};

struct Ports {
  Surface& surface;
  StatusLine& status;
  Timers& timers;
  Theme& theme;
  Chrome& chrome;
  // The text caret (caret.h) and the picture cutter (pictures.h). Without them the editor still
  // runs: the caret keeps its state without a field, and a crop trims geometry only.
  Caret* caret = nullptr;
  Pictures* pictures = nullptr;
};

}  // namespace nestrel
