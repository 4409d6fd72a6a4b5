// Setup, the second-launch handler, command dispatch and broadcasting.
#include "app/shell.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QWebEngineProfile>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>

#include "app/bridge.h"
#include "app/capture_backend.h"
#include "app/diagnostics.h"
#include "app/key_watch.h"
#include "app/main_window.h"
#include "app/overlay.h"
#include "app/page.h"
#include "app/page_scheme.h"
#include "app/tray.h"
#include "core/documents.h"
#include "core/events.h"
#include "core/failure.h"
#include "core/identity.h"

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
    : args_(std::move(args)), table_(shellCommands(*this, slot_)) {
  // Dialogs block their worker for as long as the user takes; keep room for other commands.
  workers_.setMaxThreadCount(8);
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { closing_ = true; });
}

Shell::~Shell() {
  closing_ = true;
  workers_.waitForDone();
  delete overlay_;
  // Pages go before the profile they were made from.
  delete mainWindow_;
}

void Shell::start() {
  capture_ = captureBackend();
  profile_ = makeProfile(this);
  const auto dispatch = [this](Bridge* bridge, int id, const QString& name, const QString& args) {
    this->dispatch(bridge, id, name, args);
  };
  auto* page = new ShellPage(profile_, dispatch, nullptr);
  bridges_.push_back(page->bridge());
  mainWindow_ = new MainWindow(page, [this] { return isTrayMode(args_); });
  mainWindow_->setWindowIcon(QApplication::windowIcon());
  page->load(pageUrl(NESTREL_MAIN_PAGE));
  if (qEnvironmentVariableIsSet("NESTREL_TEST_SCRIPT")) runTestScript();

  // Setup.
  keys_ = new KeyWatch([this] { requestCapture(); }, this);
  announceLater(PRINT_KEY_DELAY_MS, EVENT_PRINT_KEY, true);
  tray_ = new Tray(TrayActions{
                       [this] { requestCapture(); },
                       [this] { present_main_window(); },
                       [] { QCoreApplication::exit(0); },
                   },
                   this);
  if (!tray_->available()) {
    say("this desktop offers no system tray; nestrel runs without its tray icon, and a second "
        "launch brings a hidden window back");
  }
  // The window is created visible unless tray mode hides it; never showing it avoids a flash.
  if (!isTrayMode(args_)) mainWindow_->show();
  // Held by the page's bridge until the editor has subscribed, so it is never lost to start-up.
  if (wantsCapture(args_)) broadcast(EVENT_CAPTURE, nullptr);
  if (const auto path = candidateDocument(args_); path && somethingExistsAt(*path)) {
    try {
      announceLater(OPENED_DELAY_MS, EVENT_OPENED, toJson(read_document(*path)));
    } catch (const CommandFailure&) {
      // A document named at start that cannot be read is simply not opened.
    }
  }
}

void Shell::announceLater(int delayMs, const char* event, Json payload) {
  QTimer::singleShot(delayMs, this,
                     [this, event, payload = std::move(payload)] { broadcast(event, payload); });
}

void Shell::broadcast(const char* event, const Json& payload) {
  const QString name = QString::fromUtf8(event);
  const QByteArray text = QByteArray::fromStdString(payload.dump());
  // Queued even from the UI thread, so events from every thread keep one order.
  QMetaObject::invokeMethod(
      this,
      [this, name, text] {
        for (const QPointer<Bridge>& bridge : bridges_) {
          if (bridge) bridge->send(name, text);
        }
      },
      Qt::QueuedConnection);
}

void Shell::present_main_window() {
  if (!mainWindow_) return;
  mainWindow_->show();
  mainWindow_->setWindowState(mainWindow_->windowState() & ~Qt::WindowMinimized);
  mainWindow_->raise();
  mainWindow_->activateWindow();
}

void Shell::requestCapture() {
  if (captureGate_.admit(TriggerGate::Clock::now())) broadcast(EVENT_CAPTURE, nullptr);
}

void Shell::onSecondLaunch(const Handover& handover) {
  // A key bound to "nestrel --capture" must not flash the editor before the desktop is frozen.
  if (wantsCapture(handover.args)) {
    requestCapture();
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

void Shell::dispatch(Bridge* bridge, int id, const QString& name, const QString& argumentsJson) {
  const Command* command = table_.find(name.toStdString());
  if (command == nullptr) {
    bridge->answer(id, false, QByteArray::fromStdString(unknownCommand(name.toStdString())));
    return;
  }
  if (command->runs == Runs::UiThread) {
    const Outcome outcome = call(*command, argumentsJson.toStdString());
    bridge->answer(id, outcome.ok, QByteArray::fromStdString(outcome.text));
    return;
  }
  QPointer<Bridge> target(bridge);
  workers_.start([this, command, target, id, arguments = argumentsJson.toStdString()] {
    const Outcome outcome = call(*command, arguments);
    QMetaObject::invokeMethod(
        this,
        [target, id, outcome] {
          if (target) target->answer(id, outcome.ok, QByteArray::fromStdString(outcome.text));
        },
        Qt::QueuedConnection);
  });
}

void Shell::invoke(const std::string& name, const Json& arguments) {
  const Command* command = table_.find(name);
  if (command == nullptr) {
    say(unknownCommand(name));
    return;
  }
  const auto run = [this, command, name, text = arguments.dump()] {
    const Outcome outcome = call(*command, text);
    if (!outcome.ok) say("the overlay's " + name + " failed: " + outcome.text);
  };
  if (command->runs == Runs::UiThread) {
    run();
  } else {
    workers_.start(run);
  }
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
    return localPath(QFileDialog::getSaveFileName(
        nullptr, QString(), QString::fromStdString(suggested), dialogFilter(filter)));
  });
}

void Shell::runTestScript() {
  // A test hook, off unless NESTREL_TEST_SCRIPT names a script: it runs in the main page once
  // the page has loaded and drives the command channel as the page would.
  QFile file(qEnvironmentVariable("NESTREL_TEST_SCRIPT"));
  if (!file.open(QIODevice::ReadOnly)) {
    say("cannot read the test script " + file.fileName().toStdString());
    return;
  }
  const QString source = QString::fromUtf8(file.readAll());
  QWebEnginePage* page = mainWindow_->page();
  auto ran = std::make_shared<bool>(false);
  connect(page, &QWebEnginePage::loadFinished, this, [page, source, ran](bool ok) {
    if (*ran) return;
    *ran = true;
    if (!ok) say("test script: the page did not load");
    page->runJavaScript(source);
  });
}

}  // namespace nestrel
