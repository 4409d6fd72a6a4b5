// The message line: the editor's one channel for outcomes and failures.
#pragma once

#include <string_view>

#include "editor/state/editor.h"

namespace nestrel {

// How long an "info" message stays, in milliseconds.
inline constexpr double MESSAGE_FADE_MS = 6000;

// Shows the message with its kind as the element's class. An "info" message fades after six
// seconds unless another replaces it first; a "warn" or "bad" one stays until replaced, so that
// it cannot be missed and found out later in a saved file.
void say(Editor& editor, std::string_view message, MessageKind kind = MessageKind::Info);

}  // namespace nestrel
