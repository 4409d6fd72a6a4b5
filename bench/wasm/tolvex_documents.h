// The documents the notation benchmarks parse (native and WebAssembly), with the heap counter.
// Include from one file per program: the counter replaces the global allocation functions.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "support/heap_count.h"

namespace tolvex_bench {

// A screenshot document: a few keys and one image whose source, a PNG data URI, is the bulk.
inline std::string imageDocument(std::size_t size) {
  std::string head =
      "%tolvex 0 graphic/shot-1/v0\n"
      "graphic @graphic/shot-1/v0 {\n"
      "  title \"Screenshot\"\n"
      "  space { width 1920, height 1080 }\n"
      "  scene [\n"
      "    @a1 { role :image, x 0, y 0, width 1920, height 1080\n"
      "      source \"data:image/png;base64,";
  std::string tail = "\" }\n  ]\n}\n";
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string doc = head;
  doc.reserve(size);  // exactly: the text's own capacity counts toward the measured peak
  std::uint32_t state = 2463534242u;
  while (doc.size() + tail.size() < size) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    doc.push_back(kAlphabet[state & 63]);
  }
  doc += tail;
  return doc;
}

// A scene of many small primitives, one block of about 100 bytes per line.
inline std::string sceneDocument(std::size_t size) {
  std::string doc =
      "%tolvex 0 graphic/shot-1/v0\n"
      "graphic @graphic/shot-1/v0 {\n"
      "  title \"Many marks\"\n"
      "  scene [\n";
  for (std::size_t i = 1; doc.size() < size; ++i) {
    std::string n = std::to_string(i);
    std::string x = std::to_string(i % 1920) + "." + std::to_string(i % 10);
    std::string y = std::to_string(i % 1080) + ".25";
    doc += "    @a" + n + " { role :rect, x " + x + ", y " + y + ", width 120, height 48.5";
    doc += ", style -> @styles.s-b0c729bb }\n";
  }
  doc += "  ]\n}\n";
  doc.shrink_to_fit();  // the text's own capacity counts toward the measured peak
  return doc;
}

}  // namespace tolvex_bench
