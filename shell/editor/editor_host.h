// The editor program: the editor page in its window, every command the page sends handed to
// nestrel, and what nestrel sends handed to the page, over the channel nestrel started it with.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "core/editor_channel.h"
#include "core/editor_life.h"
#include "core/json.h"

class QWebEngineProfile;

namespace nestrel {

class Bridge;
class ChannelLink;
class MainWindow;
class RecoveryKeeper;

class EditorHost : public QObject {
  Q_OBJECT

 public:
  // `channel` is this end of the socket pair nestrel made.
  explicit EditorHost(int channel);
  ~EditorHost() override;

  // Builds the window, hidden, and starts loading the page. Throws std::runtime_error.
  void start();

 private:
  void received(const ChannelMessage& message);
  void handle(const ChannelMessage& message);
  void dispatch(Bridge* bridge, int id, const QString& name, const QString& argumentsJson);
  void relay(const ChannelMessage& message);
  void hide(const Json& request);
  void present();
  void restore(bool maximize);
  void tell(const char* type, Json fields = Json::object());
  void visibilityChanged(bool visible);

  // Whether the page's document is what was last opened, saved or captured; asked of the page.
  // `then` runs once it is noted.
  void noteKept(std::function<void()> then = {});
  // `deliberate`: a save or a discard, which also ends a recovered document's standing as work.
  void keep(std::string fingerprint, bool deliberate = false);
  // The document the page starts with, kept once the page answers (asked again until it does).
  void noteStartDocument(int triesLeft);
  // A change notice from the page: the arrival of a kept document on its way, or work.
  void pageChanged();
  // Runs a close that waited, once nothing kept is on its way any more.
  void arrivalNoted();
  bool awaitingArrival();
  void askPage(std::function<void(std::optional<std::string>)> then);
  void checkIdle();
  void runTestScript();

  // Commands the editor program answers itself rather than nestrel (editor_close.cpp).
  bool answerHere(Bridge* bridge, int id, const QString& name);
  void openSettings(Bridge* bridge, int id);
  // A close of the window: asked about unsaved work, then hidden (editor_close.cpp).
  void closeAsked();
  void askAboutUnsaved(const QString& title);
  void saveThenClose();
  void discardThenClose();
  void finishClose();
  // Ends the program once the recovery copy waiting, if any, is written.
  void quitKeepingWork();

  ChannelLink* link_ = nullptr;
  QWebEngineProfile* profile_ = nullptr;
  QPointer<MainWindow> window_;
  // Commands on their way to nestrel: the page that asked and its own number for the answer.
  struct Pending {
    QPointer<Bridge> bridge;
    int id;
    std::string name;
    bool closesWindow = false;  // the save a close asked for: the window goes once it is saved
  };
  std::map<long long, Pending> pending_;
  long long nextId_ = 1;
  EditorLife life_;
  std::optional<std::string> kept_;  // the fingerprint of the document last kept
  QTimer idle_;
  std::chrono::milliseconds idleLimit_;
  RecoveryKeeper* keeper_ = nullptr;
  // Whether nestrel put the last capture on the clipboard: only then is the screenshot kept.
  bool captureCopied_ = false;
  // A close asked to save: the next save the page sends closes the window once it is written.
  bool closeAfterSave_ = false;
  QTimer saveForClose_;
  bool asking_ = false;  // the close question is on screen
  // Screenshots and files sent to the page as kept, not yet arrived, by when they were sent. The
  // page records each arriving document as one change, so its next change notice is that arrival,
  // not work. A close asked meanwhile, or before the start document is noted, waits for them.
  std::deque<LifeClock::time_point> arrivals_;
  bool startNoted_ = false;
  bool closeWaiting_ = false;
  // The document is one recovered after a crash: whatever the page shows first is work, not the
  // start document, until it is saved or discarded or another document replaces it.
  bool recovered_ = false;
};

}  // namespace nestrel
