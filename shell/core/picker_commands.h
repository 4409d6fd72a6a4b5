// How the picker ends: the inputs that confirm, pin, read or cancel, and the command each one
// sends, with the selection converted to capture pixels at that moment.
#pragma once

#include <optional>
#include <string_view>

#include "core/picker.h"
#include "core/settings.h"

namespace nestrel {

struct PickerCommand {
  // Pinned: the region stays on screen in a window of its own; Read: its text goes to the
  // clipboard. Neither reaches the editor.
  enum class Kind { None, Chosen, Cancelled, Pinned, Read };
  Kind kind = Kind::None;
  // Chosen, Pinned, Read: the region in capture pixels; Chosen: the corner radius a picked
  // window is cut with.
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  std::optional<double> rounded;
  // Chosen: what to do with it when the person picked it from the bar's menu; none for the
  // action the settings choose (Enter, the Capture button).
  std::optional<AfterCapture> after;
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
// The selection pinned to the screen, or its text read: nothing without a selection worth taking,
// so that a stray key leaves the overlay as it was.
PickerCommand pinIt(const Picker& picker);
PickerCommand readIt(const Picker& picker);

// A key as the platform names it: Enter confirms a selection, Escape cancels, "p" pins and "t"
// reads.
PickerCommand pickerKey(const Picker& picker, std::string_view key);
// A double click on the selection confirms it. Where it happened is asked of the picker, not of
// what is drawn under the pointer: the pointer is held by the window a gesture began in, and a
// double click after one may arrive anywhere.
PickerCommand doubleClick(const Picker& picker, PickPoint at);
// The context menu's request (the right button, the menu key) cancels.
PickerCommand contextMenu(const Picker& picker);

// The command's name in the command table ("region_chosen", "region_cancelled", "region_pinned",
// "region_read"; empty for None).
std::string_view commandName(const PickerCommand& command);

}  // namespace nestrel
