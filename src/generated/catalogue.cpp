// The catalogue's rows.
#include "generated/catalogue.h"

namespace nestrel {

// Fixed tables describe the editor's tools, commands, style toggles and palette as text, and two
// lookups turn an identifier into a row. The columns are string views over literals, so nothing is
// allocated and a returned row pointer stays valid while the program runs. Tables refer to each
// other by spelling alone: a toggle's tool column repeats a tool's id, so renaming one side means
// renaming the other.
const std::array<ToolRow, 11> TOOLS{{
    {"select", "v", "Select", "cursor", "none", "default",
     "Click to select, drag to move, drag a handle to scale", "none", ""},
    {"pen", "p", "Pen", "pen", "path", "crosshair", "Freehand. Drag to draw", "none", ""},
    {"line", "l", "Line", "line", "line", "crosshair", "Drag from one end to the other", "none",
     ""},
    {"arrow", "a", "Arrow", "arrow", "group", "crosshair", "Drag from the tail to the point",
     "none", ""},
    {"rect", "r", "Rectangle", "rect", "rect", "crosshair",
     "Drag a corner to the opposite corner. Hold shift for a square", "none", ""},
    {"ellipse", "e", "Ellipse", "ellipse", "ellipse", "crosshair",
     "Drag the bounding box. Hold shift for a circle", "none", ""},
    {"highlight", "h", "Highlighter", "highlighter", "path", "crosshair", "Drag over what matters",
     "none", ""},
    {"text", "t", "Text", "text", "text", "text",
     "Click, then type. Escape or click away to finish", "none", ""},
    {"crop", "c", "Crop", "crop", "none", "crosshair",
     "Drag the part to keep. Everything else is trimmed away", "none", ""},
    {"redact", "b", "Redact", "redact", "none", "crosshair",
     "Drag over what must not be shared. Its pixels are replaced for good", "backdrop",
     "redacting needs a picture underneath: capture, open or paste a screenshot first"},
    {"step", "n", "Step marker", "step", "group", "crosshair",
     "Click to place the next number. Set the number in the bar to start again", "none", ""},
}};

// The size is part of the type: a nineteenth row would not compile, while a missing one would
// leave a row of empty strings at the end. A binding may be a bare key such as "]" or a chord such
// as "mod+z". The two export rows carry words because they have no icon.
const std::array<CommandRow, 18> COMMANDS{{
    {"undo", "Undo", "none", "undo", "mod+z"},
    {"redo", "Redo", "none", "redo", "mod+shift+z"},
    {"delete", "Delete", "none", "delete", "Delete"},
    {"clear", "Clear", "none", "clear", "none"},
    {"deselect", "Deselect", "none", "none", "Escape"},
    {"duplicate", "Duplicate", "none", "duplicate", "mod+d"},
    {"bring-to-front", "Bring to front", "none", "front", "]"},
    {"send-to-back", "Send to back", "none", "back", "["},
    {"save", "Save", "none", "save", "mod+s"},
    {"open", "Open", "none", "folder", "mod+o"},
    {"copy", "Copy image", "none", "copy", "mod+shift+c"},
    {"copy-text", "Copy text", "none", "copy-text", "mod+shift+t"},
    {"export-svg", "Export as SVG", "SVG", "none", "mod+e"},
    {"export-png", "Export as PNG", "PNG", "none", "mod+shift+e"},
    {"paste-image", "Paste image", "none", "none", "mod+v"},
    {"zoom-fit", "Fit", "none", "fit", "0"},
    {"settings", "Settings…", "none", "settings", "mod+,"},
    {"capture", "Capture screen", "none", "capture", "mod+shift+s"},
}};

// The letter f is free among the tool keys, which are v, p, l, a, r, e, h, t, c, b and n; a new
// letter here needs the same check.
const std::array<ToggleRow, 2> TOGGLES{{
    {"fill", "Fill", "fill", "f", "filled", "none"},
    {"solid", "Solid redaction", "solid", "none", "solidRedaction", "redact"},
}};

// Red and blue repeat the values of the chrome's "danger" and "accent" tokens as separate
// literals, so changing one table leaves the other as it was.
const std::array<PaletteRow, 16> PALETTE{{
    {"red", "#e5484d", "Red"},
    {"orange", "#f76b15", "Orange"},
    {"amber", "#ffb224", "Amber"},
    {"yellow", "#f5d90a", "Yellow"},
    {"lime", "#99d52a", "Lime"},
    {"green", "#30a46c", "Green"},
    {"teal", "#12a594", "Teal"},
    {"cyan", "#00a2c7", "Cyan"},
    {"blue", "#0091ff", "Blue"},
    {"indigo", "#3e63dd", "Indigo"},
    {"violet", "#8e4ec6", "Violet"},
    {"pink", "#d6409f", "Pink"},
    {"brown", "#ad7f58", "Brown"},
    {"grey", "#8b8d98", "Grey"},
    {"ink", "#11181c", "Ink"},
    {"paper", "#ffffff", "Paper"},
}};

// Matches the id column exactly, case included, and not the shortcut: "pen" finds the second row,
// "p" finds nothing.
const ToolRow* toolRow(std::string_view id) {
  for (const ToolRow& row : TOOLS) {
    // The loop variable has to be a reference. With a copy, this would be the address of a local
    // that is gone after the return.
    if (row.id == id) return &row;
  }
  return nullptr;
}

const CommandRow* commandRow(std::string_view id) {
  for (const CommandRow& row : COMMANDS) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

}  // namespace nestrel
