// The chrome around the canvas: the toolbar and the Clear confirmation, built from the chrome
// structure and the catalogue alone, the status line's labels, the pointer over the canvas and
// the style sheet's colour properties.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/state/editor.h"
#include "generated/catalogue.h"

namespace nestrel {

// A chrome structure the application cannot build.
struct ChromeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "page · graphic v0 · fe48144b" in a plain page, "shell · …" inside the shell: the last field is
// the start of the vocabulary document's recorded SHA-256 digest.
std::string vocabularyLabel(const Platform& platform);
// "graphic — artwork stored exactly, with nothing required to mean anything (draft)".
std::string vocabularyTooltip();

// The items a group of the bar repeats over: "tools", "palette", "toggles" or "commands". Any
// other name throws ChromeError.
std::vector<ChromeItem> collection(const Editor& editor, std::string_view name);

// The commands the bar shows, in catalogue order: not "deselect" or "paste-image", which are no
// buttons, and "capture" only where the host can capture.
std::vector<const CommandRow*> barCommands(const Editor& editor);

// A binding as a tooltip shows it: the first "mod" as "⌘" on Apple systems and "Ctrl" elsewhere,
// the rest as written; nothing for "none".
std::optional<std::string> shortcut(std::string_view binding, bool isMac);

// Whether an item is on: the armed tool, the armed colour, a toggle whose field is true.
bool selected(const Editor& editor, const ChromeItem& item);

// Builds the chrome at start-up: publishes the chrome and palette colours as the style sheet's
// properties --c-{token} and --p-{palette id}, names the regions, builds the bar and the
// confirmation, and sets the vocabulary label and its tooltip.
void buildChrome(Editor& editor);

// Brings the bar, the confirmation, the status line and the canvas's pointer up to date; part of
// every repaint. Sends the page only what changed.
void paintChrome(Editor& editor);

// A control of the chrome was activated: a bar item by its identifier, or a confirmation button
// by its answer ("clear-cancel", "clear-now"). Returns false for an identifier the chrome does
// not have.
bool activateChrome(Editor& editor, std::string_view id);

// The width slider moved, on every step and not only when let go.
void slideChrome(Editor& editor, double value);

// A number field was changed and confirmed (Enter, leaving it, its arrows). Returns false for an
// identifier the chrome has no number field of.
bool numberChrome(Editor& editor, std::string_view id, double value);

// The modal confirmation closed by itself (Escape): the state follows it.
void confirmClosed(Editor& editor);

// The title field was changed and confirmed: one commit gives the document that title, or
// "Untitled" when it was emptied.
void titleChanged(Editor& editor, std::string_view value);

}  // namespace nestrel
