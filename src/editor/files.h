// The file commands: open, save, export and copy, and the window's paste and drop.
#pragma once

#include "editor/editor.h"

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

}  // namespace nestrel
