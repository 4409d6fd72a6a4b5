// How much of the WebAssembly stack the deepest documents need. The stack region below the
// current frame is painted with a pattern before each task; afterwards the lowest byte that
// changed marks the high-water line. Engine frames (and the exception trampolines' JavaScript
// frames) live outside this region: run under `node --stack-size=KB` to find what those need.
#include <emscripten/stack.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/reader.h"
#include "files/writer.h"
#include "tolvex/tolvex.h"

namespace {

constexpr unsigned char PAINT = 0xa5;
constexpr std::size_t MARGIN = 4096;  // left unpainted below this frame

__attribute__((noinline)) void paint() {
  const std::uintptr_t end = emscripten_stack_get_end();
  const std::uintptr_t current = emscripten_stack_get_current();
  std::memset(reinterpret_cast<void*>(end), PAINT, current - MARGIN - end);
}

std::size_t used() {
  const std::uintptr_t end = emscripten_stack_get_end();
  auto* p = reinterpret_cast<const unsigned char*>(end);
  while (*p == PAINT) ++p;
  return emscripten_stack_get_base() - reinterpret_cast<std::uintptr_t>(p);
}

template <class Work>
void measure(const char* name, Work work) {
  paint();
  work();
  std::printf("%-44s %7zu bytes of %zu\n", name, used(),
              static_cast<std::size_t>(emscripten_stack_get_base() - emscripten_stack_get_end()));
}

std::string nestedBlocks(int levels) {
  std::string text = "a ";
  for (int i = 0; i < levels; ++i) text += "{ b ";
  return text + "1" + std::string(levels, '}');
}

std::string nestedGroups(int groups) {
  std::string scene;
  for (int i = 0; i < groups; ++i) scene += "{ role :group, children [ ";
  scene += "{ role :line, x1 0, y1 0, x2 1, y2 1 }";
  for (int i = 0; i < groups; ++i) scene += " ] }";
  return "%tolvex 0 graphic/t/v0\ngraphic @graphic/t/v0 {\n  title \"T\"\n  status :draft\n"
         "  at 2026-09-04\n  space { width 960, height 600, unit :user, y-axis :down }\n"
         "  precision { coordinate 0.0001, rounding :half-even }\n  styles {}\n  scene [\n" +
         scene + "\n  ]\n}\n";
}

}  // namespace

// With a number of groups, only reads and writes that many, so that a search for the deepest
// nesting a JavaScript engine's stack allows can run one process per depth.
int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string text = nestedGroups(std::atoi(argv[1]));
    std::string written;
    try {
      written = nestrel::write(nestrel::read(text));
    } catch (const std::exception& e) {
      std::printf("%s groups: %s\n", argv[1], e.what());
      return 1;
    }
    std::printf("%s groups: read and written, %zu bytes\n", argv[1], written.size());
    return 0;
  }
  measure("idle", [] {});
  measure("parse 1024 nested blocks", [] { tolvex::parse(nestedBlocks(1024)); });
  measure("parse 100000 open brackets (refused)", [] {
    try {
      tolvex::parse("a " + std::string(100000, '['));
    } catch (const std::exception&) {
    }
  });
  const std::string groups = nestedGroups(510);
  nestrel::GraphicDocument doc;
  measure("read 510 groups in groups (1024 levels)", [&] { doc = nestrel::read(groups); });
  measure("write 510 groups in groups", [&] { nestrel::write(doc); });
  return 0;
}
