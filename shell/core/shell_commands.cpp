// The command table: names, argument checks, the thread each runs on, and what each answers.
#include "core/shell_commands.h"

#include <algorithm>
#include <future>
#include <memory>

#include "core/base64.h"
#include "core/documents.h"
#include "core/editor_life.h"
#include "core/events.h"
#include "core/failure.h"
#include "core/file_replace.h"
#include "core/keep_commands.h"
#include "core/pin_read_commands.h"
#include "core/png.h"
#include "core/png_quick.h"
#include "core/region.h"
#include "core/utf8_text.h"

namespace nestrel {

FileFilter openFilter() {
  return {"nestrel", {"tolv", "svg", "png", "jpg", "jpeg", "webp", "gif"}};
}

FileFilter documentFilter() {
  return {"tolvex graphic", {"tolv"}};
}

FileFilter exportFilter(const std::string& extension) {
  return {extension, {extension}};
}

std::string clipboardPng(std::string_view file) {
  const RgbaImage picture = decodePng(file);
  const auto header = pngHeader(file);
  if (header && header->bitDepth == 8 && header->colourType == 6) return std::string(file);
  return encodePngQuick(picture);
}

namespace {

Json open_document(Host& host) {
  const auto chosen = host.chooseFileToOpen(openFilter());
  if (!chosen) return nullptr;
  // A picture or an SVG opens as it would dropped on a page; only a document is text.
  if (const auto type = pictureTypeOf(fileNameOf(*chosen))) return read_picture(*chosen, *type);
  return toJson(read_document(*chosen));
}

Json save_document(Host& host, const Arguments& args) {
  const std::string text = args.string("text");
  const std::optional<std::string> path = args.nullableString("path");
  const std::string suggested = args.string("suggested");
  std::optional<std::string> target = path;
  if (!target || target->empty()) target = host.chooseFileToSave(documentFilter(), suggested);
  if (!target) return nullptr;
  replaceFile(*target, text);
  return lossyUtf8(*target);
}

Json save_bytes(Host& host, const Arguments& args) {
  const std::string bytes = args.bytes("bytes");
  const std::string suggested = args.string("suggested");
  const std::string filter = args.string("filter");
  const auto target = host.chooseFileToSave(exportFilter(filter), suggested);
  if (!target) return nullptr;
  replaceFile(*target, bytes);
  return lossyUtf8(*target);
}

Json captured_desktop(CaptureSlot& slot) {
  std::lock_guard held(slot.lock);
  if (!slot.capture) throw CommandFailure(NOTHING_CAPTURED);
  return desktopAnswer(*slot.capture);
}

Json screen_windows(Host& host, CaptureSlot& slot) {
  std::lock_guard held(slot.lock);
  Json frames = Json::array();
  if (!slot.capture) return frames;
  for (const WindowFrame& frame : host.windowFrames(*slot.capture)) {
    frames.push_back(toJson(frame));
  }
  return frames;
}

Json capture_region(Host& host, CaptureSlot& slot) {
  // A picture is held exactly while an overlay is open. A second trigger then must not note the
  // main window as hidden (the first capture hid it, so it would never come back) nor swap the
  // picture under the selection the person is making.
  // Triggers arrive on several workers, so one capture may still be photographing when the next
  // asks: it counts as open from its first step.
  {
    std::lock_guard held(slot.lock);
    if (slot.capture || slot.capturing) throw CommandFailure(OVERLAY_EXISTS);
    slot.capturing = true;
  }
  struct Done {
    CaptureSlot& slot;
    ~Done() {
      std::lock_guard held(slot.lock);
      slot.capturing = false;
    }
  } done{slot};
  const MainWindowState main = host.hideMainWindow();
  slot.wasVisible = main.visible;
  // Nothing of ours on screen, nothing to wait for: the photograph is taken at once.
  if (const CaptureWait wait = captureWait(main.visible); wait.forEditor) {
    host.waitUntilHidden(wait.limit);
  }
  FrozenCapture frozen;
  DesktopBounds bounds;
  try {
    auto desktop =
        std::make_shared<const RgbaImage>(composeDesktop(host.photographMonitors(), &bounds));
    frozen =
        FrozenCapture{desktop, desktop->width, desktop->height, bounds.originX, bounds.originY};
  } catch (...) {
    host.restoreMainWindow(main.maximized);
    throw;
  }
  slot.wasMaximized = main.maximized;
  const std::shared_ptr<const RgbaImage> picture = frozen.pixels;
  {
    std::lock_guard held(slot.lock);
    slot.capture = std::move(frozen);
  }
  try {
    host.openOverlay(bounds, picture);
  } catch (...) {
    // Nothing would ever send the region or the cancel: end the capture as a cancel does.
    {
      std::lock_guard held(slot.lock);
      slot.capture.reset();
    }
    host.closeOverlay();
    if (main.visible) host.restoreMainWindow(main.maximized);
    throw;
  }
  return nullptr;
}

void close_overlay(Host& host, CaptureSlot& slot, bool showMain) {
  host.closeOverlay();
  if (showMain) host.restoreMainWindow(slot.wasMaximized);
}

Json region_chosen(Host& host, CaptureSlot& slot, const Arguments& args) {
  RgbaImage cut = takeChosenRegion(slot, args);
  // The file is written on other threads while the clipboard is taken and the overlay closes:
  // whoever reads the clipboard first waits for the rest, and nobody waits for it before then.
  const std::shared_future<std::string> png =
      std::async(std::launch::async, [cut = std::move(cut)] {
        return encodePngQuick(cut);
      }).share();
  bool copied = true;
  try {
    host.putOnClipboard(png);
  } catch (const std::exception& failure) {
    host.diagnose(std::string("could not copy the capture to the clipboard: ") + failure.what());
    copied = false;
  }
  close_overlay(host, slot, true);
  host.broadcast(EVENT_CAPTURE_COPIED, copied);
  host.broadcastPicture(EVENT_CAPTURED, png);
  return nullptr;
}

Json region_cancelled(Host& host, CaptureSlot& slot) {
  {
    std::lock_guard held(slot.lock);
    slot.capture.reset();
  }
  close_overlay(host, slot, slot.wasVisible);
  return nullptr;
}

Json copy_image(Host& host, const Arguments& args) {
  std::promise<std::string> png;
  png.set_value(clipboardPng(args.bytes("bytes")));
  host.putOnClipboard(png.get_future().share());
  return nullptr;
}

}  // namespace

RgbaImage takeChosenRegion(CaptureSlot& slot, const Arguments& args) {
  const std::uint32_t x = args.u32("x"), y = args.u32("y");
  const std::uint32_t width = args.u32("width"), height = args.u32("height");
  const std::optional<float> rounded = args.nullableF32("rounded");
  RgbaImage cut;
  {
    std::lock_guard held(slot.lock);
    if (!slot.capture) throw CommandFailure(NOTHING_CAPTURED);
    cut = cutRegion(*slot.capture->pixels, x, y, width, height);
    slot.capture.reset();
  }
  if (rounded) roundCorners(cut, *rounded);
  return cut;
}

CommandTable shellCommands(Host& host, CaptureSlot& slot) {
  CommandTable table;
  const auto worker = [&](const char* name, std::function<Json(const Arguments&)> run) {
    table.add(Command{name, Runs::Worker, std::move(run)});
  };
  const auto uiThread = [&](const char* name, std::function<Json(const Arguments&)> run) {
    table.add(Command{name, Runs::UiThread, std::move(run)});
  };
  worker("open_document", [&host](const Arguments&) { return open_document(host); });
  worker("save_document", [&host](const Arguments& a) { return save_document(host, a); });
  worker("save_bytes", [&host](const Arguments& a) { return save_bytes(host, a); });
  worker("copy_image", [&host](const Arguments& a) { return copy_image(host, a); });
  worker("capture_region", [&host, &slot](const Arguments&) { return capture_region(host, slot); });
  uiThread("captured_desktop", [&slot](const Arguments&) { return captured_desktop(slot); });
  uiThread("screen_windows",
           [&host, &slot](const Arguments&) { return screen_windows(host, slot); });
  worker("region_chosen",
         [&host, &slot](const Arguments& a) { return region_chosen(host, slot, a); });
  worker("region_cancelled",
         [&host, &slot](const Arguments&) { return region_cancelled(host, slot); });
  addPinAndReadCommands(table, host, slot);
  addKeepCommands(table, host, slot);
  return table;
}

}  // namespace nestrel
