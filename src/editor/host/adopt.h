// The one place a loaded document becomes the open one, and what the status line says of it.
#pragma once

#include <optional>
#include <string>

#include "editor/host/load.h"

namespace nestrel {

// Records the open document in the history (one undo step), makes the result's document the open
// one with nothing selected and `fileRef` as where Save writes, fits it and announces it.
void adopt(Editor& editor, LoadResult result, std::optional<std::string> fileRef = std::nullopt);

// "opened {name}"; "converted {name}: {entries} primitives, {styles} styles — all editable" (with
// ", {servers} paint servers" before the dash when there are any); for an embedded file, kind
// "warn", "{name} is embedded and not editable, because it carries {why}"; else "ready to
// annotate".
void announce(Editor& editor, const LoadResult& result);

// Says a failed arrival: "refused: {message}" for the reader's refusal, "could not open that:
// {message}" for anything else; kind "bad".
void sayOpenFailed(Editor& editor, const Failure& failure);

// load, then adopt with no file reference; a failure is said and changes nothing.
void openFile(Editor& editor, const IncomingFile& file);

}  // namespace nestrel
