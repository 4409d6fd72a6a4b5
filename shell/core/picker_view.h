// What the overlay shows for a picker state: which elements are visible, where they sit in page
// pixels, and the size label's text.
#pragma once

#include <string>

#include "core/picker.h"

namespace nestrel {

struct PickBox {
  bool shown = false;
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  bool operator==(const PickBox&) const = default;
};

struct PickerView {
  bool veil = false;  // the dimming over the whole picture while nothing is selected
  bool tip = false;   // the hint at the top
  PickBox frame;      // the highlight of the window under the pointer
  PickBox hole;       // the selection with its grips
  PickBox size;       // the size label: its position only (its size is its text's)
  std::string sizeText;
  PickBox bar;  // the action bar: its position only
  bool operator==(const PickerView&) const = default;
};

// The room the bar needs below the selection, and the width of the bar the look was made with.
inline constexpr double BAR_GAP = 8;
inline constexpr double BAR_HEIGHT = 40;
inline constexpr double BAR_WIDTH = 128;

PickerView paintPicker(const Picker& picker);

}  // namespace nestrel
