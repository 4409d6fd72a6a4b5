// The status line and the colour properties.
#include "editor/chrome.h"

#include "editor/commit.h"
#include "generated/catalogue.h"
#include "generated/chrome.h"
#include "generated/vocabulary.h"

namespace nestrel {

namespace {

// Publishes the colour properties and the vocabulary label at start-up, then on each repaint sends
// the title, hint and pointer only where they differ from the copies kept in editor.screen. A copy
// that is still unset differs from every text, so the first paint sends even an empty hint. Title
// edits run the other way, through a commit into the document.
template <typename Show>
void showIfChanged(std::optional<std::string>& shown, std::string_view now, Show show) {
  if (shown && *shown == now) return;
  shown = std::string(now);
  show(now);
}

}  // namespace

std::string vocabularyLabel(const Platform& platform) {
  return std::string(platform.shell ? "shell" : "page") + " · graphic v0 · " +
         std::string(SOURCE.sha256.substr(0, 8));
}

std::string vocabularyTooltip() {
  return std::string(SOURCE.title) + " (" + std::string(SOURCE.status) + ")";
}

void buildChrome(Editor& editor) {
  for (const ChromeColour& c : CHROME) {
    editor.ports.theme.property("--c-" + std::string(c.token), c.colour);
  }
  for (const PaletteRow& p : PALETTE) {
    editor.ports.theme.property("--p-" + std::string(p.id), p.colour);
  }
  editor.ports.status.vocabulary(vocabularyLabel(editor.platform), vocabularyTooltip());
}

void paintChrome(Editor& editor) {
  Screen& screen = editor.screen;
  // An armed name without a tool row gives null here, which paints an empty hint and the "default"
  // pointer.
  const ToolRow* tool = toolRow(editor.state.tool);
  showIfChanged(screen.title, editor.state.doc.title,
                [&](std::string_view t) { editor.ports.status.title(t); });
  showIfChanged(screen.hint, tool ? tool->hint : std::string_view{},
                [&](std::string_view h) { editor.ports.status.hint(h); });
  showIfChanged(screen.cursor, tool ? tool->cursor : std::string_view{"default"},
                [&](std::string_view c) { editor.ports.surface.cursor(c); });
}

void titleChanged(Editor& editor, std::string_view value) {
  // The fallback is applied before the commit, so the document never takes an empty title from
  // this field.
  const std::string title = value.empty() ? "Untitled" : std::string(value);
  commit(editor, [&title](GraphicDocument& doc) { doc.title = title; });
}

}  // namespace nestrel
