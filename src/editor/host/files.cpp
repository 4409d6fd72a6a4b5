// The roads by which documents and pictures come in and go out. Each command works on the
// document open when it started, since its reading, encoding and shell calls complete later.
#include "editor/host/files.h"

#include <cmath>
#include <memory>
#include <utility>

#include "editor/chrome/messages.h"
#include "editor/host/adopt.h"
#include "editor/host/host_bridge.h"
#include "files/refusal.h"
#include "files/slug.h"
#include "files/writer.h"
#include "svg/standalone.h"

namespace nestrel {

namespace {

// Keeps just the exception's message. The second field is the failure's name, left empty here,
// which is what saveCommand compares with ABORT_ERROR to tell a dismissed chooser from a real
// fault.
Failure failureOf(const std::exception& e) {
  return {e.what(), ""};
}

// The file commands need the platform; an editor without one says so rather than crash.
bool attached(Editor& editor) {
  // The save, export and copy functions below use `editor.host.files` without testing it, so a
  // command has to pass this check before it calls them.
  if (editor.host.files) return true;
  say(editor, "files are not available here", MessageKind::Bad);
  return false;
}

// For example 2.5 gives 3, 640.4 gives 640, and 0.3 or a negative size gives 1.
int pixels(double units) {
  // Halves upward; a space too small to round to a pixel still gives one.
  const double rounded = std::floor(units + 0.5);
  // The upper bound is applied before the cast because converting a double beyond int's range is
  // undefined.
  return rounded < 1 ? 1 : rounded > 1e9 ? 1000000000 : static_cast<int>(rounded);
}

}  // namespace

// Tries the shell first, then the file already known, then the save picker, then a plain download.
// The shell test has to lead, since canWriteInPlace is also true inside a shell and would send the
// text to the page's picker.
void saveDocument(Editor& editor, const GraphicDocument& doc, std::optional<std::string> fileRef,
                  Then<std::optional<std::string>> then) {
  std::string text;
  // The whole text is made before a destination is touched, so a document that cannot be written
  // leaves an existing file as it was.
  try {
    text = write(doc);
  } catch (const std::exception& e) {
    then.failed(failureOf(e));
    return;
  }
  const std::string name = slug(doc.title) + ".tolv";
  if (isShell(editor)) {
    shell::saveDocument(editor, text, std::move(fileRef), name, std::move(then));
  } else if (fileRef) {
    // The bool answer is dropped and the same reference handed back, so saveCommand goes on
    // holding the file it had.
    editor.host.files->writeTo(*fileRef, text,
                               {[then, fileRef](bool) { then.done(fileRef); }, then.failed});
  } else if (canWriteInPlace(editor)) {
    editor.host.files->saveAs(
        name, text, {[then](std::string handle) { then.done(std::move(handle)); }, then.failed});
  } else {
    // The download reports nothing back, so completion follows at once. None as the reference
    // means there is no file that a later save could write to in place.
    editor.host.files->download(text, name, "text/plain;charset=utf-8");
    then.done(std::nullopt);
  }
}

// The document is read in full before this returns, so the reference need not outlive the call
// even though the shell answers later.
void exportSVG(Editor& editor, const GraphicDocument& doc, Then<bool> then) {
  std::string text;
  try {
    text = toSVG(doc);
  } catch (const std::exception& e) {
    then.failed(failureOf(e));
    return;
  }
  const std::string name = slug(doc.title) + ".svg";
  if (isShell(editor)) {
    // The path is not passed on, and a cancelled dialog completes with true as well. The value
    // therefore does not tell whether a file was written.
    shell::saveBytes(editor, text, name, "svg",
                     {[then](const std::optional<std::string>&) { then.done(true); }, then.failed});
  } else {
    editor.host.files->download(text, name, "image/svg+xml");
    then.done(true);
  }
}

// A space of 640.4 by 0.2 units becomes 640 by 1.
PixelSize rasterSize(const GraphicDocument& doc) {
  return {pixels(doc.space.width), pixels(doc.space.height)};
}

// The layers are built for the same size the rasteriser is then given, so the two must come from
// one rasterSize call. Layer building can throw and is turned into a failure here; later faults
// arrive through `then.failed`.
void rasterise(Editor& editor, const GraphicDocument& doc, Then<std::string> then) {
  const PixelSize size = rasterSize(doc);
  std::vector<RasterLayer> layers;
  try {
    layers = rasterLayers(doc, size);
  } catch (const std::exception& e) {
    then.failed(failureOf(e));
    return;
  }
  // rasterSize has already made both sides whole numbers from 1 to 1e9, so the casts to int stay
  // in range.
  editor.host.files->rasterise(layers, static_cast<int>(size.width), static_cast<int>(size.height),
                               std::move(then));
}

void exportPNG(Editor& editor, const GraphicDocument& doc, Then<bool> then) {
  // The name is taken now and captured by value. The callback runs when the picture is ready, and
  // by then `doc` may refer to a document that has been replaced.
  const std::string name = slug(doc.title) + ".png";
  rasterise(editor, doc,
            {[&editor, name, then](std::string png) {
               if (isShell(editor)) {
                 shell::saveBytes(
                     editor, png, name, "png",
                     {[then](const std::optional<std::string>&) { then.done(true); }, then.failed});
               } else {
                 editor.host.files->download(png, name, "image/png");
                 then.done(true);
               }
             },
             then.failed});
}

void copyImage(Editor& editor, const GraphicDocument& doc, Then<bool> then) {
  // Asked before rasterising, so a browser without image support is refused without drawing the
  // picture first. The shell has its own copy command and does not need the page's clipboard.
  if (!isShell(editor) && !editor.host.files->hasClipboardImages()) {
    then.failed({std::string(NO_CLIPBOARD_IMAGES), ""});
    return;
  }
  rasterise(editor, doc,
            {[&editor, then](std::string png) {
               if (isShell(editor)) {
                 shell::copyImage(editor, png, then);
               } else {
                 editor.host.files->copyPng(png, then);
               }
             },
             then.failed});
}

void imageFromClipboard(Editor& editor, const std::vector<ClipboardItem>& items,
                        Then<std::optional<LoadResult>> then) {
  for (const ClipboardItem& item : items) {
    // Searching backwards from position 0 makes this a test of the prefix: "image/png" passes,
    // "text/image/" does not. An image item without a file is passed over and the search goes on.
    if (item.type.rfind("image/", 0) != 0 || !item.file) continue;
    load(editor, *item.file,
         {[then](LoadResult result) { then.done(std::move(result)); }, then.failed});
    // Stops at the first match, so `then` is completed for one picture even when the clipboard
    // offers the same image in several formats.
    return;
  }
  then.done(std::nullopt);
}

// The platform needs its answer before this returns, while loading finishes later. The items are
// therefore scanned first with the same test imageFromClipboard uses; the two tests must stay
// alike, or a paste could be claimed and then bring nothing.
bool paste(Editor& editor, const std::vector<ClipboardItem>& items) {
  if (!editor.host.files) return false;
  bool image = false;
  for (const ClipboardItem& item : items)
    image = image || (item.type.rfind("image/", 0) == 0 && item.file);
  if (!image) return false;
  imageFromClipboard(editor, items,
                     {[&editor](std::optional<LoadResult> result) {
                        if (result) adopt(editor, std::move(*result));
                      },
                      // A picture that cannot be loaded is said, as an opened one is.
                      [&editor](const Failure& failure) { sayOpenFailed(editor, failure); }});
  // True means the paste was claimed, not that the picture has loaded.
  return true;
}

void drop(Editor& editor, const IncomingFile& file) {
  if (attached(editor)) openFile(editor, file);
}

// On the page the chooser yields a file still to be read, which goes to openFile. The shell
// answers with contents already read, which go to handOver.
void openCommand(Editor& editor) {
  if (!attached(editor)) return;
  if (!isShell(editor)) {
    editor.host.files->pick(OPEN_ACCEPT, [&editor](IncomingFile file) { openFile(editor, file); });
    return;
  }
  shell::openDocument(editor,
                      {[&editor](std::optional<shell::OpenedDocument> chosen) {
                         // No document means the dialog was cancelled, and the open one stays
                         // untouched.
                         if (chosen) handOver(editor, *chosen);
                       },
                       [&editor](const Failure& failure) { sayOpenFailed(editor, failure); }});
}

void saveCommand(Editor& editor) {
  if (!attached(editor)) return;
  saveDocument(editor, editor.state.doc, editor.state.fileHandle,
               {[&editor](std::optional<std::string> ref) {
                  // Inside the shell no answer means the dialog was cancelled: nothing to say.
                  if (isShell(editor) && !ref) return;
                  // Also set when `ref` is none after a download, so the editor does not claim a
                  // file it has not written.
                  editor.state.fileHandle = ref;
                  say(editor, ref ? "saved" : "downloaded");
                },
                [&editor](const Failure& failure) {
                  // Dismissing the browser's chooser arrives as a failure with this name. It is
                  // the user's choice, so it passes in silence.
                  if (failure.name == ABORT_ERROR) return;
                  say(editor, "could not save: " + failure.message, MessageKind::Bad);
                }});
}

// Success says nothing; a failure's message is shown as it came, without a prefix.
void exportSvgCommand(Editor& editor) {
  if (!attached(editor)) return;
  exportSVG(
      editor, editor.state.doc,
      {[](bool) {},
       [&editor](const Failure& failure) { say(editor, failure.message, MessageKind::Bad); }});
}

void exportPngCommand(Editor& editor) {
  if (!attached(editor)) return;
  exportPNG(
      editor, editor.state.doc,
      {[](bool) {},
       [&editor](const Failure& failure) { say(editor, failure.message, MessageKind::Bad); }});
}

void copyCommand(Editor& editor) {
  if (!attached(editor)) return;
  copyImage(editor, editor.state.doc,
            {[&editor](bool) { say(editor, "copied — paste it wherever it is going"); },
             [&editor](const Failure& failure) {
               say(editor, "could not copy the image: " + failure.message, MessageKind::Bad);
             }});
}

void pasteImageCommand(Editor& editor) {
  say(editor, std::string("paste a picture with ") + (editor.platform.isMac ? "⌘V" : "Ctrl+V") +
                  ", or drop a file on the window");
}

void captureCommand(Editor& editor) {
  // Outside a shell the command does nothing and says nothing. Inside, the answer carries no
  // picture: that comes separately, as the event attachHost connects to `captured`.
  if (!can(editor, "capture")) return;
  shell::captureRegion(editor, {[](bool) {},
                                [&editor](const Failure& failure) {
                                  say(editor, "could not capture the screen: " + failure.message,
                                      MessageKind::Bad);
                                }});
}

}  // namespace nestrel
