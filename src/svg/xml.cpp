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

// XML 1.0 has no way to write the C0 controls other than tab, line feed and carriage return,
// not even as references: a text that holds one is exported without it, or the file could not
// be read by any XML reader. The document keeps them.
bool forbidden(unsigned char u) {
  return u < 0x20 && u != '\t' && u != '\n' && u != '\r';
}

// Whether a stretch holds nothing to escape or drop. Branch-free, so the compiler vectorises it: a
// screenshot's source is checked at memory speed rather than a character at a time.
bool plain(std::string_view s, bool inAttribute) {
  const unsigned char quote = inAttribute ? '"' : '&';
  unsigned char special = 0;
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    special |= static_cast<unsigned char>((u == '&') | (u == '<') | (u == '>') | (u == quote) |
                                          (u < 0x20));
  }
  return special == 0;
}

constexpr std::size_t BLOCK = 4096;

// Plain blocks go out in one piece (a data URI has nothing to escape at all); a block that holds
// a special character is walked a character at a time.
template <class Sink>
void escaped(Sink& sink, std::string_view s, bool inAttribute) {
  for (std::size_t at = 0; at < s.size(); at += BLOCK) {
    const std::string_view block = s.substr(at, BLOCK);
    if (plain(block, inAttribute)) {
      sink.put(block);
      continue;
    }
    std::size_t run = 0;
    for (std::size_t i = 0; i < block.size(); ++i) {
      const bool drop = forbidden(static_cast<unsigned char>(block[i]));
      const std::string_view replacement =
          drop ? std::string_view{} : entity(block[i], inAttribute);
      if (!drop && replacement.empty()) continue;
      sink.put(block.substr(run, i - run));
      sink.put(replacement);
      run = i + 1;
    }
    sink.put(block.substr(run));
  }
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
