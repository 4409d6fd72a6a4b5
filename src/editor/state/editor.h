// One running editor: its state, the window facts it was started with, its ports, and what the
// window currently shows.
#pragma once

#include <optional>
#include <string>

#include "editor/host/host_ports.h"
#include "editor/pictures/redactions.h"
#include "editor/repaint/screen.h"
#include "editor/state/events.h"
#include "editor/state/ports.h"
#include "editor/state/state.h"
#include "editor/text/caret.h"

namespace nestrel {

// Facts about the platform, read once at start-up.
struct Platform {
  bool coarse = false;  // the primary pointer is a finger
  bool isMac = false;   // "mod" means Command rather than Control
  bool shell = false;   // running inside the desktop shell rather than as a plain page
};

struct Message {
  std::string text;
  MessageKind kind = MessageKind::Info;
  std::optional<int> fade;  // the pending fade of an "info" message
};

// A plain aggregate: the behaviour lives in free functions over it (view, paint, say, commit,
// the pointer path, the commands), each in its own unit.
struct Editor {
  Editor(Ports ports, Platform platform);
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  State state;
  const Platform platform;
  Ports ports;
  // The platform's files and the shell, attached before start-up (attachHost).
  HostLink host;
  CanvasBox canvas;
  Message message;
  Screen screen;
  // The one text caret, over ports.caret; it hands finished text to finishText (text_editor.h).
  TextEditor textEditor;
  Redactions redactions;
  bool started = false;
};

}  // namespace nestrel
