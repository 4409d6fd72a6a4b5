// Reading a document file for the page: the record it receives and the texts of failure.
#pragma once

#include <optional>
#include <string>

#include "core/json.h"

namespace nestrel {

inline constexpr const char* NOT_UTF8 = "stream did not contain valid UTF-8";

// A document as the page receives it from the open dialog, the command line or a second launch.
struct OpenedDocument {
  std::string path;  // as named, made into text
  std::string name;  // the path's last component, or "untitled"
  std::string text;  // the whole file, well-formed UTF-8
};

Json toJson(const OpenedDocument& document);

// The path's last component as text; "untitled" when it has none (the root, "..", "").
std::string fileNameOf(const std::string& path);

// Reads the whole file. Throws CommandFailure with the system's text when it cannot be opened
// or read, and with NOT_UTF8 when its bytes are not UTF-8; a byte-order mark stays in the text.
OpenedDocument read_document(const std::string& path);

// The type of a picture (an SVG included) by its file name's extension in any letter case; none
// for a document or anything else.
std::optional<std::string> pictureTypeOf(const std::string& name);

// A picture chosen in the open dialog, for the page to open as it opens a dropped one:
// {path, name, type, base64} with the whole file in standard base64. Throws CommandFailure with
// the system's text when it cannot be read.
Json read_picture(const std::string& path, const std::string& type);

// Whether the file system knows anything at that path (file, folder, device...).
bool somethingExistsAt(const std::string& path);

}  // namespace nestrel
