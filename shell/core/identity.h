// The fixed names, texts and window settings the shell is known by.
#pragma once

namespace nestrel {

inline constexpr const char* IDENTIFIER = "org.tolvex.nestrel";  // also the single-instance key
inline constexpr const char* PRODUCT_NAME = "nestrel";
inline constexpr const char* VERSION = "0.1.0";

// Every page the shell serves runs under this policy; WebAssembly needs 'wasm-unsafe-eval'.
inline constexpr const char* CONTENT_SECURITY_POLICY =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; img-src 'self' data: blob:; "
    "style-src 'self' 'unsafe-inline'";

struct WindowSettings {
  const char* label;
  const char* page;
  const char* title;
  int width, height;        // initial inner size, logical pixels
  int minWidth, minHeight;  // minimum inner size
  const char* background;   // the page's surface colour, so no white flash before it paints
};

inline constexpr WindowSettings MAIN_WINDOW{"main", "index.html", "nestrel", 1200,
                                            800,    480,          400,       "#0e1114"};

inline constexpr const char* TRAY_TOOLTIP = "nestrel \u2014 Print Screen to capture";

struct TrayItem {
  const char* id;
  const char* label;
};

inline constexpr TrayItem TRAY_MENU[] = {
    {"capture", "Capture region"},     {"capture-3", "Capture in 3 s"},
    {"capture-10", "Capture in 10 s"}, {"open", "Open nestrel"},
    {"settings", "Settings\u2026"},    {"quit", "Quit"},
};

}  // namespace nestrel
