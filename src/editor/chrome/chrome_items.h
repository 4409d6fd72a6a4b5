// The chrome's items (every control the bar drew, so a repaint reflects each one's state without
// searching the window) and what the page shows of the chrome, so a repaint sends only changes.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nestrel {

enum class ItemKind { Tool, Swatch, Toggle, Command, Slider, Number };

struct ChromeItem {
  ItemKind kind = ItemKind::Command;
  std::string id;          // the control's identifier in the page
  std::string of;          // the tool, colour, toggle or command it stands for
  std::string label;       // accessible name
  std::string title;       // tooltip
  std::string className;   // "tool", "swatch", "toggle", "command", "command danger"
  std::string icon;        // the icon's symbol, or empty
  std::string words;       // shown when the symbol has no icon
  std::string background;  // a swatch's colour
  std::string group;       // the identifier of the structure's group that holds it
  std::string tool;        // the tool it is an option of, shown only while that tool is armed
};

// A region's children as the page shows them: each key with its element's JSON.
using ShownChildren = std::vector<std::pair<std::string, std::string>>;

struct ChromeShown {
  bool built = false;
  bool modal = false;             // the confirmation is a modal dialog, not a row in the bar
  std::vector<ChromeItem> items;  // chromeItems, in the order the bar drew them
  ShownChildren bar;
  ShownChildren dialogs;
  std::optional<double> slider;
  std::optional<std::string> nextStep;  // what the next step's field was told, while it is shown
  bool dialogOpen = false;
};

}  // namespace nestrel
