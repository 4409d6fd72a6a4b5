// The catalogue the editor's interface is built from: its tools, commands, style toggles and
// palette.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace nestrel {

struct ToolRow {
  std::string_view id;
  std::string_view key;
  std::string_view label;
  std::string_view icon;
  std::string_view emits;  // the role of what the tool places, or "none"
  std::string_view cursor;
  std::string_view hint;
  std::string_view needs;    // "backdrop" for a tool that works only on a picture, or "none"
  std::string_view unready;  // what its tooltip and the status line say while that is missing
};

struct CommandRow {
  std::string_view id;
  std::string_view label;
  std::string_view words;  // what the button shows instead of an icon, or "none"
  std::string_view icon;
  std::string_view keys;  // the binding, such as "mod+shift+z", or "none"
};

struct ToggleRow {
  std::string_view id;
  std::string_view label;
  std::string_view icon;
  std::string_view keys;   // the single letter that flips it, or "none"
  std::string_view field;  // the state field it flips (TOGGLE_FIELD)
  std::string_view tool;   // the tool it is an option of, shown only while that tool is armed;
                           // "none" for a toggle always shown
};

struct PaletteRow {
  std::string_view id;
  std::string_view colour;  // "#" and six lowercase hexadecimal digits
  std::string_view label;
};

extern const std::array<ToolRow, 11> TOOLS;        // in bar order
extern const std::array<CommandRow, 18> COMMANDS;  // in catalogue order
extern const std::array<ToggleRow, 2> TOGGLES;     // in bar order
extern const std::array<PaletteRow, 16> PALETTE;   // in bar order

// The row of a tool, or nothing when no tool has that identifier.
const ToolRow* toolRow(std::string_view id);
// The row of a command, or nothing.
const CommandRow* commandRow(std::string_view id);

}  // namespace nestrel
