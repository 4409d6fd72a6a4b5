// What the window shows now, remembered so that a repaint sends the page only what changed:
// the layers' children as compact JSON, the image sources by number, and the view's numbers.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "editor/chrome/chrome_items.h"
#include "editor/state/ports.h"
#include "model/document.h"
#include "svg/element.h"

namespace nestrel {

// One child of a layer: its key (the data-id it draws, made unique within the layer), its
// element as JSON, and the image sources that JSON names.
struct LayerItem {
  std::string key;
  std::shared_ptr<const std::string> json;
  std::vector<ImageSource> sources;
};

// Image sources by number. A source's text crosses to the page once, when it is first drawn, and
// is named by its number afterwards; the number lives as long as something drawn uses it.
class SourceTokens {
 public:
  // The number of a source, giving it one the first time it is seen.
  int token(const ImageSource& source);
  // The source of a number the page knows, or null.
  const ImageSource* source(int token) const;
  // The number of a source the page holds already; 0 for one it does not.
  int shown(const ImageSource& source) const;
  // Defines on the page the sources numbered since the last call.
  void define(Surface& surface);
  // Drops, on the page too, every source that none of the items uses.
  void collect(const std::vector<const std::vector<LayerItem>*>& layers, Surface& surface);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    int token;
    ImageSource source;
    bool defined = false;
  };
  // Keyed by the shared text's address: the same source drawn twice, or kept in an undo
  // snapshot, is the same text. Holding the source keeps the address from being reused.
  std::unordered_map<const std::string*, Entry> entries_;
  std::unordered_map<int, const std::string*> byToken_;
  int next_ = 1;
};

// The element as the page's reconciler reads it, with each image source written as its number
// and added to `used`.
std::string encodeElement(const Element& element, SourceTokens& tokens,
                          std::vector<ImageSource>& used);

// The art and hit layers' children for a document, redrawn only for the entries that changed:
// an entry equal to the one drawn last time, under the same style table and hit tolerance, keeps
// its JSON, so moving one annotation draws one annotation.
class DocumentDrawing {
 public:
  // Returns whether anything differs from the previous call.
  bool update(const GraphicDocument& doc, double tolerance, SourceTokens& tokens);
  const std::vector<LayerItem>& art() const { return art_; }
  const std::vector<LayerItem>& hit() const { return hit_; }
  // The entries that could not be drawn, as (identifier, reason), in scene order. They are left
  // out of both layers; everything else is drawn.
  const std::vector<std::pair<std::string, std::string>>& failures() const { return failures_; }
  // How many entries the last update drew afresh.
  std::size_t redrawn() const { return redrawn_; }

 private:
  struct Entry {
    Primitive primitive;
    std::uint64_t pass = 0;  // the last update that met this entry
    std::optional<LayerItem> art;
    std::optional<LayerItem> hit;
    double tolerance = 0;
    std::optional<std::string> error;
  };
  std::unordered_map<std::string, Entry> entries_;
  std::map<std::string, Style> styles_;
  std::map<std::string, PaintServer> paints_;
  std::map<std::string, std::vector<RampStop>> ramps_;
  std::optional<LayerItem> defs_;
  std::vector<LayerItem> art_;
  std::vector<LayerItem> hit_;
  std::vector<std::pair<std::string, std::string>> failures_;
  std::size_t redrawn_ = 0;
  std::uint64_t pass_ = 0;
};

// What one layer shows.
struct LayerMemo {
  std::vector<LayerItem> shown;
  bool sent = false;
};

// Sends the page the layer's new children when they differ from what it shows.
void syncLayer(LayerId layer, const std::vector<LayerItem>& next, LayerMemo& memo,
               Surface& surface);

// Children of a layer built from an element tree (the ghost and the overlay), keyed like the
// document layers.
std::vector<LayerItem> itemsOf(const Element& root, SourceTokens& tokens);

// What the scene layer shows: the document rectangle it was drawn for (the view and a margin
// around it), at which canvas size, and the transform that carries it to the view now.
struct SceneShown {
  Box box;
  double width = 0;
  double height = 0;
  std::optional<Matrix> shift;
  bool operator==(const SceneShown&) const = default;
};

// How far the scene is drawn beyond each edge of the canvas, in screen pixels: a pan carries
// that much in from the side before the scene must be drawn again.
inline constexpr double SCENE_MARGIN = 160;

struct Screen {
  std::optional<Box> viewBox;
  std::optional<SceneShown> scene;
  // A wheel or pinch is under way: the scene is carried by a transform rather than drawn again,
  // until the gesture has rested (`settle`) for ZOOM_SETTLE_MS.
  bool gliding = false;
  std::optional<Box> page;
  std::array<std::optional<std::optional<Matrix>>, 2> matrices;  // art, hit
  std::optional<std::string> title;
  std::optional<std::string> hint;
  std::optional<std::string> cursor;
  ChromeShown chrome;
  std::string drawFailure;  // the last draw failure reported
  SourceTokens sources;
  DocumentDrawing drawing;
  std::array<LayerMemo, 4> layers;  // by LayerId
  std::uint64_t repaints = 0;       // full repaints so far
  // While a zoom goes on, the hit layer keeps the tolerance it was drawn with: widening a
  // thousand invisible copies on every wheel step costs more than the step itself. It is
  // brought up to date once the zoom has rested (`settle`, a timer), with the scene.
  std::optional<double> heldTolerance;
  std::optional<int> settle;
};

inline constexpr double ZOOM_SETTLE_MS = 150;

}  // namespace nestrel
