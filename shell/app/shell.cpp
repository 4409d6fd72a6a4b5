// Setup, the second-launch handler, the triggers, and the commands the editor sends.
#include "app/shell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <future>
#include <memory>
#include <stdexcept>

#include "app/capture_backend.h"
#include "app/editor_process.h"
#include "app/key_watch.h"
#include "app/overlay.h"
#include "app/settings_store.h"
#include "app/settings_window.h"
#include "app/text_reader.h"
#include "app/tray.h"
#include "common/diagnostics.h"
#include "core/documents.h"
#include "core/events.h"
#include "core/failure.h"
#include "core/identity.h"
#include "core/shot_names.h"

namespace nestrel {

namespace {

// "name (*.a *.b)", the form Qt's dialogs read a filter in.
QString dialogFilter(const FileFilter& filter) {
  QStringList patterns;
  for (const std::string& extension : filter.extensions) {
    patterns << "*." + QString::fromStdString(extension);
  }
  return QString::fromStdString(filter.name) + " (" + patterns.join(' ') + ")";
}

std::optional<std::string> localPath(const QString& chosen) {
  if (chosen.isEmpty()) return std::nullopt;
  return QFile::encodeName(chosen).toStdString();
}

}  // namespace

Shell::Shell(std::vector<std::string> args)
    : args_(std::move(args)),
      table_(shellCommands(*this, slot_)),
      tracing_(qEnvironmentVariableIsSet("NESTREL_TRACE")),
      reader_(std::make_unique<TextReader>()) {
  // Dialogs block their worker for as long as the user takes; keep room for other commands.
  workers_.setMaxThreadCount(8);
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    closing_ = true;
    if (editor_) editor_->quit();
  });
}

Shell::~Shell() {
  closing_ = true;
  workers_.waitForDone();
  delete overlay_;
  delete settingsWindow_;  // a window of its own, parented to nothing
}

void Shell::start() {
  capture_ = captureBackend();
  editor_ = new EditorProcess(this);
  connect(editor_, &EditorProcess::received, this, &Shell::fromEditor);
  connect(editor_, &EditorProcess::ended, this, &Shell::editorEnded);

  const Settings settings = recallSettings();
  keys_ =
      new KeyWatch([this] { requestCapture(); }, settings.shortcut, settings.watchPrintKey, this);
  tray_ = new Tray(TrayActions{
                       [this] { requestCapture(); },
                       [this](int seconds) {
                         captureWith(CaptureOptions{seconds, false});
                       },
                       [this] { present_main_window(); },
                       [this] { showSettings(); },
                       [] { QCoreApplication::exit(0); },
                   },
                   this);
  tray_->setIconShown(settings.trayIcon);
  if (!tray_->available()) {
    say("this desktop offers no system tray; nestrel runs without its tray icon, and a second "
        "launch brings a hidden window back");
  }
  // Outside tray mode the editor is what a person started nestrel for.
  if (!isTrayMode(args_)) present_main_window();
  if (wantsCapture(args_)) {
    captureWith(captureOptions(args_));
  } else {
    // A capture launch goes straight to the overlay; the next ordinary start offers the work.
    offerRecovery();
  }
  if (wantsSettings(args_)) showSettings();
  if (const auto path = candidateDocument(args_); path && somethingExistsAt(*path)) {
    try {
      const Json document = toJson(read_document(*path));
      // The editor holds events until its page listens, so none is lost to its start.
      if (ensureEditor()) broadcast(EVENT_OPENED, document);
    } catch (const CommandFailure&) {
      // A document named at start that cannot be read is simply not opened.
    }
  }
  trace("started");
}

void Shell::trace(const char* what) {
  // A test hook, off unless NESTREL_TRACE is set: what the program did and when, for the tests
  // and benchmarks that cannot see it otherwise.
  if (!tracing_) return;
  const auto now = std::chrono::duration<double, std::milli>(
      std::chrono::system_clock::now().time_since_epoch());
  say("trace " + Json{{"event", what}, {"at", now.count()}}.dump());
}

void Shell::broadcast(const char* event, const Json& payload) {
  const std::string text = payload.dump();
  QMetaObject::invokeMethod(
      this,
      [this, name = std::string(event), text] {
        sendEditor({{"type", "event"}, {"name", name}}, text);
      },
      Qt::QueuedConnection);
}

void Shell::broadcastPicture(const char* event, std::shared_future<std::string> png) {
  QMetaObject::invokeMethod(
      this,
      [this, name = std::string(event), png = std::move(png)] {
        sendEditor({{"type", "event"}, {"name", name}, {"picture", true}}, png.get());
      },
      Qt::QueuedConnection);
}

void Shell::present_main_window() {
  if (closing_ || !ensureEditor()) return;
  sendEditor({{"type", "present"}});
  // Counted as on screen from now: a capture that follows at once must hide it first.
  editorShown(life_);
}

void Shell::showSettings() {
  if (closing_) return;
  if (!settingsWindow_) {
    settingsWindow_ = new SettingsWindow(
        [this](const Settings& before, const Settings& after) {
          return applySettings(before, after);
        },
        [this](const std::string& where) {
          if (!tracing_) return;
          const auto now = std::chrono::duration<double, std::milli>(
              std::chrono::system_clock::now().time_since_epoch());
          say("trace " +
              Json{{"event", "settings shown"}, {"at", now.count()}, {"where", Json::parse(where)}}
                  .dump());
        });
  }
  settingsWindow_->present();
  trace("settings opened");
}

std::optional<std::string> Shell::applySettings(const Settings& before, const Settings& after) {
  if (after.shortcut != before.shortcut && keys_) {
    // Refused: the old combination is still held and still captures.
    if (auto refusal = keys_->setShortcut(after.shortcut)) return refusal;
  }
  if (keys_) keys_->setPrintWatched(after.watchPrintKey);
  if (tray_) tray_->setIconShown(after.trayIcon);
  if (auto failure = storeSettings(before, after)) {
    return "could not save the settings: " + *failure;
  }
  trace("settings applied");
  return std::nullopt;
}

void Shell::requestCapture(bool lastRegion) {
  if (!captureGate_.admit(TriggerGate::Clock::now())) return;
  trace("capture requested");
  lastRegionWanted_ = lastRegion;
  run("capture_region", "{}", [this](const Outcome& outcome) {
    lastRegionWanted_ = false;
    // A trigger has nobody to answer: a capture refused because one is open is no news.
    if (!outcome.ok && outcome.text != OVERLAY_EXISTS) say("could not capture: " + outcome.text);
  });
}

void Shell::onSecondLaunch(const Handover& handover) {
  // A key bound to "nestrel --capture" must not flash the editor before the desktop is frozen.
  if (wantsCapture(handover.args)) {
    try {
      captureWith(captureOptions(handover.args));
    } catch (const std::invalid_argument& wrong) {
      say(wrong.what());  // the launch said so too, and ended without handing over
    }
    return;
  }
  if (wantsSettings(handover.args)) {
    showSettings();
    return;
  }
  present_main_window();
  const auto path = handedOverDocument(handover);
  if (!path || !somethingExistsAt(*path)) return;
  try {
    broadcast(EVENT_OPENED, toJson(read_document(*path)));
  } catch (const CommandFailure&) {
    // The window has come back; a document that cannot be read is not announced.
  }
}

void Shell::run(const std::string& name, std::string arguments,
                std::function<void(const Outcome&)> answer) {
  const Command* command = table_.find(name);
  if (command == nullptr) {
    answer(Outcome{false, unknownCommand(name)});
    return;
  }
  if (command->runs == Runs::UiThread) {
    answer(call(*command, arguments));
    return;
  }
  workers_.start([this, command, arguments = std::move(arguments), answer = std::move(answer)] {
    const Outcome outcome = call(*command, arguments);
    QMetaObject::invokeMethod(
        this, [answer, outcome] { answer(outcome); }, Qt::QueuedConnection);
  });
}

std::optional<std::string> Shell::askOnUiThread(std::function<std::optional<std::string>()> ask) {
  auto answer = std::make_shared<std::promise<std::optional<std::string>>>();
  auto future = answer->get_future();
  QMetaObject::invokeMethod(
      this, [answer, ask = std::move(ask)] { answer->set_value(ask()); }, Qt::QueuedConnection);
  // A plain blocking call could wait forever for a UI thread that has stopped.
  while (future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    if (closing_) return std::nullopt;
  }
  return future.get();
}

std::optional<std::string> Shell::chooseFileToOpen(const FileFilter& filter) {
  return askOnUiThread([filter] {
    return localPath(
        QFileDialog::getOpenFileName(nullptr, QString(), QString(), dialogFilter(filter)));
  });
}

std::optional<std::string> Shell::chooseFileToSave(const FileFilter& filter,
                                                   const std::string& suggested) {
  return askOnUiThread([filter, suggested] {
    std::string proposed = suggested;
    const Settings settings = recallSettings();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string folder = recallSaveFolder(settings);
    if (auto path = screenshotSaveProposal(
            suggested, folder, settings.namePattern, local,
            [](const std::string& at) { return QFile::exists(QString::fromStdString(at)); })) {
      // The captures' folder is made when first needed, and proposing it is a need.
      QDir().mkpath(QString::fromStdString(folder));
      proposed = *path;
    }
    return localPath(QFileDialog::getSaveFileName(
        nullptr, QString(), QString::fromStdString(proposed), dialogFilter(filter)));
  });
}

}  // namespace nestrel
