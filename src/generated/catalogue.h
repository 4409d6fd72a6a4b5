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
  std::string_view keys;   // the single letter that flips it
  std::string_view field;  // the state field it flips (TOGGLE_FIELD)
};

struct PaletteRow {
  std::string_view id;
  std::string_view colour;  // "#" and six lowercase hexadecimal digits
  std::string_view label;
};

extern const std::array<ToolRow, 9> TOOLS;         // in bar order
extern const std::array<CommandRow, 16> COMMANDS;  // in catalogue order
extern const std::array<ToggleRow, 1> TOGGLES;     // in bar order
extern const std::array<PaletteRow, 16> PALETTE;   // in bar order

// The row of a tool, or nothing when no tool has that identifier.
const ToolRow* toolRow(std::string_view id);
// The row of a command, or nothing.
const CommandRow* commandRow(std::string_view id);

}  // namespace nestrel
