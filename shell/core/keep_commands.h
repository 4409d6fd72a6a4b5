// The commands that end a capture without the editor, keeping the region all the same: on the
// clipboard alone, or on the clipboard and saved to the folder of the settings.
#pragma once

#include "core/capture.h"
#include "core/command_table.h"
#include "core/shell_commands.h"

namespace nestrel {

// Adds `region_copied` {x, y, width, height, rounded} and `region_saved` {the same, folder,
// pattern, document}: `document` true saves the .tolv beside the PNG.
void addKeepCommands(CommandTable& table, Host& host, CaptureSlot& slot);

// What the notice says after each.
inline constexpr const char* COPIED_NOTICE = "copied to the clipboard";
std::string savedNotice(const std::string& path);

}  // namespace nestrel
