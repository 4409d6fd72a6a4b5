// Serving rules for the embedded pages. The web engine cannot send response headers from a
// custom scheme, so the policy travels inside the page.
#include "core/pages.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "core/identity.h"

namespace nestrel {

namespace {

// Prepares embedded files for serving: one function returns a copy of a page with the policy
// inserted, the other picks a content type from a path's extension. Both search lower-cased text,
// so the case of tags and extensions does not matter. The lowering goes byte for byte and keeps
// the length, which is why an offset found in the lowered copy is valid in the original page.
std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Just past the end of the first tag that starts with `open`, or npos.
std::size_t after(const std::string& lower, std::string_view open) {
  std::size_t at = 0;
  while ((at = lower.find(open, at)) != std::string::npos) {
    // The zero byte stands for the end of the text; it is neither ">" nor a space, so a cut-off
    // tag name is not taken as a match.
    const char next = at + open.size() < lower.size() ? lower[at + open.size()] : '\0';
    // "<head" but not "<header".
    if (next == '>' || std::isspace(static_cast<unsigned char>(next))) {
      const std::size_t end = lower.find('>', at);
      return end == std::string::npos ? end : end + 1;
    }
    at += open.size();
  }
  return std::string::npos;
}

}  // namespace

std::string withContentSecurityPolicy(std::string_view html) {
  const std::string meta = std::string("<meta http-equiv=\"Content-Security-Policy\" content=\"") +
                           CONTENT_SECURITY_POLICY + "\">";
  const std::string lower = lowered(html);
  // For "<html><body>" there is no head, so the element goes in at offset 6. The doctype is tried
  // before falling back to 0 because markup ahead of it would put the page in quirks mode.
  std::size_t at = after(lower, "<head");
  if (at == std::string::npos) at = after(lower, "<html");
  if (at == std::string::npos) at = after(lower, "<!doctype");
  if (at == std::string::npos) at = 0;
  std::string out(html);
  out.insert(at, meta);
  return out;
}

std::string contentTypeOf(std::string_view path) {
  static const std::map<std::string, std::string, std::less<>> TYPES{
      {"css", "text/css;charset=utf-8"},
      {"gif", "image/gif"},
      {"html", "text/html;charset=utf-8"},
      {"ico", "image/x-icon"},
      {"jpeg", "image/jpeg"},
      {"jpg", "image/jpeg"},
      {"js", "text/javascript;charset=utf-8"},
      {"json", "application/json"},
      {"map", "application/json"},
      {"mjs", "text/javascript;charset=utf-8"},
      {"png", "image/png"},
      {"svg", "image/svg+xml"},
      {"ttf", "font/ttf"},
      {"txt", "text/plain;charset=utf-8"},
      {"wasm", "application/wasm"},  // WebAssembly.instantiateStreaming insists on it
      {"webp", "image/webp"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
  };
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "a.b/c" has no extension, while "app.min.js"
  // is looked up as "js".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return "application/octet-stream";
  }
  const auto found = TYPES.find(lowered(path.substr(dot + 1)));
  return found == TYPES.end() ? "application/octet-stream" : found->second;
}

}  // namespace nestrel
