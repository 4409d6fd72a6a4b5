// A Host for the command tests: dialogs answer from a script, monitors and windows are given,
// and every window operation, clipboard write and event is recorded in order.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base64.h"
#include "core/failure.h"
#include "core/shell_commands.h"

namespace nestrel::test_support {

struct ScriptedHost : Host {
  struct Shown {
    std::string filter;
    std::vector<std::string> extensions;
    std::string suggested;  // empty for the open dialog
  };
  std::deque<std::optional<std::string>> answers;
  std::vector<Shown> shown;
  std::vector<WindowFrame> frames;

  // The capture side.
  MainWindowState main{true, false};
  std::vector<MonitorShot> monitors;
  std::optional<std::string> photographFails, overlayFails, clipboardFails;
  std::vector<std::string>
      log;  // "hide", "wait until hidden 220", "restore max", "overlay x,y wxh", ...
  std::vector<std::string> clipboard;
  std::vector<std::pair<std::string, Json>> events;

  std::optional<std::string> next() {
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::optional<std::string> chooseFileToOpen(const FileFilter& filter) override {
    shown.push_back({filter.name, filter.extensions, ""});
    return next();
  }
  std::optional<std::string> chooseFileToSave(const FileFilter& filter,
                                              const std::string& suggested) override {
    shown.push_back({filter.name, filter.extensions, suggested});
    return next();
  }
  std::vector<WindowFrame> windowFrames(const FrozenCapture&) override { return frames; }

  MainWindowState hideMainWindow() override {
    log.push_back("hide");
    return main;
  }
  void restoreMainWindow(bool maximize) override {
    log.push_back(maximize ? "restore maximized" : "restore");
  }
  void waitUntilHidden(std::chrono::milliseconds limit) override {
    log.push_back("wait until hidden " + std::to_string(limit.count()));
  }
  std::vector<MonitorShot> photographMonitors() override {
    log.push_back("photograph");
    if (photographFails) throw CommandFailure(*photographFails);
    return monitors;
  }
  void openOverlay(const DesktopBounds& b, std::shared_ptr<const RgbaImage> shown) override {
    overlayPicture = std::move(shown);
    log.push_back("overlay " + std::to_string(b.originX) + "," + std::to_string(b.originY) + " " +
                  std::to_string(b.width) + "x" + std::to_string(b.height));
    if (overlayFails) throw CommandFailure(*overlayFails);
  }
  std::shared_ptr<const RgbaImage> overlayPicture;  // what the last overlay was given to paint
  void closeOverlay() override { log.push_back("close overlay"); }
  void putOnClipboard(std::shared_future<std::string> png) override {
    log.push_back("clipboard");
    if (clipboardFails) throw CommandFailure(*clipboardFails);
    clipboard.push_back(png.get());
  }
  void broadcast(const char* event, const Json& payload) override {
    log.push_back(event);
    events.emplace_back(event, payload);
  }
  void broadcastPicture(const char* event, std::shared_future<std::string> png) override {
    broadcast(event, base64(png.get()));  // as the page receives it
  }
  void diagnose(const std::string& text) override { log.push_back("say " + text); }

  // Pins and readings: what was pinned where, and what a reading answers or fails with.
  struct Pin {
    RgbaImage picture;
    std::int32_t x, y;
  };
  std::vector<Pin> pins;
  std::size_t linesRead = 0;
  std::optional<std::string> readingFails;
  std::vector<RgbaImage> read;
  void pinPicture(RgbaImage picture, std::int32_t x, std::int32_t y) override {
    log.push_back("pin " + std::to_string(x) + "," + std::to_string(y));
    pins.push_back({std::move(picture), x, y});
  }
  std::size_t copyText(const RgbaImage& picture) override {
    log.push_back("read");
    read.push_back(picture);
    if (readingFails) throw CommandFailure(*readingFails);
    return linesRead;
  }
  void notify(const std::string& text) override { log.push_back("notice " + text); }
};

}  // namespace nestrel::test_support
