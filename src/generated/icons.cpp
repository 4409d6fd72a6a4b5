// The icon table.
#include "generated/icons.h"

namespace nestrel {

// Holds the icon drawings as SVG path data and hands one out by its symbol. Long drawings are
// split into adjacent literals that the compiler joins, so the space ending the first piece
// matters: without it "M12 " and "16.5" would read as 1216.5. Arc flags are written without
// separators: in "a1 1 0 011-1" the digits 011 are the two flags 0 and 1, then the x offset 1. A
// reformatting must keep both.
const std::array<IconRow, 28> ICONS{{
    {"cursor", "M6 4l11 6-4.6 1.3L11 16z"},
    {"pen", "M4 20l1-4L15 6l3 3L8 19zM13 8l3 3"},
    {"line", "M5 19L19 5"},
    {"arrow", "M4 20L19 5M19 5h-6M19 5v6"},
    {"rect", "M4 7h16v10H4z"},
    {"ellipse", "M12 6c4.4 0 8 2.7 8 6s-3.6 6-8 6-8-2.7-8-6 3.6-6 8-6z"},
    {"highlighter", "M5 17l8-8 3 3-8 8H5zM4 21h16"},
    {"text", "M6 6V4h12v2M12 4v16M9 20h6"},
    {"capture",
     "M4 9a1 1 0 011-1h2.2l1.3-2h7l1.3 2H19a1 1 0 011 1v9a1 1 0 01-1 1H5a1 1 0 01-1-1zM12 "
     "16.5a3 3 0 100-6 3 3 0 000 6"},
    {"folder", "M4 19V6a1 1 0 011-1h4l2 2h8a1 1 0 011 1v11a1 1 0 01-1 1H5a1 1 0 01-1-1z"},
    {"save", "M12 4v11M8 11l4 4 4-4M5 19h14"},
    {"undo", "M9 7L5 11l4 4M5 11h9a4 4 0 010 8h-2"},
    {"redo", "M15 7l4 4-4 4M19 11h-9a4 4 0 000 8h2"},
    {"duplicate", "M9 9h10v10H9zM5 15V5h10"},
    {"front", "M6 11h12v9H6zM12 2v6M9 5l3-3 3 3"},
    {"back", "M6 4h12v9H6zM12 22v-6M9 19l3 3 3-3"},
    {"delete", "M5 7h14M10 7V5h4v2M7 7l1 12h8l1-12M10 11v5M14 11v5"},
    {"close", "M6 6l12 12M18 6L6 18"},
    {"crop", "M6 2v14a2 2 0 002 2h14M2 6h14a2 2 0 012 2v14"},
    {"copy", "M9 9h11v11H9zM5 15V5h10M12 12.5v4M10 14.5h4"},
    {"copy-text", "M9 9h11v11H9zM5 15V5h10M12 12h5M14.5 12v5"},
    {"settings", "M4 6h9M17 6h3M15 4v4M4 12h3M11 12h9M9 10v4M4 18h11M19 18h1M17 16v4"},
    {"clear",
     "M7.5 18.5l-3.1-3.1a1.5 1.5 0 010-2.1l8.6-8.6a1.5 1.5 0 012.1 0l3.6 3.6a1.5 1.5 0 010 "
     "2.1l-8.1 8.1zM20 18.5H8M9 9.5l6.5 6.5"},
    {"fit", "M9 4H4v5M15 4h5v5M15 20h5v-5M9 20H4v-5"},
    {"fill", "M4 7h16v10H4zM7 14l7-7M11 16l6-6M15 17l4-4"},
    {"redact", "M4 5h10M4 19h13M3 9h18v6H3zM7.5 9v6M12 9v6M16.5 9v6"},
    {"solid", "M4 7h16v10H4zM4 9.5h16M4 12h16M4 14.5h16"},
    {"step", "M12 3a9 9 0 110 18 9 9 0 010-18zM9.8 9.4l2.7-2.1v9.4"},
}};

// The symbol "none", which some catalogue rows carry as their icon, matches no row here and so
// comes back as nullopt like an unknown one.
std::optional<std::string_view> iconPath(std::string_view symbol) {
  for (const IconRow& row : ICONS) {
    if (row.symbol == symbol) return row.path;
  }
  return std::nullopt;
}

}  // namespace nestrel
