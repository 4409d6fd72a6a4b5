// The commands that end a capture without the editor, pinning the region or reading its text,
// and the editor's own request to read the text of its picture.
#pragma once

#include "core/capture.h"
#include "core/command_table.h"
#include "core/shell_commands.h"

namespace nestrel {

// Adds `region_pinned` and `region_read` {x, y, width, height} and `copy_text` {bytes}.
void addPinAndReadCommands(CommandTable& table, Host& host, CaptureSlot& slot);

}  // namespace nestrel
