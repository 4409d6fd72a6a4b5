// The command table: names, argument checks, the thread each runs on, and what each answers.
#include "core/shell_commands.h"

#include "core/documents.h"
#include "core/failure.h"
#include "core/file_replace.h"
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

Json region_chosen(CaptureSlot& slot, const Arguments& args) {
  args.u32("x");
  args.u32("y");
  args.u32("width");
  args.u32("height");
  args.nullableF32("rounded");
  std::lock_guard held(slot.lock);
  if (!slot.capture) throw CommandFailure(NOTHING_CAPTURED);
  throw CommandFailure(CAPTURE_UNAVAILABLE);
}

Json region_cancelled(CaptureSlot& slot) {
  std::lock_guard held(slot.lock);
  slot.capture.reset();
  return nullptr;
}

}  // namespace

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
  worker("copy_image", [](const Arguments& a) -> Json {
    a.bytes("bytes");
    throw CommandFailure(CLIPBOARD_UNAVAILABLE);
  });
  worker("capture_region",
         [](const Arguments&) -> Json { throw CommandFailure(CAPTURE_UNAVAILABLE); });
  uiThread("captured_desktop", [&slot](const Arguments&) { return captured_desktop(slot); });
  uiThread("screen_windows",
           [&host, &slot](const Arguments&) { return screen_windows(host, slot); });
  worker("region_chosen", [&slot](const Arguments& a) { return region_chosen(slot, a); });
  worker("region_cancelled", [&slot](const Arguments&) { return region_cancelled(slot); });
  return table;
}

}  // namespace nestrel
