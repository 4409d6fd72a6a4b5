// The file commands (open, save, export and copy) and the window's paste and drop.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/host/load.h"

namespace nestrel {

void openCommand(Editor& editor);
void saveCommand(Editor& editor);
void exportSvgCommand(Editor& editor);
void exportPngCommand(Editor& editor);
void copyCommand(Editor& editor);
// The "paste-image" command: the platform's paste event does the work, so this only explains.
void pasteImageCommand(Editor& editor);
// The "capture" command: asks the host for a capture.
void captureCommand(Editor& editor);

// The filter of the page's file chooser.
inline constexpr std::string_view OPEN_ACCEPT = ".tolv,.svg,image/*";
inline constexpr std::string_view NO_CLIPBOARD_IMAGES =
    "this browser has no clipboard image support";

// Writes the document where `fileRef` says, or asks where, or downloads it. Completes with the
// new file reference, or none (downloaded, or the shell's dialog was cancelled).
void saveDocument(Editor& editor, const GraphicDocument& doc, std::optional<std::string> fileRef,
                  Then<std::optional<std::string>> then);
// The standalone SVG to the shell's byte-saving command, or downloaded.
void exportSVG(Editor& editor, const GraphicDocument& doc, Then<bool> then);
// The canvas size of the document's picture: one pixel per unit, at least one.
PixelSize rasterSize(const GraphicDocument& doc);
// The document's picture as PNG bytes: one rasteriser for export and clipboard alike.
void rasterise(Editor& editor, const GraphicDocument& doc, Then<std::string> then);
void exportPNG(Editor& editor, const GraphicDocument& doc, Then<bool> then);
void copyImage(Editor& editor, const GraphicDocument& doc, Then<bool> then);

// The first clipboard item whose type begins with "image/" and that yields a file, loaded;
// completes with none when there is no such item.
void imageFromClipboard(Editor& editor, const std::vector<ClipboardItem>& items,
                        Then<std::optional<LoadResult>> then);
// The window's paste event. Returns whether the editor took it: false when no item is an image,
// so the platform pastes text as usual.
bool paste(Editor& editor, const std::vector<ClipboardItem>& items);
// A file dropped on the window (the first one).
void drop(Editor& editor, const IncomingFile& file);

}  // namespace nestrel
