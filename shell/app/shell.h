// The running shell: its windows and pages, the command table behind them, the tray, and the
// events it broadcasts.
#pragma once

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/capture.h"
#include "core/capture_platform.h"
#include "core/command_table.h"
#include "core/json.h"
#include "core/launch.h"
#include "core/shell_commands.h"
#include "core/trigger_gate.h"

class QWebEngineProfile;

namespace nestrel {

class Bridge;
class KeyWatch;
class MainWindow;
class Overlay;
class Tray;

class Shell : public QObject, public Host {
  Q_OBJECT

 public:
  explicit Shell(std::vector<std::string> args);
  ~Shell() override;

  // Builds the main window and runs setup. Throws std::runtime_error when the shell cannot run.
  void start();

  // From any thread; every open page receives events in the order they were sent.
  void broadcast(const char* event, const Json& payload) override;

  void present_main_window();
  // Ctrl+Shift+S, Print Screen, the tray's "Capture region" and "nestrel --capture": ask the
  // editor for a capture.
  void requestCapture();
  void onSecondLaunch(const Handover& handover);

  std::optional<std::string> chooseFileToOpen(const FileFilter& filter) override;
  std::optional<std::string> chooseFileToSave(const FileFilter& filter,
                                              const std::string& suggested) override;
  std::vector<WindowFrame> windowFrames(const FrozenCapture& capture) override;

  // The capture's side of Host (shell_capture.cpp).
  MainWindowState hideMainWindow() override;
  void restoreMainWindow(bool maximize) override;
  void pause(std::chrono::milliseconds duration) override;
  std::vector<MonitorShot> photographMonitors() override;
  void openOverlay(const DesktopBounds& bounds, std::shared_ptr<const RgbaImage> picture) override;
  void closeOverlay() override;
  void putOnClipboard(std::shared_future<std::string> png) override;
  void diagnose(const std::string& text) override;

 private:
  void dispatch(Bridge* bridge, int id, const QString& name, const QString& argumentsJson);
  // Runs `ask` on the UI thread and waits for it on this worker; none once the shell closes.
  std::optional<std::string> askOnUiThread(std::function<std::optional<std::string>()> ask);
  void announceLater(int delayMs, const char* event, Json payload);
  void runTestScript();
  // Runs `work` on the UI thread and waits for it; what it throws is thrown here. Nothing runs
  // once the shell is closing.
  void onUiThread(std::function<void()> work);
  // Runs a command of the table as a page's call would, for the overlay, which has no page to
  // answer: a failure is said on standard error.
  void invoke(const std::string& name, const Json& arguments);

  std::vector<std::string> args_;
  CaptureSlot slot_;
  CommandTable table_;
  QThreadPool workers_;
  std::atomic<bool> closing_{false};
  QWebEngineProfile* profile_ = nullptr;
  QPointer<MainWindow> mainWindow_;
  // Shown over the frozen desktop while a capture is held.
  QPointer<Overlay> overlay_;
  std::unique_ptr<CapturePlatform> capture_;  // none where the desktop cannot be photographed
  std::vector<QPointer<Bridge>> bridges_;
  Tray* tray_ = nullptr;
  KeyWatch* keys_ = nullptr;
  TriggerGate captureGate_;
};

}  // namespace nestrel
