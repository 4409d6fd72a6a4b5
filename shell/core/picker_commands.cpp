// Confirming and cancelling. The overlay works in its own pixels; only here, when something is
// sent, does a selection become capture pixels, so a display scale cannot shift what is cut.
#include "core/picker_commands.h"

#include <algorithm>
#include <cmath>
#include <optional>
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

// The selection in capture pixels as a command of that kind, or none when there is no selection
// worth taking.
std::optional<PickerCommand> region(const Picker& p, PickerCommand::Kind kind) {
  if (!p.usable || !p.sel || p.sel->w < MINIMUM_SIZE || p.sel->h < MINIMUM_SIZE) {
    return std::nullopt;
  }
  const double sx = scaleX(p);
  const double sy = scaleY(p);
  if (!std::isfinite(sx) || !std::isfinite(sy) || sx <= 0 || sy <= 0) return std::nullopt;
  PickerCommand c{kind};
  std::tie(c.x, c.width) = span(p.sel->x, p.sel->w, sx, std::floor(p.width));
  std::tie(c.y, c.height) = span(p.sel->y, p.sel->h, sy, std::floor(p.height));
  return c;
}

}  // namespace

PickerCommand takeIt(const Picker& p) {
  std::optional<PickerCommand> c = region(p, PickerCommand::Kind::Chosen);
  if (!c) return cancelled();
  if (p.picked) c->rounded = static_cast<float>(PICKED_RADIUS * scaleX(p));
  return *c;
}

PickerCommand pinIt(const Picker& p) {
  return region(p, PickerCommand::Kind::Pinned).value_or(PickerCommand{});
}

PickerCommand readIt(const Picker& p) {
  return region(p, PickerCommand::Kind::Read).value_or(PickerCommand{});
}

PickerCommand dropIt(const Picker&) {
  return cancelled();
}

PickerCommand pickerKey(const Picker& p, std::string_view key) {
  if (key == "Escape") return dropIt(p);
  if (key == "Enter" && p.sel) return takeIt(p);
  if (key == "p") return pinIt(p);
  if (key == "t") return readIt(p);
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
    case PickerCommand::Kind::Pinned:
      return "region_pinned";
    case PickerCommand::Kind::Read:
      return "region_read";
    case PickerCommand::Kind::None:
      break;
  }
  return "";
}

}  // namespace nestrel
