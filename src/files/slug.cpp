// Slugs of titles.
#include "files/slug.h"

#include "generated/lowercase.h"
#include "model/utf8.h"

namespace nestrel {

std::string slug(std::string_view title) {
  std::string out;
  bool gap = false;
  for (std::size_t i = 0; i < title.size();) {
    char32_t lower[3];
    const int count = lowerCase(nextCodePoint(title, i), lower);
    for (int k = 0; k < count; ++k) {
      const char32_t c = lower[k];
      if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        // A gap becomes a hyphen only when a kept character follows and another came before, so
        // neither end gets one: "- A & B!" gives "a-b".
        if (gap && !out.empty()) out += '-';
        gap = false;
        out += static_cast<char>(c);
      } else {
        gap = true;
      }
    }
  }
  return out.empty() ? "untitled" : out;
}

}  // namespace nestrel
