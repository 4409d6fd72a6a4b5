// What a file that comes in is: a document, an SVG to convert or embed, or a picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/state/editor.h"

namespace nestrel {

// The outcome of loading: `kind` is "graphic", "converted", "embedded" or "image"; `name` is the
// file's name (none for "image"); `why` is the converter's reason for "embedded".
struct LoadResult {
  std::string kind;
  GraphicDocument doc;
  std::optional<std::string> name;
  std::optional<std::string> why;
};

// Files larger than this are refused before they are read: a page holds a file whole, twice
// while it is read, and a document or screenshot is a few megabytes.
inline constexpr double MAX_OPEN_BYTES = 64.0 * 1024 * 1024;

// A data URI holding the bytes in base64.
std::string dataUri(std::string_view type, std::string_view bytes);

// The name without its last extension (the last "." and what follows).
std::string stem(std::string_view name);

// A document's text read by the reader: {kind "graphic", the document, the name}. Throws the
// reader's Refusal.
LoadResult loadText(std::string_view text, std::string_view name);

// The file by the first rule that fits: a ".tolv" name or a "text/plain" type is a document; an
// "image/svg+xml" type or a ".svg" name in any letter case is converted, or embedded with the
// converter's reason; any other "image/" type is a picture made the backdrop. Anything else
// fails with "nestrel opens .tolv documents and images, and {name} is neither". A refusal of
// the reader fails with the name REFUSAL.
void load(Editor& editor, const IncomingFile& file, Then<LoadResult> then);

}  // namespace nestrel
