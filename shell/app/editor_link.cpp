// The resident's side of the editor program: starting it when needed, what it sends, and what
// becomes of a capture when it cannot run.
#include <QCoreApplication>

#include "app/editor_process.h"
#include "app/recovery_offer.h"
#include "app/shell.h"
#include "common/diagnostics.h"
#include "core/events.h"

namespace nestrel {

bool Shell::ensureEditor() {
  if (editor_->running()) return true;
  if (closing_) return false;
  if (!editor_->start()) return false;
  editorStarted(life_, LifeClock::now());
  trace("editor started");
  // The key watch is set up for good before any editor starts: every editor hears it at once.
  sendEditor({{"type", "event"}, {"name", EVENT_PRINT_KEY}}, "true");
  return true;
}

void Shell::sendEditor(const Json& header, std::string_view body) {
  if (editor_ && editor_->running()) editor_->send(header, body);
}

void Shell::fromEditor(const ChannelMessage& message) {
  // A field of the wrong kind is refused with its reason, like a frame that cannot be read.
  try {
    handleEditorMessage(message);
  } catch (const Json::exception& wrong) {
    say("refused a message from the editor: " + std::string(wrong.what()));
  }
}

void Shell::handleEditorMessage(const ChannelMessage& message) {
  const Json& h = message.header;
  if (message.type == "command") {
    const long long id = h.value("id", 0LL);
    const std::string name = h.value("name", std::string());
    // The editor's own Capture command is a capture request as much as a key is.
    if (name == "capture_region") trace("capture requested");
    run(name, message.body, [this, id](const Outcome& outcome) {
      sendEditor({{"type", "answer"}, {"id", id}, {"ok", outcome.ok}}, outcome.text);
    });
  } else if (message.type == "hidden") {
    MainWindowState state;
    state.visible = h.value("visible", false);
    state.maximized = h.value("maximized", false);
    hiddenWindow_ = h.value("window", 0ULL);
    std::shared_ptr<std::promise<MainWindowState>> answer;
    {
      std::lock_guard held(hiding_);
      const auto found = hideAnswers_.find(h.value("serial", 0LL));
      if (found == hideAnswers_.end()) return;
      answer = found->second;
      hideAnswers_.erase(found);
    }
    answer->set_value(state);
  } else if (message.type == "shown") {
    if (h.value("visible", false)) {
      editorShown(life_);
      // The offer of recovered work stays in front of the editor that a start brought up.
      if (offer_ && offer_->isVisible()) {
        offer_->raise();
        offer_->activateWindow();
      }
      // Back on screen (a pin opened in it, a second launch): closing it decides again.
      quitAfterPins_ = false;
    } else {
      nestrel::editorHidden(life_, LifeClock::now());
    }
  } else if (message.type == "closed") {
    // Closing the editor's window ends nestrel, except in tray mode, where it only hid it, and
    // while regions are pinned, which outlive the editor.
    if (isTrayMode(args_)) return;
    if (pins_ > 0) {
      quitAfterPins_ = true;
    } else {
      QCoreApplication::exit(0);
    }
  } else if (message.type == "hello" || message.type == "ending") {
    // Nothing to do: the program's end arrives as its process ending.
  } else {
    say("refused a message from the editor: unknown type " + message.type);
  }
}

void Shell::editorEnded(bool failed) {
  nestrel::editorEnded(life_);
  trace("editor ended");
  // A capture waiting for the editor's answer goes on as if no window had been shown.
  std::map<long long, std::shared_ptr<std::promise<MainWindowState>>> waiting;
  {
    std::lock_guard held(hiding_);
    waiting.swap(hideAnswers_);
  }
  for (auto& [serial, answer] : waiting) answer->set_value(MainWindowState{});
  if (failed && !closing_) {
    say("the editor ended unexpectedly; a capture still goes to the clipboard, and the next one "
        "starts the editor again");
    // Its unsaved work is in its recovery copy: offered at once, not at the next start.
    offerRecovery();
  }
}

}  // namespace nestrel
