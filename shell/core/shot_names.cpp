// Expanding a name pattern. The pattern comes from a file a person edits, so whatever it holds
// is text for one file name and never a path: the folder is the only place a shot can go.
#include "core/shot_names.h"

#include <cstdio>

#include "core/utf8_text.h"

namespace nestrel {

namespace {

constexpr std::size_t NAME_LIMIT = 200;  // leaves room for " (999999)" and ".tolv" under 255

std::string padded(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

// The longest prefix of `text` of at most `limit` bytes that ends on a character boundary.
std::string_view cutAt(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::string shotName(std::string_view pattern, const std::tm& time, unsigned counter) {
  std::string name;
  bool counted = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      name += pattern[i];
      continue;
    }
    const char field = pattern[++i];
    switch (field) {
      case 'Y':
        name += padded(time.tm_year + 1900, 4);
        break;
      case 'm':
        name += padded(time.tm_mon + 1, 2);
        break;
      case 'd':
        name += padded(time.tm_mday, 2);
        break;
      case 'H':
        name += padded(time.tm_hour, 2);
        break;
      case 'M':
        name += padded(time.tm_min, 2);
        break;
      case 'S':
        name += padded(time.tm_sec, 2);
        break;
      case 'N':
        name += std::to_string(counter);
        counted = true;
        break;
      case '%':
        name += '%';
        break;
      default:
        name += '%';
        name += field;
    }
  }
  if (!isValidUtf8(name)) name = lossyUtf8(name);
  for (char& c : name) {
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '-';
  }
  const std::size_t firstKept = name.find_first_not_of(". ");
  name = firstKept == std::string::npos ? std::string() : name.substr(firstKept);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  name = std::string(cutAt(name, NAME_LIMIT));
  if (name.empty()) name = "Screenshot";
  if (!counted && counter > 1) name += " (" + std::to_string(counter) + ")";
  return name;
}

std::string shotPath(const std::string& folder, std::string_view pattern, const std::tm& time,
                     unsigned counter, std::string_view extension) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  return path + shotName(pattern, time, counter) + "." + std::string(extension);
}

std::optional<std::string> screenshotSaveProposal(
    std::string_view suggested, const std::string& folder, std::string_view pattern,
    const std::tm& time, const std::function<bool(const std::string&)>& taken) {
  if (suggested != SCREENSHOT_SUGGESTION || folder.empty()) return std::nullopt;
  std::string path;
  // The dialog still asks before a file is replaced; this only spares a person the question.
  for (unsigned counter = 1; counter < 1000; ++counter) {
    path = shotPath(folder, pattern, time, counter, "tolv");
    if (!taken(path)) break;
  }
  return path;
}

}  // namespace nestrel
