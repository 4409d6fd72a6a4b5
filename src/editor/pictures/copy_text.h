// The "copy-text" command: the document's picture read by the desktop shell, its text put on the
// clipboard. Only inside the shell, which has the recogniser; a plain page does not offer it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "editor/state/editor.h"

namespace nestrel {

inline constexpr std::string_view COPY_TEXT_UNREADY =
    "copying text needs a picture underneath: capture, open or paste a screenshot first";

// "copied 1 line of text", "copied 4 lines of text", or "no text found".
std::string copiedLines(std::size_t lines);

// Reads the backdrop's whole picture, as the platform decodes it, through the shell. Says that it
// is reading, then how many lines it copied or why it could not.
void copyTextCommand(Editor& editor);

}  // namespace nestrel
