// The host bridge: whether the editor runs inside the desktop shell, what its host can do, the
// shell's commands and events as the editor uses them, and the capture as the editor sees it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "editor/state/editor.h"

namespace nestrel {

inline constexpr std::string_view NO_SHELL = "there is no shell to ask";
inline constexpr std::string_view PRINT_KEY_HELD =
    "Print Screen is held by another app — turn off Settings › Accessibility › Keyboard › Print "
    "screen key, then restart nestrel";

// Gives the editor its host and subscribes to the shell's five events, once, before start-up.
// `shell` is none in a plain page.
void attachHost(Editor& editor, Files& files, Shell* shell);

// Decided once at start-up: whether the shell's command channel was there.
bool isShell(const Editor& editor);
// "capture", "associate", "read-text" (the shell reads a picture's text) and "settings" (the
// desktop program has settings of its own) inside the shell;
// "copy-out" inside the shell or where the page can put images on the clipboard; "save" and
// "open" always; nothing else.
bool can(const Editor& editor, std::string_view capability);
// Whether Save writes to a file rather than downloading it.
bool canWriteInPlace(const Editor& editor);

// The decoded picture's size in pixels.
void imageSize(Editor& editor, const ImageSource& source, Then<PixelSize> then);

// The shell's commands. Without a shell each fails at once with NO_SHELL; a failure of the
// shell fails with the shell's own text.
namespace shell {

// A document as the shell hands it over: its text, or, for a picture or an SVG chosen in the
// desktop's open dialog, its type and bytes in base64.
struct OpenedDocument {
  std::string path;
  std::string name;
  std::optional<std::string> text;
  std::string type;
  std::optional<std::string> base64;
};

// The record on the wire, or none when it is not one.
std::optional<OpenedDocument> openedDocumentOf(const Json& record);

void openDocument(Editor& editor, Then<std::optional<OpenedDocument>> then);
void saveDocument(Editor& editor, const std::string& text, std::optional<std::string> path,
                  std::string suggested, Then<std::optional<std::string>> then);
void saveBytes(Editor& editor, const std::string& bytes, std::string suggested, std::string filter,
               Then<std::optional<std::string>> then);
void captureRegion(Editor& editor, Then<bool> then);
void copyImage(Editor& editor, const std::string& png, Then<bool> then);
// The shell reads the PNG's text onto the clipboard; completes with how many lines it copied.
void copyText(Editor& editor, const std::string& png, Then<std::size_t> then);
// The desktop program's settings window opens.
void openSettings(Editor& editor, Then<bool> then);

}  // namespace shell

// The event subscriptions; each returns what ends it, which does nothing without a shell.
using Unsubscribe = std::function<void()>;
Unsubscribe onCapture(Editor& editor, std::function<void()> handler);
Unsubscribe onCaptureCopied(Editor& editor, std::function<void(bool)> handler);
Unsubscribe onCaptured(Editor& editor, std::function<void(ImageSource)> handler);
Unsubscribe onPrintKey(Editor& editor, std::function<void(bool)> handler);
Unsubscribe onOpened(Editor& editor, std::function<void(const Json&)> handler);

// Tells the shell that the document changed since it last heard, if it did; part of every
// repaint, the one place every change of the document ends in.
void tellChanges(Editor& editor);

// The "settings" command: the desktop program's settings, inside the shell only.
void settingsCommand(Editor& editor);

// The editor's handlers of those events.
void captured(Editor& editor, const ImageSource& source);
void printKey(Editor& editor, bool held);
void opened(Editor& editor, const Json& payload);
// Opens what the shell handed over: a document keeps its path as the file reference; a picture
// or an SVG opens as a dropped file does, without one.
void handOver(Editor& editor, const shell::OpenedDocument& document);

}  // namespace nestrel
