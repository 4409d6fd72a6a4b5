// The text caret: the port through which the editor shows a multi-line text field over the
// canvas, and `TextEditor`, the one caret of an editor, which opens, places and finishes it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/document.h"

namespace nestrel {

// How the caret field is shown: its top-left corner in pixels from the surface's top-left
// corner, its font size in pixels, and the colour of its text and caret.
struct CaretLook {
  Point at;
  double fontSize = 0;
  std::string colour;
  bool operator==(const CaretLook&) const = default;
};

// The platform's multi-line text field laid over the canvas. The page implements it with a
// textarea in the surface; it reports typing, keys and the loss of focus back to the editor.
class Caret {
 public:
  virtual ~Caret() = default;
  // Creates the field holding `initial`, shows it as `look`, focuses it and selects its text.
  virtual void open(const CaretLook& look, std::string_view initial) = 0;
  // Moves the open field, and sizes its font, for a view that zoomed or panned.
  virtual void place(const CaretLook& look) = 0;
  // Makes the field `columns` character widths wide and `lines` ems tall: what its content needs,
  // since it never wraps. Known here, so the page need not measure its layout on every key.
  virtual void fit(std::size_t columns, double lines) = 0;
  // The open field's text.
  virtual std::string text() = 0;
  // Removes the field. Finishes nothing: what the removal's loss of focus reports is ignored.
  virtual void close() = 0;
};

// The caret's width in character widths for a text: its longest line in UTF-16 code units (at
// least 1) and one more, so what is typed always fits and is what will be drawn.
std::size_t caretColumns(std::string_view text);
// The caret's height in ems for a text: its lines at the line height.
double caretHeight(std::string_view text);

// The editor's one caret. Without a platform field (`host` null) it still keeps its state and
// the text reported by `input`, so the editor runs headless.
class TextEditor {
 public:
  using OnCommit = std::function<void(std::string text, std::optional<Primitive> primitive)>;
  using OnCancel = std::function<void()>;

  TextEditor(Caret* host, OnCommit onCommit, OnCancel onCancel = {});

  // Opens a caret with its baseline starting at `at` (pixels from the surface's corner), for
  // text of `size` document units at the view's `scale`. Any open caret closes silently first.
  void open(Point at, double size, double scale, std::string colour, std::string initial = {},
            std::optional<Primitive> primitive = std::nullopt);
  // Finishes the caret: closes it silently and hands its text and label to onCommit.
  void commit();
  // Removes the caret without finishing it; onCancel runs unless `silent`.
  void close(bool silent);
  // The text changed: the field is sized to it again.
  void input(std::string_view text);
  // Places the open caret again for a view that changed; does nothing when nothing moved.
  void follow(Point at, double scale);

  bool active() const { return active_; }
  std::string text() const;
  const CaretLook& look() const { return look_; }

  // The label being edited, or none for new text.
  std::optional<Primitive> primitive;
  // Set before opening: the document point of the first baseline, and the text size.
  Point lastPoint;
  double lastSize = 0;

 private:
  Caret* host_;
  OnCommit onCommit_;
  OnCancel onCancel_;
  bool active_ = false;
  std::string text_;
  double size_ = 0;
  CaretLook look_;
};

}  // namespace nestrel
