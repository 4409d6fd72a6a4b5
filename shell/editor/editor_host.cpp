// The editor program's side of the channel. It decides nothing about captures or files: nestrel
// runs every command, so dialogs, the clipboard and the held picture live where they always did.
#include "editor/editor_host.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QWebEngineProfile>
#include <QWindow>
#include <chrono>
#include <utility>

#include "common/channel_link.h"
#include "common/diagnostics.h"
#include "core/base64.h"
#include "core/events.h"
#include "core/recovery.h"
#include "editor/bridge.h"
#include "editor/main_window.h"
#include "editor/page.h"
#include "editor/page_scheme.h"
#include "editor/page_scripts.h"
#include "editor/page_text.h"
#include "editor/recovery_keeper.h"

namespace nestrel {

namespace {

// The page answers once its module has started, a moment after it has loaded.
constexpr int START_POLL_MS = 100;
constexpr int START_POLLS = 50;
// How long a document sent to the page is waited for before its change notice is taken for work:
// it shows once its picture is decoded, which can take a while for a 4K one.
constexpr int ARRIVAL_WAIT_MS = 10000;

}  // namespace

EditorHost::EditorHost(int channel) : link_(new ChannelLink(channel, this)) {
  connect(link_, &ChannelLink::received, this, &EditorHost::received);
  // Without nestrel nothing can be saved, copied or captured any more: the editor goes with it,
  // as it went when both were one program.
  connect(link_, &ChannelLink::closed, this, [this] { quitKeepingWork(); });
  idle_.setSingleShot(true);
  // A test hook: the tests cannot wait a minute for every editor to end.
  bool shorter = false;
  const int testLimit = qEnvironmentVariableIntValue("NESTREL_EDITOR_IDLE_MS", &shorter);
  idleLimit_ = shorter && testLimit > 0 ? std::chrono::milliseconds(testLimit)
                                        : std::chrono::milliseconds(EDITOR_IDLE_LIMIT);
  idle_.setInterval(idleLimit_);
  connect(&idle_, &QTimer::timeout, this, &EditorHost::checkIdle);
  // A save that a close asked for reaches nestrel at once, or the page could not start it and
  // has said why; a later save of the person's own must not close the window.
  saveForClose_.setSingleShot(true);
  saveForClose_.setInterval(10000);
  connect(&saveForClose_, &QTimer::timeout, this, [this] { closeAfterSave_ = false; });
}

EditorHost::~EditorHost() {
  delete window_;
}

void EditorHost::start() {
  if (!link_->connected()) throw std::runtime_error("no channel to nestrel");
  profile_ = makeProfile(this);
  const auto dispatch = [this](Bridge* bridge, int id, const QString& name, const QString& args) {
    this->dispatch(bridge, id, name, args);
  };
  auto* page = new ShellPage(profile_, dispatch, nullptr);
  window_ = new MainWindow(page, [this] { closeAsked(); });
  keeper_ = new RecoveryKeeper(
      recoveryFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")),
      [this](std::function<void(std::optional<QString>)> then) {
        if (!window_) return then(std::nullopt);
        readDocumentText(window_->page(), std::move(then));
      },
      this);
  window_->setWindowIcon(QApplication::windowIcon());
  window_->onVisibility([this](bool visible) { visibilityChanged(visible); });
  page->load(pageUrl(NESTREL_MAIN_PAGE));
  if (qEnvironmentVariableIsSet("NESTREL_TEST_SCRIPT")) runTestScript();
  editorStarted(life_, LifeClock::now());
  // The empty document the editor starts with is nothing to keep.
  connect(page, &QWebEnginePage::loadFinished, this,
          [this](bool) { noteStartDocument(START_POLLS); });
  tell("hello", {{"window", static_cast<unsigned long long>(window_->winId())}});
}

void EditorHost::tell(const char* type, Json fields) {
  fields["type"] = type;
  link_->send(fields);
}

void EditorHost::dispatch(Bridge* bridge, int id, const QString& name,
                          const QString& argumentsJson) {
  if (answerHere(bridge, id, name)) return;
  if (!link_->connected()) {
    bridge->answer(id, false, "nestrel is not running");
    return;
  }
  const long long number = nextId_++;
  pending_[number] = Pending{bridge, id, name.toStdString()};
  if (closeAfterSave_ && name == QStringLiteral("save_document")) {
    closeAfterSave_ = false;
    saveForClose_.stop();
    pending_[number].closesWindow = true;
  }
  const QByteArray arguments = argumentsJson.toUtf8();
  link_->send({{"type", "command"}, {"id", number}, {"name", name.toStdString()}},
              std::string_view(arguments.constData(), static_cast<std::size_t>(arguments.size())));
}

void EditorHost::received(const ChannelMessage& message) {
  // A field of the wrong kind is refused with its reason, like a frame that cannot be read.
  try {
    handle(message);
  } catch (const Json::exception& wrong) {
    say("refused a message from nestrel: " + std::string(wrong.what()));
  }
}

void EditorHost::handle(const ChannelMessage& message) {
  const Json& h = message.header;
  if (message.type == "answer") {
    const auto found = pending_.find(h.value("id", 0LL));
    if (found == pending_.end()) return;
    const Pending pending = found->second;
    pending_.erase(found);
    const bool ok = h.value("ok", false);
    if (pending.bridge) {
      pending.bridge->answer(
          pending.id, ok,
          QByteArray(message.body.data(), static_cast<qsizetype>(message.body.size())));
    }
    if (ok && pending.name == "save_document" && message.body != "null") {
      // Saved: the copy goes, and the window a close asked to save for goes too. A save that
      // failed or was cancelled keeps the window, its message on the status line.
      noteKept(pending.closesWindow ? std::function<void()>([this] { finishClose(); })
                                    : std::function<void()>());
    }
  } else if (message.type == "event") {
    relay(message);
  } else if (message.type == "hide") {
    hide(h);
  } else if (message.type == "present") {
    present();
  } else if (message.type == "restore") {
    restore(h.value("maximize", false));
  } else if (message.type == "quit") {
    quitKeepingWork();
  } else {
    say("refused a message from nestrel: unknown type " + message.type);
  }
}

void EditorHost::relay(const ChannelMessage& message) {
  if (!window_) return;
  const std::string name = message.header.value("name", std::string());
  QByteArray payload;
  if (message.header.value("picture", false)) {
    // The picture crossed as its bytes; the page takes it as a JSON string of base64, which
    // needs no escaping.
    const std::string text = base64(message.body);
    payload.reserve(static_cast<qsizetype>(text.size()) + 2);
    payload.append('"').append(text.data(), static_cast<qsizetype>(text.size())).append('"');
  } else {
    payload = QByteArray(message.body.data(), static_cast<qsizetype>(message.body.size()));
  }
  if (name == EVENT_CAPTURE_COPIED) captureCopied_ = message.body == "true";
  // A recovered document is unsaved work, never a kept one: its copy goes on where it was.
  const std::string recovered = message.header.value("recovery", std::string());
  if (name == EVENT_OPENED && !recovered.empty()) keeper_->continueCopy(recovered);
  if (name == EVENT_CAPTURED || name == EVENT_OPENED) recovered_ = !recovered.empty();
  // A screenshot is kept once it is on the clipboard; one the clipboard refused is not.
  const bool kept =
      (name == EVENT_CAPTURED && captureCopied_) || (name == EVENT_OPENED && recovered.empty());
  // Kept once it has arrived: the page replaces its document only once it has decoded the
  // picture, and says so with a change notice (pageChanged).
  if (kept) arrivals_.push_back(LifeClock::now());
  window_->page()->bridge()->send(QString::fromStdString(name), payload);
}

void EditorHost::hide(const Json& request) {
  Json reply = {{"serial", request.value("serial", 0LL)}};
  const bool visible = window_ && window_->isVisible();
  reply["visible"] = visible;
  reply["maximized"] = window_ && window_->isMaximized();
  reply["window"] = window_ ? static_cast<unsigned long long>(window_->winId()) : 0ULL;
  if (visible) {
    window_->hide();
    // The unmap has reached the display server before nestrel hears of it: nestrel then waits
    // only for the server to take the window off the screen.
    QGuiApplication::sync();
  }
  tell("hidden", reply);
}

void EditorHost::present() {
  if (!window_) return;
  window_->show();
  window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  window_->raise();
  window_->activateWindow();
}

void EditorHost::restore(bool maximize) {
  if (!window_) return;
  window_->show();
  if (maximize) window_->showMaximized();
  window_->raise();
  window_->activateWindow();
}

void EditorHost::visibilityChanged(bool visible) {
  if (visible) {
    editorShown(life_);
    idle_.stop();
  } else {
    editorHidden(life_, LifeClock::now());
    idle_.start();
  }
  tell("shown", {{"visible", visible}});
}

void EditorHost::askPage(std::function<void(std::optional<std::string>)> then) {
  if (!window_) return then(std::nullopt);
  window_->page()->runJavaScript(QString::fromUtf8(FINGERPRINT),
                                 [then = std::move(then)](const QVariant& value) {
                                   if (value.isNull() || !value.isValid())
                                     return then(std::nullopt);
                                   then(value.toString().toStdString());
                                 });
}

void EditorHost::keep(std::string fingerprint, bool deliberate) {
  if (recovered_ && !deliberate) return;
  recovered_ = false;
  kept_ = std::move(fingerprint);
  life_.unsaved = false;
  keeper_->setKept(kept_);
}

void EditorHost::noteKept(std::function<void()> then) {
  askPage([this, then = std::move(then)](std::optional<std::string> now) {
    if (now) keep(*now, true);
    if (then) then();
  });
}

void EditorHost::noteStartDocument(int triesLeft) {
  askPage([this, triesLeft](std::optional<std::string> now) {
    if (now) keep(*now);
    if (!now && triesLeft > 0) {
      QTimer::singleShot(START_POLL_MS, this,
                         [this, triesLeft] { noteStartDocument(triesLeft - 1); });
      return;
    }
    startNoted_ = true;
    arrivalNoted();
  });
}

void EditorHost::pageChanged() {
  if (!awaitingArrival()) {
    keeper_->changed();
    return;
  }
  arrivals_.pop_front();
  askPage([this](std::optional<std::string> now) {
    if (now) keep(*now);
    arrivalNoted();
  });
}

bool EditorHost::awaitingArrival() {
  // A document that never arrives (a picture the page could not read) stops being waited for.
  const auto stale = LifeClock::now() - std::chrono::milliseconds(ARRIVAL_WAIT_MS);
  while (!arrivals_.empty() && arrivals_.front() < stale) arrivals_.pop_front();
  return !arrivals_.empty();
}

void EditorHost::arrivalNoted() {
  if (!closeWaiting_ || !startNoted_ || awaitingArrival()) return;
  closeWaiting_ = false;
  closeAsked();
}

void EditorHost::checkIdle() {
  askPage([this](std::optional<std::string> now) {
    // A page that cannot tell is taken to hold work.
    life_.unsaved = !now || !kept_ || *now != *kept_;
    if (idleEditorEnds(life_, LifeClock::now(), idleLimit_)) {
      tell("ending");
      keeper_->discard();
      QCoreApplication::exit(0);  // the keeper's last removal is done before the program ends
      return;
    }
    if (window_ && !window_->isVisible()) idle_.start();
  });
}

void EditorHost::runTestScript() {
  // A test hook, off unless NESTREL_TEST_SCRIPT names a script: it runs in the editor's page once
  // the page has loaded and drives the command channel as the page would.
  QFile file(qEnvironmentVariable("NESTREL_TEST_SCRIPT"));
  if (!file.open(QIODevice::ReadOnly)) {
    say("cannot read the test script " + file.fileName().toStdString());
    return;
  }
  const QString source = QString::fromUtf8(file.readAll());
  QWebEnginePage* page = window_->page();
  auto ran = std::make_shared<bool>(false);
  connect(page, &QWebEnginePage::loadFinished, this, [page, source, ran](bool ok) {
    if (*ran) return;
    *ran = true;
    if (!ok) say("test script: the page did not load");
    page->runJavaScript(source);
  });
}

}  // namespace nestrel
