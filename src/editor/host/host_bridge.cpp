// The host bridge: the only unit of the editor that knows a shell can exist.
#include "editor/host/host_bridge.h"

#include <utility>

#include "editor/chrome/commands.h"
#include "editor/chrome/messages.h"
#include "editor/drawing/gestures.h"
#include "editor/host/adopt.h"
#include "editor/repaint/paint.h"
#include "editor/repaint/view.h"
#include "files/refusal.h"
#include "model/scene.h"
#include "tolvex/byte_text.h"

namespace nestrel {

namespace {

// Null stands for a missing key and for a value that is not text, so callers need one test for
// both. The pointer leads into `record` and is good only while that record lives.
const std::string* member(const Json& record, std::string_view key) {
  const Json* found = record.get(key);
  return found ? found->text() : nullptr;
}

// Bytes travel beside the JSON arguments, and null means there are none. The pointer refers to the
// caller's string, which may be gone once this call returns (a freshly rasterised PNG is), so a
// Shell must use or copy the bytes before returning.
void invoke(Editor& editor, std::string_view command, JsonObject args, const std::string* bytes,
            Then<Json> then) {
  // Reached when the platform says it is a shell but none was attached. The caller still gets an
  // answer through `failed`.
  if (!editor.host.shell) {
    then.failed({std::string(NO_SHELL), ""});
    return;
  }
  editor.host.shell->invoke(command, args, bytes, std::move(then));
}

// Keeps the key in the arguments with a JSON null, rather than leaving it out, when there is no
// text.
Json textOrNull(const std::optional<std::string>& text) {
  return text ? Json{*text} : Json{nullptr};
}

// The answer "the path written, or null when cancelled".
Then<Json> pathAnswer(Then<std::optional<std::string>> then) {
  // An answer that is not text counts as cancelled too, not as a failure.
  return {[then](const Json& answer) {
            const std::string* path = answer.text();
            then.done(path ? std::optional<std::string>(*path) : std::nullopt);
          },
          then.failed};
}

Unsubscribe listen(Editor& editor, std::string_view event,
                   std::function<void(const Json&)> handler) {
  // Hands back an unsubscribe that does nothing, so a caller can end the subscription without
  // asking whether there ever was one.
  if (!isShell(editor) || !editor.host.shell) return [] {};
  return editor.host.shell->listen(event, std::move(handler));
}

// Strict: a missing flag, the text "true" or the number 1 all count as false.
bool isTrue(const Json& payload) {
  const bool* flag = payload.boolean();
  return flag && *flag;
}

}  // namespace

// Keeps plain pointers to both hosts and captures the editor by reference in the handlers, so the
// three must outlive the events. The pointers are set before the subscriptions because `listen`
// reads `host.shell` and would otherwise subscribe to nothing.
void attachHost(Editor& editor, Files& files, Shell* shell) {
  editor.host.files = &files;
  // A shell passed to an editor whose platform is not one is ignored, which keeps this pointer in
  // step with isShell.
  editor.host.shell = editor.platform.shell ? shell : nullptr;
  // The subscriptions last as long as the page: nothing ever ends them.
  onCapture(editor, [&editor] { run(editor, "capture"); });
  onCaptureCopied(editor, [&editor](bool copied) { editor.host.captureWasCopied = copied; });
  onCaptured(editor, [&editor](const ImageSource& source) { captured(editor, source); });
  onPrintKey(editor, [&editor](bool held) { printKey(editor, held); });
  onOpened(editor, [&editor](const Json& payload) { opened(editor, payload); });
}

// Reads the platform's flag, not the pointer, so it can be true with no shell attached; `invoke`
// and `listen` test the pointer for themselves.
bool isShell(const Editor& editor) {
  return editor.platform.shell;
}

// A capability not named here answers false, so a new shell command that asks `can` stays off
// until it is added.
bool can(const Editor& editor, std::string_view capability) {
  if (capability == "capture" || capability == "associate" || capability == "read-text" ||
      capability == "settings") {
    return isShell(editor);
  }
  if (capability == "copy-out") {
    // Outside a shell this depends on the browser, the same condition copyImage in files.cpp
    // checks.
    return isShell(editor) || (editor.host.files && editor.host.files->hasClipboardImages());
  }
  return capability == "save" || capability == "open";
}

bool canWriteInPlace(const Editor& editor) {
  return isShell(editor) || (editor.host.files && editor.host.files->hasSavePicker());
}

// Files must be attached before this is called; there is no check here.
void imageSize(Editor& editor, const ImageSource& source, Then<PixelSize> then) {
  editor.host.files->imageSize(source, std::move(then));
}

namespace shell {

// Path, name and at least one of text and base64 must be present. Present is enough: an empty path
// passes, and handOver reads it as a document without a file.
std::optional<OpenedDocument> openedDocumentOf(const Json& record) {
  const std::string* path = member(record, "path");
  const std::string* name = member(record, "name");
  const std::string* text = member(record, "text");
  const std::string* type = member(record, "type");
  const std::string* base64 = member(record, "base64");
  if (!path || !name || (!text && !base64)) return std::nullopt;
  OpenedDocument out{*path, *name, std::nullopt, type ? *type : "", std::nullopt};
  if (text) out.text = *text;
  if (base64) out.base64 = *base64;
  return out;
}

void openDocument(Editor& editor, Then<std::optional<OpenedDocument>> then) {
  invoke(editor, "open_document", {}, nullptr,
         {[then](const Json& answer) {
            // Null is the cancelled dialog. It has to be told apart first, since openedDocumentOf
            // would find no members in it and the cancel would be reported as a fault.
            if (answer.isNull()) {
              then.done(std::nullopt);
              return;
            }
            std::optional<OpenedDocument> document = openedDocumentOf(answer);
            if (!document) {
              then.failed({"the shell answered with something that is not a document", ""});
              return;
            }
            then.done(std::move(document));
          },
          then.failed});
}

void saveDocument(Editor& editor, const std::string& text, std::optional<std::string> path,
                  std::string suggested, Then<std::optional<std::string>> then) {
  JsonObject args;
  args.emplace_back("text", Json{text});
  // A null path leaves the shell to ask where, with `suggested` as the name to offer.
  args.emplace_back("path", textOrNull(path));
  args.emplace_back("suggested", Json{std::move(suggested)});
  invoke(editor, "save_document", std::move(args), nullptr, pathAnswer(std::move(then)));
}

void saveBytes(Editor& editor, const std::string& bytes, std::string suggested, std::string filter,
               Then<std::optional<std::string>> then) {
  JsonObject args;
  args.emplace_back("suggested", Json{std::move(suggested)});
  args.emplace_back("filter", Json{std::move(filter)});
  // The bytes go beside the arguments, which hold just the suggested name and the filter.
  invoke(editor, "save_bytes", std::move(args), &bytes, pathAnswer(std::move(then)));
}

void captureRegion(Editor& editor, Then<bool> then) {
  invoke(editor, "capture_region", {}, nullptr,
         {[then](const Json&) { then.done(true); }, then.failed});
}

void copyImage(Editor& editor, const std::string& png, Then<bool> then) {
  invoke(editor, "copy_image", {}, &png, {[then](const Json&) { then.done(true); }, then.failed});
}

void copyText(Editor& editor, const std::string& png, Then<std::size_t> then) {
  invoke(editor, "copy_text", {}, &png,
         {[then](const Json& answer) {
            const Json* lines = answer.get("lines");
            const double* count = lines ? lines->number() : nullptr;
            // Written as a negated comparison so that NaN is refused too; `*count < 0` would let
            // it through. A fraction is cut off below, so 2.7 becomes 2.
            if (!count || !(*count >= 0)) {
              then.failed({"the shell answered with something that is not a count of lines", ""});
              return;
            }
            then.done(static_cast<std::size_t>(*count));
          },
          then.failed});
}

void openSettings(Editor& editor, Then<bool> then) {
  invoke(editor, "open_settings", {}, nullptr,
         {[then](const Json&) { then.done(true); }, then.failed});
}

}  // namespace shell

// Compares the history's change count with the last one told, so it may be called freely. If 4 was
// told and the count is now 6, the shell hears once and 6 is remembered; a second call does
// nothing.
void tellChanges(Editor& editor) {
  const std::uint64_t changes = editor.state.history.changes();
  if (changes == editor.host.changesTold) return;
  // Noted before the shell is called, so a call that came back here from `changed` would find
  // nothing new.
  editor.host.changesTold = changes;
  if (editor.host.shell) editor.host.shell->changed();
}

void settingsCommand(Editor& editor) {
  if (!can(editor, "settings")) return;
  shell::openSettings(editor, {[](bool) {},
                               [&editor](const Failure& failure) {
                                 say(editor, "could not open the settings: " + failure.message,
                                     MessageKind::Bad);
                               }});
}

Unsubscribe onCapture(Editor& editor, std::function<void()> handler) {
  return listen(editor, "nestrel://capture", [handler](const Json&) { handler(); });
}

Unsubscribe onCaptureCopied(Editor& editor, std::function<void(bool)> handler) {
  return listen(editor, "nestrel://capture-copied",
                [handler](const Json& payload) { handler(isTrue(payload)); });
}

Unsubscribe onCaptured(Editor& editor, std::function<void(ImageSource)> handler) {
  return listen(editor, "nestrel://captured", [handler](const Json& payload) {
    const std::string* base64 = payload.text();
    // The payload is bare base64, and the prefix makes it a data URL that an image source can
    // hold. A payload that is not text gives a URL with no data after the comma.
    handler(ImageSource("data:image/png;base64," + (base64 ? *base64 : std::string())));
  });
}

Unsubscribe onPrintKey(Editor& editor, std::function<void(bool)> handler) {
  return listen(editor, "nestrel://print-key",
                [handler](const Json& payload) { handler(isTrue(payload)); });
}

Unsubscribe onOpened(Editor& editor, std::function<void(const Json&)> handler) {
  return listen(editor, "nestrel://opened", std::move(handler));
}

// Replaces the open document with one made from the picture. Its size must be known first, so the
// work happens in the callback, on whatever document is open by then.
void captured(Editor& editor, const ImageSource& source) {
  imageSize(editor, source,
            {[&editor, source](PixelSize size) {
               GraphicDocument next;
               try {
                 // Built aside before the editor's state is touched, so a picture that cannot
                 // become a document leaves the open one as it was.
                 next = withBackdrop(source, size.width, size.height, "Screenshot");
               } catch (const std::exception& e) {
                 say(editor, std::string("the capture could not be read: ") + e.what(),
                     MessageKind::Bad);
                 return;
               }
               // Any gesture under way belongs to the old document, so it is ended before that
               // document is recorded and replaced.
               finishGesture(editor);
               State& state = editor.state;
               // Must come before the assignment below, or the history would get the screenshot
               // instead of the document it replaces.
               state.history.record(state.doc);
               state.doc = std::move(next);
               state.stepRestart.reset();
               // Without this, Save would write the screenshot over the file of the document that
               // was open before.
               state.fileHandle.reset();
               // The next thing somebody does with a fresh screenshot is point at something.
               arm(editor, "arrow");
               fit(editor);
               // The flag is set by the separate capture-copied event and read only now, so that
               // event must have arrived before the picture's size does for the message to mention
               // the copy.
               say(editor, editor.host.captureWasCopied
                               ? "captured and copied — paste it, or point at what matters"
                               : "captured — point at what matters");
             },
             [&editor](const Failure& failure) {
               say(editor, "the capture could not be read: " + failure.message, MessageKind::Bad);
             }});
}

void printKey(Editor& editor, bool held) {
  // True passes in silence; a false or unreadable payload brings the warning.
  if (!held) say(editor, PRINT_KEY_HELD, MessageKind::Warn);
}

void opened(Editor& editor, const Json& payload) {
  const std::optional<shell::OpenedDocument> document = shell::openedDocumentOf(payload);
  if (!document) {
    sayOpenFailed(editor, {"the shell handed over something that is not a document", ""});
    return;
  }
  handOver(editor, *document);
}

// Text is taken as a document and adopted at once, while base64 becomes a file for openFile, the
// road a dropped file takes. If a record has both, the text wins.
void handOver(Editor& editor, const shell::OpenedDocument& document) {
  if (document.text) {
    // A document from the system or the dialog keeps its path, so Save writes back to it; one
    // without a path (a recovered copy) has no file yet, and Save asks where.
    std::optional<std::string> file;
    if (!document.path.empty()) file = document.path;
    try {
      // The text is loaded before `adopt` is entered, so a document that fails to load changes
      // nothing. Refusal has its own handler ahead of the general one so that its name goes along
      // with the message.
      adopt(editor, loadText(*document.text, document.name), file);
    } catch (const Refusal& e) {
      sayOpenFailed(editor, {e.what(), std::string(REFUSAL)});
    } catch (const std::exception& e) {
      sayOpenFailed(editor, {e.what(), ""});
    }
    return;
  }
  const std::string packed = document.base64.value_or("");
  // Four base64 characters carry three bytes, so 4,000 characters give a size of 3,000 without
  // decoding. Padding is counted, so the figure can be up to two bytes high: "QQ==" gives 3 for a
  // single byte.
  IncomingFile file{document.name, document.type, static_cast<double>(packed.size()) / 4 * 3, {}};
  // Decoding waits until the file is read. The text is captured by value because `document` may be
  // gone by then.
  file.read = [packed](Then<std::string> then) {
    const auto bytes = tolvex::decodeBase64(packed);
    if (!bytes) {
      then.failed({"the shell handed over bytes that are not base64", ""});
      return;
    }
    then.done(std::string(bytes->begin(), bytes->end()));
  };
  openFile(editor, file);
}

}  // namespace nestrel
