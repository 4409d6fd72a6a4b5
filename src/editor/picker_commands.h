// How the picker ends: the inputs that confirm or cancel, and the command each one sends, with
// the selection converted to capture pixels at that moment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/picker.h"

namespace nestrel {

struct PickerCommand {
  enum class Kind { None, Chosen, Cancelled };
  Kind kind = Kind::None;
  // Chosen: the region in capture pixels, and the corner radius a picked window is cut with.
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  std::optional<double> rounded;
  bool operator==(const PickerCommand&) const = default;
};

// The corner radius of a picked window, in page pixels: windows are drawn with rounded corners
// and the desktop shows behind them.
inline constexpr double PICKED_RADIUS = 8;

// Confirm: the selection as `region_chosen`, or `region_cancelled` when there is none worth
// taking. The region always lies on the picture: at least one pixel, never past its edges.
PickerCommand takeIt(const Picker& picker);
// Cancel.
PickerCommand dropIt(const Picker& picker);

// A key as the platform names it: Enter confirms a selection, Escape cancels.
PickerCommand pickerKey(const Picker& picker, std::string_view key);
// A double click on the selection confirms it. Where it happened is asked of the picker, not of
// the page's elements: the pointer is held by the page during a gesture, and a double click
// after one is reported on the page rather than on the selection.
PickerCommand doubleClick(const Picker& picker, Point at);
// The context menu's request (the right button, the menu key) cancels.
PickerCommand contextMenu(const Picker& picker);

// The command's name on the wire ("region_chosen", "region_cancelled"; empty for None) and its
// arguments as a JSON object.
std::string_view commandName(const PickerCommand& command);
std::string commandArguments(const PickerCommand& command);

}  // namespace nestrel
