// Made by the document model and written by the document writer, so it is byte for byte the
// document the editor would save for the same capture before any mark.
#include "core/shot_document.h"

#include "core/base64.h"
#include "files/writer.h"
#include "model/scene.h"

namespace nestrel {

std::string screenshotDocument(std::string_view png, std::uint32_t width, std::uint32_t height) {
  const GraphicDocument doc = withBackdrop(ImageSource("data:image/png;base64," + base64(png)),
                                           width, height, "Screenshot");
  return write(doc);
}

}  // namespace nestrel
