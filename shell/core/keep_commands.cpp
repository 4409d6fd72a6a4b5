// Both end a capture as a cancel does for the editor: its window comes back only if it was on
// screen. The region's PNG is the clipboard's and the saved file's alike, encoded once.
#include "core/keep_commands.h"

#include <ctime>
#include <functional>
#include <future>

#include "core/failure.h"
#include "core/png_quick.h"
#include "core/shot_document.h"
#include "core/shot_save.h"

namespace nestrel {

namespace {

// Ends a capture by cutting out the chosen region and keeping it. keep() does the part both
// commands share: it starts the PNG encoding on another thread, offers the result to the clipboard
// as a shared future, then closes the overlay and restores the window. region_saved afterwards
// waits for that same future and writes its bytes to disk.
struct Kept {
  std::shared_future<std::string> png;
  std::uint32_t width = 0, height = 0;
  bool copied = false;
};

Kept keep(Host& host, CaptureSlot& slot, const Arguments& args) {
  RgbaImage cut = takeChosenRegion(slot, args);
  // The size is copied here because the next statement moves the picture into the encoding task.
  Kept kept{{}, cut.width, cut.height, true};
  kept.png = std::async(std::launch::async, [cut = std::move(cut)] {
               return encodePngQuick(cut);
             }).share();
  // A clipboard failure is recorded and not passed on, so the overlay still closes and the save
  // can still go ahead.
  try {
    host.putOnClipboard(kept.png);
  } catch (const std::exception& failure) {
    host.diagnose(std::string("could not copy the capture to the clipboard: ") + failure.what());
    kept.copied = false;
  }
  host.closeOverlay();
  if (slot.wasVisible) host.restoreMainWindow(slot.wasMaximized);
  return kept;
}

Json region_copied(Host& host, CaptureSlot& slot, const Arguments& args) {
  const Kept kept = keep(host, slot, args);
  host.notify(kept.copied ? COPIED_NOTICE : "could not copy the capture to the clipboard");
  return nullptr;
}

Json region_saved(Host& host, CaptureSlot& slot, const Arguments& args) {
  // The arguments are read before keep() takes the region and closes the overlay.
  const std::string folder = args.string("folder");
  const std::string pattern = args.string("pattern");
  const bool document = args.boolean("document");
  const Kept kept = keep(host, slot, args);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  try {
    // get() waits for the encoder and rethrows its failure, so it belongs inside the try. The
    // reference stays valid as long as kept holds the future.
    const std::string& png = kept.png.get();
    // Left empty when no document is wanted. Otherwise it refers to locals of this function, so it
    // must not be called after they are gone.
    std::function<std::string()> text;
    if (document) {
      text = [&png, &kept] { return screenshotDocument(png, kept.width, kept.height); };
    }
    host.notify(savedNotice(saveShot(folder, pattern, local, png, text).png));
  } catch (const std::exception& failure) {
    // Nothing is lost while the clipboard holds it: say where it still is.
    const std::string why = std::string("could not save the capture: ") + failure.what();
    host.diagnose(why);
    host.notify(why + (kept.copied ? " (it is on the clipboard)" : ""));
  }
  return nullptr;
}

}  // namespace

std::string savedNotice(const std::string& path) {
  return "saved " + path + " and copied it to the clipboard";
}

// The commands hold references to host and slot, so both must outlive the table.
void addKeepCommands(CommandTable& table, Host& host, CaptureSlot& slot) {
  table.add(Command{"region_copied", Runs::Worker,
                    [&host, &slot](const Arguments& a) { return region_copied(host, slot, a); }});
  table.add(Command{"region_saved", Runs::Worker,
                    [&host, &slot](const Arguments& a) { return region_saved(host, slot, a); }});
}

}  // namespace nestrel
