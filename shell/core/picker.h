// The region overlay's picker: the one rectangle a person draws, picks or adjusts on the frozen
// desktop, kept in page pixels, with the window frames it can snap to.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace nestrel {

// A point in page pixels: the overlay windows' logical pixels, over the whole picture.
struct PickPoint {
  double x = 0;
  double y = 0;
  bool operator==(const PickPoint&) const = default;
};

// A rectangle from its top-left corner: in page pixels on the screen, in capture pixels in
// what is sent.
struct PickRect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  bool operator==(const PickRect&) const = default;
};

// The gesture under way: "draw", "move" or a grip's name ("nw", "n", ... "w").
struct PickDrag {
  std::string mode;
  PickPoint from;                   // the pointer at the press
  std::optional<PickRect> start;    // the selection at the press (move and grips)
  std::optional<std::size_t> over;  // draw: the window under the press, until it is a drag
  bool dragging = false;            // draw: the pointer has gone more than 3 px from `from`
  bool operator==(const PickDrag&) const = default;
};

struct Picker {
  // The frozen desktop in capture pixels. A picker that is not `usable` (no picture came, or it
  // could not be shown) only cancels.
  double width = 0;
  double height = 0;
  bool usable = false;
  // The window's inner size in page pixels.
  double innerWidth = 0;
  double innerHeight = 0;
  std::vector<PickRect> windows;  // capture pixels, front-most first
  std::vector<PickRect> frames;   // the same windows in page pixels
  std::optional<PickRect> sel;
  std::optional<PickDrag> drag;
  bool picked = false;
  std::optional<std::size_t> hovered;  // index into `frames`
  // The bar's width in page pixels, which its buttons decide: it is kept on the window by it.
  double barWidth = 128;
};

// Drags of this many page pixels or fewer are clicks; selections narrower or lower than the
// minimum are a change of mind.
inline constexpr double DRAG_THRESHOLD = 3;
inline constexpr double MINIMUM_SIZE = 4;

// A picker over a desktop of width by height capture pixels shown in a window of the inner
// size. Sizes that are not positive finite numbers leave it unusable. Frames without area, or
// lying wholly outside the desktop, can never be picked and are left out.
Picker startPicker(double width, double height, std::vector<PickRect> windows, double innerWidth,
                   double innerHeight);

// The picture could not be shown after all: nothing can be chosen any more, only cancelled.
void pickerFailed(Picker& picker);

// The window changed size: the frames are converted again and the selection follows the
// picture, so that it keeps covering the same pixels.
void resizePicker(Picker& picker, double innerWidth, double innerHeight);

// Capture pixels per page pixel, from the window's size at this moment.
double scaleX(const Picker& picker);
double scaleY(const Picker& picker);

// The integer nearest to v, halves going up.
double nearest(double v);

// The front-most frame holding the point, edges included.
std::optional<std::size_t> windowAt(const Picker& picker, PickPoint p);

// Keeps a rectangle wholly on the window with its size (cut only where it is larger than the
// window): a selection moved against any edge stops there, as large as it was.
PickRect clamp(const Picker& picker, PickRect r);

// The part of a rectangle that lies on the window (no size when none does): an edge pushed past
// the window's edge stops there and the opposite edge stays where it was.
PickRect within(const Picker& picker, PickRect r);

}  // namespace nestrel
