// nestrel's resident program: the tray, the global keys, second launches, the capture with its
// overlay and the clipboard, and the editor program, started when a person needs it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/capture.h"
#include "core/capture_options.h"
#include "core/capture_platform.h"
#include "core/command_table.h"
#include "core/editor_channel.h"
#include "core/editor_life.h"
#include "core/json.h"
#include "core/launch.h"
#include "core/picker_commands.h"
#include "core/settings.h"
#include "core/shell_commands.h"
#include "core/trigger_gate.h"

namespace nestrel {

class Countdown;
class EditorProcess;
class RecoveryOffer;
struct RecoveredDocument;
class KeyWatch;
class Overlay;
class SettingsWindow;
class TextReader;
class Tray;

class Shell : public QObject, public Host {
  Q_OBJECT

 public:
  explicit Shell(std::vector<std::string> args);
  ~Shell() override;

  // Runs setup. Throws std::runtime_error when nestrel cannot run.
  void start();

  // From any thread; the editor receives events in the order they were sent. Nothing is sent
  // while no editor runs.
  void broadcast(const char* event, const Json& payload) override;
  void broadcastPicture(const char* event, std::shared_future<std::string> png) override;

  // Shows the editor, starting it when it does not run.
  void present_main_window();
  // Ctrl+Shift+S, Print Screen, the tray's "Capture region", "nestrel --capture" and the
  // editor's own Capture command: a capture, here, at once; with `lastRegion`, of the remembered
  // region without the overlay, when there is one.
  void requestCapture(bool lastRegion = false);
  // A capture as the command line or the tray's delayed items ask for it (shell_exact.cpp).
  void captureWith(const CaptureOptions& options);
  void onSecondLaunch(const Handover& handover);
  // The settings window, from the tray, "nestrel --settings" or the editor.
  void showSettings();

  std::optional<std::string> chooseFileToOpen(const FileFilter& filter) override;
  std::optional<std::string> chooseFileToSave(const FileFilter& filter,
                                              const std::string& suggested) override;
  std::vector<WindowFrame> windowFrames(const FrozenCapture& capture) override;

  // The capture's side of Host (shell_capture.cpp).
  MainWindowState hideMainWindow() override;
  void restoreMainWindow(bool maximize) override;
  void waitUntilHidden(std::chrono::milliseconds limit) override;
  std::vector<MonitorShot> photographMonitors() override;
  void openOverlay(const DesktopBounds& bounds, std::shared_ptr<const RgbaImage> picture) override;
  void closeOverlay() override;
  void putOnClipboard(std::shared_future<std::string> png) override;
  void diagnose(const std::string& text) override;

  // Pins and readings (shell_pin.cpp).
  void pinPicture(RgbaImage picture, std::int32_t x, std::int32_t y) override;
  std::size_t copyText(const RgbaImage& picture) override;
  void notify(const std::string& text) override;

 private:
  // Runs a command as a page's call would, answering through `answer` on the UI thread.
  void run(const std::string& name, std::string arguments,
           std::function<void(const Outcome&)> answer);
  void overlayCommand(const PickerCommand& command);
  // The capture asked for the last region: it is cut at once, without an overlay, and true comes
  // back; false when there is none to cut, and the overlay shows (shell_exact.cpp).
  bool takeLastRegion(const DesktopBounds& bounds, const RgbaImage& picture);
  // A region was delivered: it is remembered for L and --last-region.
  void rememberChosen(const PickerCommand& command);
  // Runs `ask` on the UI thread and waits for it on this worker; none once the shell closes.
  std::optional<std::string> askOnUiThread(std::function<std::optional<std::string>()> ask);
  // Runs `work` on the UI thread and waits for it; what it throws is thrown here. Nothing runs
  // once the shell is closing.
  void onUiThread(std::function<void()> work);

  // A change made in the settings window takes effect here: the keys, the tray icon; then it is
  // written. The reason when it cannot be made (the shortcut is held elsewhere).
  std::optional<std::string> applySettings(const Settings& before, const Settings& after);

  // The editor program (editor_link.cpp).
  bool ensureEditor();
  void fromEditor(const ChannelMessage& message);
  void handleEditorMessage(const ChannelMessage& message);
  void editorEnded(bool failed);
  void sendEditor(const Json& header, std::string_view body = {});
  void trace(const char* what);
  // A picture opened in the editor as a fresh screenshot.
  void editPicture(std::shared_future<std::string> png);

  // Work an editor left unsaved when it crashed or was killed (shell_recovery.cpp): offered at
  // start and when the editor ends unexpectedly, each copy opened in the editor on request.
  void offerRecovery();
  bool openRecovered(const RecoveredDocument& copy, std::string text);

  std::vector<std::string> args_;
  CaptureSlot slot_;
  CommandTable table_;
  QThreadPool workers_;
  std::atomic<bool> closing_{false};
  std::unique_ptr<CapturePlatform> capture_;  // none where the desktop cannot be photographed
  QPointer<Overlay> overlay_;
  Tray* tray_ = nullptr;
  KeyWatch* keys_ = nullptr;
  TriggerGate captureGate_;
  bool lastRegionWanted_ = false;             // set for the capture under way
  std::int64_t desktopX_ = 0, desktopY_ = 0;  // the frozen desktop's origin on the virtual screen
  QPointer<Countdown> countdown_;
  QPointer<RecoveryOffer> offer_;
  QPointer<SettingsWindow> settingsWindow_;

  EditorProcess* editor_ = nullptr;
  EditorLife life_;
  // Hide requests waiting for the editor's answer, by number; filled on the UI thread.
  std::mutex hiding_;
  std::map<long long, std::shared_ptr<std::promise<MainWindowState>>> hideAnswers_;
  long long nextHide_ = 1;
  std::atomic<std::uint64_t> hiddenWindow_{0};  // the editor's window a capture waits for
  bool tracing_ = false;

  std::unique_ptr<TextReader> reader_;
  int pins_ = 0;
  // The editor's window closed while pins were open: nestrel ends with the last of them.
  bool quitAfterPins_ = false;
};

}  // namespace nestrel
