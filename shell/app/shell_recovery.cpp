// The resident's side of recovery: which copies to offer and when, and handing one to the editor.
// The editor program writes and removes the copies; this side only reads and discards them.
#include <cstdlib>

#include "app/recovery_offer.h"
#include "app/shell.h"
#include "common/diagnostics.h"
#include "core/events.h"
#include "core/recovery.h"

namespace nestrel {

void Shell::offerRecovery() {
  const std::optional<std::string> folder =
      recoveryFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  if (!folder || closing_) return;
  if (!offer_) {
    offer_ = new RecoveryOffer(*folder, [this](const RecoveredDocument& copy, std::string text) {
      return openRecovered(copy, std::move(text));
    });
  }
  if (!offer_->refresh()) {
    delete offer_;
    return;
  }
  offer_->show();
  offer_->raise();
  offer_->activateWindow();
  trace("recovery offered");
}

bool Shell::openRecovered(const RecoveredDocument& copy, std::string text) {
  if (closing_ || !ensureEditor()) {
    say("could not open the recovered document: the editor cannot run");
    return false;
  }
  present_main_window();
  // No path: the copy is no file of the person's, and Save asks where. The editor goes on with
  // the copy as its own, so the work stays recoverable until it is saved or discarded.
  const std::string title = copy.title.empty() ? "Untitled" : copy.title;
  const Json document = {{"path", ""}, {"name", title + " (recovered)"}, {"text", std::move(text)}};
  sendEditor({{"type", "event"}, {"name", EVENT_OPENED}, {"recovery", copy.name}}, document.dump());
  trace("recovered document opened");
  return true;
}

}  // namespace nestrel
