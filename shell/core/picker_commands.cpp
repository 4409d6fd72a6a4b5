// Confirming and cancelling. The overlay works in its own pixels; only here, when something is
// sent, does a selection become capture pixels, so a display scale cannot shift what is cut.
#include "core/picker_commands.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace nestrel {

namespace {

PickerCommand cancelled() {
  return PickerCommand{PickerCommand::Kind::Cancelled};
}

// One axis of the region: its start and length in capture pixels, inside 0 to `size`.
std::pair<double, double> span(double start, double length, double scale, double size) {
  const double from = std::clamp(nearest(start * scale), 0.0, size - 1);
  const double extent = std::clamp(nearest(length * scale), 1.0, size - from);
  return {from, extent};
}

}  // namespace

PickerCommand takeIt(const Picker& p) {
  if (!p.usable || !p.sel || p.sel->w < MINIMUM_SIZE || p.sel->h < MINIMUM_SIZE) {
    return cancelled();
  }
  const double sx = scaleX(p);
  const double sy = scaleY(p);
  if (!std::isfinite(sx) || !std::isfinite(sy) || sx <= 0 || sy <= 0) return cancelled();
  PickerCommand c{PickerCommand::Kind::Chosen};
  std::tie(c.x, c.width) = span(p.sel->x, p.sel->w, sx, std::floor(p.width));
  std::tie(c.y, c.height) = span(p.sel->y, p.sel->h, sy, std::floor(p.height));
  if (p.picked) c.rounded = static_cast<float>(PICKED_RADIUS * sx);
  return c;
}

PickerCommand dropIt(const Picker&) {
  return cancelled();
}

PickerCommand pickerKey(const Picker& p, std::string_view key) {
  if (key == "Escape") return dropIt(p);
  if (key == "Enter" && p.sel) return takeIt(p);
  return {};
}

PickerCommand doubleClick(const Picker& p, PickPoint at) {
  if (!p.sel) return {};
  const PickRect& s = *p.sel;
  if (at.x < s.x || at.x > s.x + s.w || at.y < s.y || at.y > s.y + s.h) return {};
  return takeIt(p);
}

PickerCommand contextMenu(const Picker& p) {
  return dropIt(p);
}

std::string_view commandName(const PickerCommand& c) {
  switch (c.kind) {
    case PickerCommand::Kind::Chosen:
      return "region_chosen";
    case PickerCommand::Kind::Cancelled:
      return "region_cancelled";
    case PickerCommand::Kind::None:
      break;
  }
  return "";
}

}  // namespace nestrel
