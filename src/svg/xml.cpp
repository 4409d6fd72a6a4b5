// XML serialisation. The text is measured before it is written, so a picture's source of many
// megabytes is copied exactly once, straight into a buffer of the final size.
#include "svg/xml.h"

#include <cstddef>

namespace nestrel {

namespace {

struct Measure {
  std::size_t size = 0;
  void put(std::string_view s) { size += s.size(); }
  void put(char) { ++size; }
};

struct Write {
  std::string& out;
  void put(std::string_view s) { out.append(s); }
  void put(char c) { out.push_back(c); }
};

std::string_view entity(char c, bool inAttribute) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return inAttribute ? "&quot;" : std::string_view{};
    default:
      return {};
  }
}

// Runs without a character to escape go out in one piece: a data URI has none at all.
template <class Sink>
void escaped(Sink& sink, std::string_view s, bool inAttribute) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c != '&' && c != '<' && c != '>' && c != '"') continue;
    const std::string_view replacement = entity(c, inAttribute);
    if (replacement.empty()) continue;
    sink.put(s.substr(start, i - start));
    sink.put(replacement);
    start = i + 1;
  }
  sink.put(s.substr(start));
}

template <class Sink>
void attribute(Sink& sink, std::string_view name, std::string_view value) {
  sink.put(' ');
  sink.put(name);
  sink.put("=\"");
  escaped(sink, value, true);
  sink.put('"');
}

template <class Sink>
void element(Sink& sink, const Element& e, bool root) {
  sink.put('<');
  sink.put(e.name);
  if (root) attribute(sink, "xmlns", SVG_NAMESPACE);
  for (const Attribute& a : e.attributes) {
    if (a.name == "xmlns") continue;
    attribute(sink, a.name, a.text());
  }
  if (e.children.empty() && e.text.empty()) {
    sink.put("/>");
    return;
  }
  sink.put('>');
  escaped(sink, e.text, false);
  for (const Element& child : e.children) element(sink, child, false);
  sink.put("</");
  sink.put(e.name);
  sink.put('>');
}

}  // namespace

std::string serialize(const Element& root) {
  Measure measure;
  element(measure, root, true);
  std::string out;
  out.reserve(measure.size);
  Write write{out};
  element(write, root, true);
  return out;
}

}  // namespace nestrel
