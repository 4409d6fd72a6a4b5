// The document as a JSON record with the model's own field names: what the console's
// `nestrel.state.doc` reads and writes.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "editor/host/json.h"
#include "model/document.h"

namespace nestrel {

// A record the editor cannot take as a document, with the path of the fault ("scene[2].x").
class DocumentJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How an image's source is written into the record and read back from it. Without them a
// source is its text; the page writes a number it already holds the text under instead, so
// that looking at a document does not copy its screenshot.
using WriteSource = std::function<void(std::string& out, const ImageSource& source)>;
using ReadSource = std::function<ImageSource(const Json& value)>;

// Fields appear only when set: optional members that are present, lists that are not empty.
std::string documentJson(const GraphicDocument& doc, const WriteSource& writeSource = {});

// The document a record describes. Fields left out take their defaults; `nextId`, when left
// out, follows the largest "a" identifier in the scene. Throws DocumentJsonError for a field
// that is unknown or of the wrong kind.
GraphicDocument documentFromJson(const Json& record, const ReadSource& readSource = {});

}  // namespace nestrel
