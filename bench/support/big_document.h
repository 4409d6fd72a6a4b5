// A screenshot-sized document for the file benchmarks: a backdrop data URI and annotations.
#pragma once

#include <cstddef>
#include <string>

#include "model/document.h"
#include "model/numbers.h"
#include "model/scene.h"
#include "model/styles.h"

namespace nestrel::bench {

// Builds the same document for the same arguments: a backdrop whose URI has backdropBytes
// characters after its prefix, then alternating rectangles and paths placed over it in one style.
inline GraphicDocument bigDocument(std::size_t backdropBytes, int annotations) {
  std::string uri = "data:image/png;base64,";
  uri.reserve(uri.size() + backdropBytes);
  static constexpr char ALPHABET[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // 7919 is odd, so each run of 64 characters uses the whole alphabet once, and i / 64 shifts the
  // next run by one: i = 0 gives A, i = 1 gives v, i = 64 gives B.
  for (std::size_t i = 0; i < backdropBytes; ++i) uri += ALPHABET[(i * 7919 + i / 64) % 64];
  GraphicDocument doc = withBackdrop(ImageSource(std::move(uri)), 1920, 1080, "Benchmark");
  const Style pen{std::nullopt, StrokeSet{std::string("#e5484d"), 3, std::nullopt,
                                          std::string("round"), std::string("round")}};
  for (int i = 0; i < annotations; ++i) {
    Primitive p;
    if (i % 2 == 0) {
      p.role = "rect";
      p.x = 10 + i, p.y = 20 + i * 0.5, p.width = 100, p.height = 40.25;
    } else {
      p.role = "path";
      p.ops = {"move", "cubic", "cubic", "cubic"};
      // One move takes 2 numbers and three cubics take 6 each, hence 20.
      for (int k = 0; k < 20; ++k) p.coords.push_back(q(i + k * 1.37));
    }
    place(doc, p, pen);
  }
  return doc;
}

}  // namespace nestrel::bench
