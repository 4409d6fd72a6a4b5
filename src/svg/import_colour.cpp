// Paint values. Only the id of a url() keeps its case: element ids are case-sensitive, and a
// lowercased "SVGID_1_" would name no gradient at all.
#include "svg/import_colour.h"
#include "svg/import_common.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "model/utf8.h"
#include "svg/import_error.h"
#include "svg/import_text.h"

namespace nestrel::svgimport {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 20> NAMED{{
    {"black", "#000000"},   {"white", "#ffffff"},   {"red", "#ff0000"},    {"green", "#008000"},
    {"blue", "#0000ff"},    {"yellow", "#ffff00"},  {"grey", "#808080"},   {"gray", "#808080"},
    {"silver", "#c0c0c0"},  {"maroon", "#800000"},  {"olive", "#808000"},  {"lime", "#00ff00"},
    {"aqua", "#00ffff"},    {"cyan", "#00ffff"},    {"teal", "#008080"},   {"navy", "#000080"},
    {"fuchsia", "#ff00ff"}, {"magenta", "#ff00ff"}, {"purple", "#800080"}, {"orange", "#ffa500"},
}};

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool hexDigits(std::string_view s) {
  for (const char c : s) {
    if (!isHex(c)) return false;
  }
  return true;
}

bool startsWithInAnyCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && lowered(s.substr(0, prefix.size())) == prefix;
}

// The id of an unquoted url(): everything up to the white space before the first ")".
std::optional<std::string_view> unquoted(std::string_view s, std::size_t start) {
  std::size_t runStart = start;
  for (std::size_t at = start; at < s.size();) {
    if (s[at] == ')') return s.substr(start, runStart - start);
    std::size_t next = at;
    if (!isWhiteSpace(nextCodePoint(s, next))) runStart = next;
    at = next;
  }
  return std::nullopt;
}

// The id of a quoted url(): the shortest text up to the same quotation mark that white space
// and ")" follow.
std::optional<std::string_view> quoted(std::string_view s, std::size_t start, char quote) {
  for (std::size_t end = s.find(quote, start); end != std::string_view::npos;
       end = s.find(quote, end + 1)) {
    const std::size_t after = skipWhiteSpace(s, end + 1);
    if (after < s.size() && s[after] == ')') return s.substr(start, end - start);
  }
  return std::nullopt;
}

// The target of url(...) with one leading "#" removed, or nothing when the text does not have
// that shape. A quotation mark that is never closed is read as part of the id, as the pattern
// url\(\s*(['"]?)(.*?)\1\s*\) reads it.
std::optional<std::string> urlTarget(std::string_view s) {
  const std::size_t i = skipWhiteSpace(s, 4);
  std::optional<std::string_view> id;
  if (i < s.size() && (s[i] == '"' || s[i] == '\'')) id = quoted(s, i + 1, s[i]);
  if (!id) id = unquoted(s, i);
  if (!id) return std::nullopt;
  if (!id->empty() && id->front() == '#') id->remove_prefix(1);
  return std::string(*id);
}

std::string hexByte(double n) {
  double rounded = std::floor(n);
  if (n - rounded >= 0.5) rounded += 1;  // half upward, as Math.round does
  const int v = static_cast<int>(std::clamp(rounded, 0.0, 255.0));
  constexpr std::string_view DIGITS = "0123456789abcdef";
  return {DIGITS[static_cast<std::size_t>(v / 16)], DIGITS[static_cast<std::size_t>(v % 16)]};
}

// The numbers inside rgb(): a percentage is of 255, as CSS reads it; any other unit is ignored.
std::vector<double> channels(std::string_view inside) {
  std::vector<double> out;
  for (std::size_t i = 0; i < inside.size();) {
    const auto n = scanNumber(inside, i);
    if (!n) {
      ++i;
      continue;
    }
    const bool percent = n->end < inside.size() && inside[n->end] == '%';
    out.push_back(percent ? n->value * 255 / 100 : n->value);
    i = n->end;
  }
  return out;
}

}  // namespace

std::optional<Colour> readColour(std::string_view value) {
  const std::string_view trimmed = trim(value);
  if (startsWithInAnyCase(trimmed, "url(")) {
    if (auto id = urlTarget(trimmed)) return ServerId{std::move(*id)};
  }
  const std::string v = lowered(trimmed);
  if (v.empty() || v == "none" || v == "transparent") return Colour{std::string("none")};
  if (v.size() == 7 && v[0] == '#' && hexDigits(std::string_view(v).substr(1))) return Colour{v};
  if (v.size() == 4 && v[0] == '#' && hexDigits(std::string_view(v).substr(1))) {
    return Colour{std::string{'#', v[1], v[1], v[2], v[2], v[3], v[3]}};
  }
  if (v.starts_with("rgb(") || v.starts_with("rgba(")) {
    const std::size_t open = v.find('(');
    const std::size_t close = v.find(')');
    if (close != std::string::npos) {
      const std::vector<double> n =
          channels(std::string_view(v).substr(open + 1, close - open - 1));
      if (n.size() >= 3) return Colour{"#" + hexByte(n[0]) + hexByte(n[1]) + hexByte(n[2])};
    }
  }
  for (const auto& [name, hex] : NAMED) {
    if (v == name) return Colour{std::string(hex)};
  }
  if (v == "currentcolor" || v == "inherit") return std::nullopt;
  throw Unconvertible("a colour this converter cannot read: " + std::string(value));
}

}  // namespace nestrel::svgimport
