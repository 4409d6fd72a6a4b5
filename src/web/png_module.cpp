// The PNG encoder on its own, for the page's encoding worker: a module small enough to start at
// once beside the editor's, so that an export is written off the page's thread and far faster
// than the browser's own encoder, which compresses at zlib's default level.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <exception>
#include <string>

#include "png/quick_png.h"

namespace {

using emscripten::val;

// The file for `width` by `height` RGBA pixels at `pixels` in this module's memory: a Uint8Array
// of its own, or the reason as a string.
val encode(std::uintptr_t pixels, std::uint32_t width, std::uint32_t height) {
  try {
    const std::string file =
        nestrel::quickPng(reinterpret_cast<const std::uint8_t*>(pixels), width, height);
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    return val(emscripten::typed_memory_view(file.size(), bytes)).call<val>("slice");
  } catch (const std::exception& e) {
    return val(std::string(e.what()));
  }
}

}  // namespace

EMSCRIPTEN_BINDINGS(nestrel_png) {
  emscripten::function("encode", &encode);
}
