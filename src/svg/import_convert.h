// An SVG file converted into an editable graphic document, or refused with the reason.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/document.h"
#include "svg/import_error.h"
#include "svg/xml_tree.h"

namespace nestrel::svgimport {

struct ConvertOptions {
  std::string title = "Imported";
  // The SHA-256 of the file's text (sha256Hex); when given, the document records its source.
  std::optional<std::string> digest;
};

// The document of a parsed SVG: groups flattened, transforms baked into coordinates (a turned
// or skewed rect, ellipse, text or image keeps the matrix as its own), class rules and style
// attributes resolved into content-named styles, gradients into paint servers and ramps.
// All or nothing: throws Unconvertible with the first construct it cannot carry faithfully
// (its messages read after "because it carries "); any other error, such as a number too large
// for the grid, propagates as it is.
GraphicDocument convert(const XmlNode& root, const ConvertOptions& options = {});

// The same from the file's text, parsed by `readXml`: libxml2's parseXml natively, the
// browser's parser in the pages. A text the reader cannot parse is refused as not well-formed.
GraphicDocument convert(std::string_view text, const XmlReader& readXml,
                        const ConvertOptions& options = {});

}  // namespace nestrel::svgimport
