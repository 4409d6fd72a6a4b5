// Attribute values found by pattern in the head of the file, without parsing it: the file may
// be one that cannot be parsed or converted, which is when this is asked at all.
#include "svg/import_viewbox.h"

#include <vector>

#include "model/utf8.h"
#include "svg/import_text.h"

namespace nestrel::svgimport {

namespace {

constexpr std::size_t HEAD_CHARACTERS = 4000;

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The first 4000 characters, counted as a browser counts them, in UTF-16 code units.
std::string_view head(std::string_view text) {
  std::size_t units = 0, at = 0;
  while (at < text.size() && units < HEAD_CHARACTERS) {
    units += nextCodePoint(text, at) > 0xFFFF ? 2 : 1;
  }
  return text.substr(0, at);
}

// The quoted values of every attribute of that name (any letter case) in order, each from just
// after its opening quotation mark to the end of the text.
std::vector<std::string_view> valuesOf(std::string_view text, std::string_view name) {
  std::vector<std::string_view> out;
  for (std::size_t at = 1; at + name.size() <= text.size(); ++at) {
    if (!isSpace(text[at - 1])) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) same = lower(text[at + i]) == name[i];
    if (!same) continue;
    std::size_t p = at + name.size();
    while (p < text.size() && isSpace(text[p])) ++p;
    if (p >= text.size() || text[p] != '=') continue;
    ++p;
    while (p < text.size() && isSpace(text[p])) ++p;
    if (p >= text.size() || (text[p] != '"' && text[p] != '\'')) continue;
    out.push_back(text.substr(p));
  }
  return out;
}

std::optional<std::vector<double>> viewBoxNumbers(std::string_view text) {
  for (const std::string_view opened : valuesOf(text, "viewbox")) {
    const std::size_t close = opened.find(opened[0], 1);
    if (close == std::string_view::npos) continue;
    return nums(opened.substr(1, close - 1));
  }
  return std::nullopt;
}

// The number made of the digits and points that begin the first such value, or nothing.
std::optional<double> leadingNumber(std::string_view text, std::string_view name) {
  for (const std::string_view opened : valuesOf(text, name)) {
    std::size_t end = 1;
    while (end < opened.size() &&
           ((opened[end] >= '0' && opened[end] <= '9') || opened[end] == '.')) {
      ++end;
    }
    if (end == 1) continue;
    return num(opened.substr(1, end - 1), 0);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Extent> svgViewBox(std::string_view text) {
  const std::string_view start = head(text);
  if (const auto box = viewBoxNumbers(start); box && box->size() == 4) {
    if ((*box)[2] > 0 && (*box)[3] > 0) return Extent{(*box)[2], (*box)[3]};
  }
  const auto width = leadingNumber(start, "width");
  const auto height = leadingNumber(start, "height");
  if (width && height && *width > 0 && *height > 0) return Extent{*width, *height};
  return std::nullopt;
}

}  // namespace nestrel::svgimport
