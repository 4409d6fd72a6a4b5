// The chrome structure's entries, children declared before their parents.
#include "generated/surface.h"

#include "generated/defaults.h"

namespace nestrel {

namespace {

// Builds the window's structure at compile time as a tree of constant entries, then searches it by
// identifier. The helper copies an entry, attaches an array of children and returns the copy, so
// the tree grows from the leaves: closeContent goes into CONFIRM, CONFIRM into ROOT, and ROOT into
// ROOT_ENTRY. An entry holds just a pointer and a count, so the arrays must outlive it. A separate
// table turns the bound names used in the bar into numbers.
template <std::size_t N>
constexpr SurfaceEntry with(SurfaceEntry entry, const std::array<SurfaceEntry, N>& children) {
  // The address alone is kept. A namespace-scope array lasts for the whole program and has a
  // constant address, which the constexpr entries need; a temporary would offer neither.
  entry.first = children.data();
  entry.count = N;
  return entry;
}

constexpr SurfaceEntry separator{.role = "separator", .aria = "separator"};
constexpr SurfaceEntry closeIcon{
    .role = "icon", .aria = "presentation", .name = "Close", .symbol = "close"};
// An array of one, because with() takes an array; both confirmation variants point their Close
// button at it.
constexpr std::array<SurfaceEntry, 1> closeContent{closeIcon};

// Groups with an each value have no children of their own, so their count stays 0. The min, max
// and step strings are names that must be spelled as in SLIDER_BOUNDS, or sliderBound finds
// nothing.
constexpr std::array<SurfaceEntry, 10> BAR{{
    {.role = "group", .aria = "group", .id = "tools", .name = "Tools", .each = "tools"},
    separator,
    {.role = "group", .aria = "group", .id = "colours", .name = "Colour", .each = "palette"},
    separator,
    {.role = "slider",
     .aria = "slider",
     .id = "width",
     .name = "Stroke width",
     .value = "width",
     .min = "width-min",
     .max = "width-max",
     .step = "width-step"},
    separator,
    {.role = "group", .aria = "group", .id = "toggles", .name = "Style", .each = "toggles"},
    {.role = "number",
     .aria = "spinbutton",
     .id = "next-step",
     .name = "Next step",
     .value = "next-step",
     .min = "step-min",
     .max = "step-max",
     .step = "step-step",
     .symbol = "step",
     .tool = "step"},
    separator,
    {.role = "group", .aria = "group", .id = "commands", .name = "Commands", .each = "commands"},
}};

constexpr std::array<SurfaceEntry, 3> CONFIRM{{
    with({.role = "button", .aria = "button", .id = "confirm-clear-close", .name = "Close"},
         closeContent),
    {.role = "text",
     .aria = "paragraph",
     .name = "Clear every annotation? Everything you have drawn will be removed, and the picture "
             "underneath stays."},
    {.role = "button", .aria = "button", .id = "confirm-clear-yes", .name = "Clear"},
}};

// These buttons have no id, so "confirm-clear-yes" still names the dialog's button alone.
constexpr std::array<SurfaceEntry, 3> CONFIRM_INLINE{{
    with({.role = "button", .aria = "button", .name = "Close"}, closeContent),
    {.role = "text", .aria = "paragraph", .name = "Clear every annotation?"},
    {.role = "button", .aria = "button", .name = "Clear"},
}};

constexpr std::array<SurfaceEntry, 4> FOOTER{{
    {.role = "text-field", .aria = "textbox", .id = "title", .name = "Document title"},
    {.role = "text", .aria = "note"},
    {.role = "status", .aria = "status", .id = "message"},
    {.role = "text", .aria = "note"},
}};

// The dialog's instead value must equal the id of the inline group after it. Both wait on the same
// "confirming" flag, so the modal facility decides between them, not the flag.
constexpr std::array<SurfaceEntry, 5> ROOT{{
    with({.role = "toolbar",
          .aria = "toolbar",
          .id = "bar",
          .name = "Tools and commands",
          .layout = {"inline", "tight", "center", "wrap"}},
         BAR),
    with({.role = "dialog",
          .aria = "dialog",
          .id = "confirm-clear",
          .name = "Clear every annotation?",
          .layout = {"block", "normal", "", ""},
          .shownWhen = "confirming",
          .needs = "modal",
          .instead = "confirm-clear-inline"},
         CONFIRM),
    with({.role = "group",
          .aria = "group",
          .id = "confirm-clear-inline",
          .name = "Clear every annotation?",
          .layout = {"inline", "tight", "", ""},
          .shownWhen = "confirming"},
         CONFIRM_INLINE),
    {.role = "region",
     .aria = "region",
     .id = "canvas",
     .name = "Artwork",
     .layout = {"block", "none", "", ""}},
    with({.role = "group",
          .aria = "group",
          .id = "footer",
          .name = "Status",
          .layout = {"inline", "normal", "center", ""}},
         FOOTER),
}};

constexpr SurfaceEntry ROOT_ENTRY = with({.role = "surface",
                                          .aria = "main",
                                          .id = "root",
                                          .name = "nestrel",
                                          .layout = {"block", "none", "", ""}},
                                         ROOT);

// Searches depth first, a parent before its children and earlier siblings first, so the first
// match in declaration order wins. An empty id is not special: it matches the first entry without
// one, the bar's first separator.
const SurfaceEntry* findIn(const SurfaceEntry& entry, std::string_view id) {
  if (entry.id == id) return &entry;
  for (const SurfaceEntry& child : entry.children()) {
    if (const SurfaceEntry* found = findIn(child, id)) return found;
  }
  return nullptr;
}

}  // namespace

// ROOT_ENTRY is local to this unit; the reference gives other units access to it without a copy.
const SurfaceEntry& SURFACE = ROOT_ENTRY;

const SurfaceEntry* surfaceEntry(std::string_view id) {
  return findIn(SURFACE, id);
}

// The width bounds follow DEFAULTS, so "width-max" resolves to 24 and changes with it; the step
// bounds are set here.
const std::array<SliderBound, 6> SLIDER_BOUNDS{{
    {"width-min", DEFAULTS.strokeWidthMin},
    {"width-max", DEFAULTS.strokeWidthMax},
    {"width-step", DEFAULTS.strokeWidthStep},
    {"step-min", 1},
    {"step-max", 999999999},
    {"step-step", 1},
}};

std::optional<double> sliderBound(std::string_view name) {
  for (const SliderBound& bound : SLIDER_BOUNDS) {
    if (bound.name == name) return bound.value;
  }
  return std::nullopt;
}

}  // namespace nestrel
