// Saying things, and letting the passing ones fade.
#include "editor/chrome/messages.h"

namespace nestrel {

// Shows a message at once and, for an Info one with text, starts a timer that blanks the line;
// line.fade holds that one timer.
void say(Editor& editor, std::string_view message, MessageKind kind) {
  Message& line = editor.message;
  line.text = message;
  line.kind = kind;
  editor.ports.status.message(line.text, kind);
  // Left running, the previous message's timer would blank this one early: after 1 second if it
  // had already run for 5.
  if (line.fade) {
    editor.ports.timers.cancel(*line.fade);
    line.fade.reset();
  }
  if (message.empty() || kind != MessageKind::Info) return;
  line.fade = editor.ports.timers.after(MESSAGE_FADE_MS, [&editor] {
    Message& now = editor.message;
    now.fade.reset();
    now.text.clear();
    editor.ports.status.message(now.text, now.kind);
  });
}

}  // namespace nestrel
