// The capture's side of the shell: the main window's hide and return, the overlay window, the
// X11 photograph and window list, and the clipboard.
#include <malloc.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <utility>

#include "app/capture_backend.h"
#include "app/editor_process.h"
#include "app/overlay.h"
#include "app/settings_store.h"
#include "app/shell.h"
#include "common/diagnostics.h"
#include "core/failure.h"
#include "core/window_list.h"

namespace nestrel {

namespace {

constexpr std::chrono::milliseconds WAYLAND_CLIPBOARD_WAIT{500};
// The editor answers a request to hide within a frame; one that takes longer is stuck.
constexpr std::chrono::milliseconds EDITOR_ANSWER_LIMIT{1000};

// A PNG file on the clipboard that may still be being written. Clipboards hand data over only
// when a program asks for it, so the clipboard is ours at once and the bytes follow when read.
class PendingPng : public QMimeData {
 public:
  explicit PendingPng(std::shared_future<std::string> png) : png_(std::move(png)) {}
  QStringList formats() const override { return {PNG_TYPE}; }
  bool hasFormat(const QString& type) const override { return type == PNG_TYPE; }

 protected:
  QVariant retrieveData(const QString& type, QMetaType) const override {
    if (type != PNG_TYPE) return {};
    if (bytes_.isNull()) {
      try {
        const std::string& png = png_.get();
        bytes_ = QByteArray(png.data(), static_cast<qsizetype>(png.size()));
      } catch (const std::exception&) {
        return {};  // the file could not be written: the command that wrote it says why
      }
    }
    return bytes_;
  }

 private:
  static inline const QString PNG_TYPE = QStringLiteral("image/png");
  std::shared_future<std::string> png_;
  mutable QByteArray bytes_;
};

}  // namespace

void Shell::onUiThread(std::function<void()> work) {
  auto done = std::make_shared<std::promise<void>>();
  auto future = done->get_future();
  QMetaObject::invokeMethod(
      this,
      [done, work = std::move(work)] {
        try {
          work();
          done->set_value();
        } catch (...) {
          done->set_exception(std::current_exception());
        }
      },
      Qt::QueuedConnection);
  while (future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    if (closing_) throw CommandFailure("nestrel is closing");
  }
  future.get();
}

MainWindowState Shell::hideMainWindow() {
  // The editor's window is another program's: it hides it and says how it was.
  auto answer = std::make_shared<std::promise<MainWindowState>>();
  std::future<MainWindowState> hidden = answer->get_future();
  long long serial = 0;
  {
    std::lock_guard held(hiding_);
    serial = nextHide_++;
    hideAnswers_[serial] = answer;
  }
  QMetaObject::invokeMethod(
      this,
      [this, serial] {
        // Only an editor that may be on screen is asked: one that is still starting, or hidden,
        // could keep the capture waiting for its answer for nothing.
        if (editor_ && editor_->running() && life_.visible) {
          sendEditor({{"type", "hide"}, {"serial", serial}});
          return;
        }
        std::shared_ptr<std::promise<MainWindowState>> none;
        {
          std::lock_guard held(hiding_);
          const auto found = hideAnswers_.find(serial);
          if (found == hideAnswers_.end()) return;
          none = found->second;
          hideAnswers_.erase(found);
        }
        none->set_value(MainWindowState{});
      },
      Qt::QueuedConnection);
  // An editor that does not answer is busy, not on screen for long: the capture goes on.
  if (hidden.wait_for(EDITOR_ANSWER_LIMIT) != std::future_status::ready) {
    std::lock_guard held(hiding_);
    hideAnswers_.erase(serial);
    say("the editor did not answer; capturing without waiting for its window");
    return MainWindowState{};
  }
  return hidden.get();
}

void Shell::restoreMainWindow(bool maximize) {
  QMetaObject::invokeMethod(
      this,
      [this, maximize] {
        if (!ensureEditor()) return;
        sendEditor({{"type", "restore"}, {"maximize", maximize}});
        editorShown(life_);
      },
      Qt::QueuedConnection);
}

void Shell::waitUntilHidden(std::chrono::milliseconds limit) {
  if (!capture_) {
    std::this_thread::sleep_for(limit);
    return;
  }
  capture_->waitUntilUnmapped(hiddenWindow_, limit);
}

std::vector<MonitorShot> Shell::photographMonitors() {
  if (!capture_) throw CommandFailure(CAPTURE_UNAVAILABLE);
  std::vector<MonitorShot> shots = capture_->photographMonitors();
  trace("photographed");
  return shots;
}

std::vector<WindowFrame> Shell::windowFrames(const FrozenCapture& capture) {
  if (!capture_) return {};
  const WindowSnapshot snapshot = capture_->windows();
  return offeredWindows(snapshot.windows, snapshot.currentDesktop, capture);
}

namespace {

// Each output's part of a picture of them all, the primary's first. The portal's picture spans
// the outputs' layout, each output at its scale.
std::vector<std::pair<QScreen*, QRect>> outputParts(const RgbaImage& picture) {
  const QRect whole(0, 0, static_cast<int>(picture.width), static_cast<int>(picture.height));
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) throw std::runtime_error("there is no output to show the overlay window on");
  QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.size() < 2) return {{primary, whole}};
  screens.removeAll(primary);
  screens.prepend(primary);
  const QRect layout = primary->virtualGeometry();
  const double sx = static_cast<double>(whole.width()) / layout.width();
  const double sy = static_cast<double>(whole.height()) / layout.height();
  std::vector<std::pair<QScreen*, QRect>> parts;
  for (QScreen* screen : screens) {
    const QRect g = screen->geometry();
    const QRect part = QRect(qRound((g.x() - layout.x()) * sx), qRound((g.y() - layout.y()) * sy),
                             qRound(g.width() * sx), qRound(g.height() * sy))
                           .intersected(whole);
    if (!part.isEmpty()) parts.emplace_back(screen, part);
  }
  if (parts.empty()) return {{primary, whole}};
  return parts;
}

// The overlay paints its first frame before the editor's web engine competes for the processor.
constexpr int EDITOR_START_AFTER_MS = 150;
// Long enough for the chosen region's PNG to be written and handed over.
constexpr int MEMORY_BACK_AFTER_MS = 1500;

}  // namespace

void Shell::openOverlay(const DesktopBounds& bounds, std::shared_ptr<const RgbaImage> picture) {
  onUiThread([this, bounds, &picture] {
    if (overlay_) throw CommandFailure(OVERLAY_EXISTS);
    desktopX_ = bounds.originX;
    desktopY_ = bounds.originY;
    if (std::exchange(lastRegionWanted_, false) && takeLastRegion(bounds, *picture)) return;
    const FrozenCapture frozen{picture, picture->width, picture->height, bounds.originX,
                               bounds.originY};
    std::vector<WindowFrame> windows = windowFrames(frozen);
    try {
      auto* overlay = new Overlay(
          picture, std::move(windows),
          [this](const PickerCommand& command) { overlayCommand(command); }, this);
      overlay_ = overlay;
      overlay->setDesktopOrigin(bounds.originX, bounds.originY);
      // A Wayland client cannot place one window across outputs: each gets its own.
      if (onWayland()) {
        overlay->showPerOutput(outputParts(*picture));
      } else {
        overlay->showOver(bounds);
      }
    } catch (const std::exception& failure) {
      delete overlay_;
      throw CommandFailure(failure.what());
    }
    trace("overlay shown");
    QTimer::singleShot(EDITOR_START_AFTER_MS, this, [this] {
      if (overlay_ && overlayShown(life_) == EditorAction::Start) ensureEditor();
    });
  });
}

void Shell::overlayCommand(const PickerCommand& command) {
  if (command.kind == PickerCommand::Kind::Chosen) {
    Json arguments = {{"x", command.x},
                      {"y", command.y},
                      {"width", command.width},
                      {"height", command.height},
                      {"rounded", nullptr}};
    if (command.rounded) arguments["rounded"] = *command.rounded;
    const Settings settings = recallSettings();
    const AfterCapture after = command.after.value_or(settings.afterCapture);
    if (after != AfterCapture::Edit) {
      // The region goes no further than the clipboard and the folder: an editor started for
      // this capture ends as after a cancel, and none maps.
      std::string name = "region_copied";
      if (after == AfterCapture::Save) {
        name = "region_saved";
        arguments["folder"] = recallSaveFolder(settings);
        arguments["pattern"] = settings.namePattern;
        arguments["document"] = settings.saveDocument;
      }
      trace(after == AfterCapture::Save ? "region saved" : "region copied");
      run(name, arguments.dump(), [this, command](const Outcome& outcome) {
        if (!outcome.ok) return;
        rememberChosen(command);
        if (captureCancelled(life_) == EditorAction::End) editor_->quit();
        trace("region kept");
      });
      return;
    }
    trace("region chosen");
    run("region_chosen", arguments.dump(), [this, command](const Outcome& outcome) {
      if (!outcome.ok) return;  // the overlay stays, to try again or cancel
      captureDelivered(life_);
      rememberChosen(command);
    });
  } else if (command.kind == PickerCommand::Kind::Pinned ||
             command.kind == PickerCommand::Kind::Read) {
    // Neither reaches the editor: one started for this capture ends as after a cancel.
    const Json arguments = {
        {"x", command.x}, {"y", command.y}, {"width", command.width}, {"height", command.height}};
    trace(command.kind == PickerCommand::Kind::Pinned ? "region pinned" : "region read");
    run(std::string(commandName(command)), arguments.dump(), [this](const Outcome& outcome) {
      if (!outcome.ok) return;
      if (captureCancelled(life_) == EditorAction::End) editor_->quit();
    });
  } else if (command.kind == PickerCommand::Kind::Cancelled) {
    run("region_cancelled", "{}", [this](const Outcome&) {
      if (captureCancelled(life_) == EditorAction::End) editor_->quit();
    });
  }
}

void Shell::closeOverlay() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (overlay_) {
          overlay_->deleteLater();
          trace("overlay closed");
        }
        overlay_ = nullptr;
        // A capture's pictures are tens of megabytes that the allocator keeps for the next one
        // unless asked: at rest nestrel should hold what it held before the capture.
        QTimer::singleShot(MEMORY_BACK_AFTER_MS, this, [this] {
          if (!overlay_) ::malloc_trim(0);
        });
      },
      Qt::QueuedConnection);
}

void Shell::putOnClipboard(std::shared_future<std::string> png) {
  // Qt counts a Wayland selection as ours the moment it asks for it; the compositor, which refuses
  // one not made in answer to input, confirms it by offering it back to the focused window.
  auto confirmed = std::make_shared<std::atomic<bool>>(false);
  onUiThread([&png, confirmed] {
    auto* data = new PendingPng(std::move(png));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data, QClipboard::Clipboard);
    if (!clipboard->ownsClipboard()) {
      throw CommandFailure(
          "Unknown error while interacting with the clipboard: the X server did not give "
          "nestrel the clipboard");
    }
    if (!onWayland()) return;
    auto* watch = new QObject(clipboard);
    QObject::connect(clipboard, &QClipboard::dataChanged, watch, [confirmed, watch] {
      *confirmed = true;
      watch->deleteLater();
    });
    QTimer::singleShot(WAYLAND_CLIPBOARD_WAIT, watch, &QObject::deleteLater);
  });
  if (!onWayland()) return;
  const auto deadline = std::chrono::steady_clock::now() + WAYLAND_CLIPBOARD_WAIT;
  while (!*confirmed && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!*confirmed) {
    throw CommandFailure(
        "Unknown error while interacting with the clipboard: the Wayland compositor did not give "
        "nestrel the clipboard");
  }
}

void Shell::diagnose(const std::string& text) {
  say(text);
}

}  // namespace nestrel
