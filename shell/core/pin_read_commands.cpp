// Pinning and reading end a capture as a cancel does for the editor: its window comes back only
// if it was on screen, and nothing is sent to it. The region is cut under the slot's lock and the
// slot emptied in the same hold, as region_chosen does.
#include "core/pin_read_commands.h"

#include "core/failure.h"
#include "core/png.h"
#include "core/reading_text.h"
#include "core/region.h"

namespace nestrel {

namespace {

struct Cut {
  RgbaImage picture;
  std::int32_t x = 0, y = 0;  // on the desktop, physical pixels
};

Cut cutAndRelease(CaptureSlot& slot, const Arguments& args) {
  const std::uint32_t x = args.u32("x"), y = args.u32("y");
  const std::uint32_t width = args.u32("width"), height = args.u32("height");
  std::lock_guard held(slot.lock);
  if (!slot.capture) throw CommandFailure(NOTHING_CAPTURED);
  // A cut that succeeds starts where it was asked to: only its size is limited to the picture.
  Cut cut{cutRegion(*slot.capture->pixels, x, y, width, height),
          slot.capture->originX + static_cast<std::int32_t>(x),
          slot.capture->originY + static_cast<std::int32_t>(y)};
  slot.capture.reset();
  return cut;
}

void endCapture(Host& host, CaptureSlot& slot) {
  host.closeOverlay();
  if (slot.wasVisible) host.restoreMainWindow(slot.wasMaximized);
}

Json region_pinned(Host& host, CaptureSlot& slot, const Arguments& args) {
  Cut cut = cutAndRelease(slot, args);
  // The pin first: the overlay's picture then gives way to the same pixels, never to the desktop
  // that may have changed beneath it.
  host.pinPicture(std::move(cut.picture), cut.x, cut.y);
  endCapture(host, slot);
  return nullptr;
}

Json region_read(Host& host, CaptureSlot& slot, const Arguments& args) {
  const Cut cut = cutAndRelease(slot, args);
  // The overlay goes at once; the reading happens behind it and says how it went.
  endCapture(host, slot);
  try {
    host.notify(readingNotice(host.copyText(cut.picture)));
  } catch (const std::exception& failure) {
    host.diagnose(std::string("could not copy the text: ") + failure.what());
    host.notify(failure.what());
  }
  return nullptr;
}

Json copy_text(Host& host, const Arguments& args) {
  const RgbaImage picture = decodePng(args.bytes("bytes"));
  return Json{{"lines", host.copyText(picture)}};
}

}  // namespace

void addPinAndReadCommands(CommandTable& table, Host& host, CaptureSlot& slot) {
  table.add(Command{"region_pinned", Runs::Worker,
                    [&host, &slot](const Arguments& a) { return region_pinned(host, slot, a); }});
  table.add(Command{"region_read", Runs::Worker,
                    [&host, &slot](const Arguments& a) { return region_read(host, slot, a); }});
  table.add(Command{"copy_text", Runs::Worker,
                    [&host](const Arguments& a) { return copy_text(host, a); }});
}

}  // namespace nestrel
