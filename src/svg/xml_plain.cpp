// One pass over the text, with an explicit stack of open elements. Anything a plain document
// does not hold (or any fault) ends the pass with nothing, never with a guess: the full parser
// then reads the text, so this reader only ever has to be right about what it accepts.
#include "svg/xml_plain.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "svg/xml_guard.h"
#include "tolvex/utf8.h"

namespace nestrel {

namespace {
// The helpers keep a namespace of their own: their units compile in batches with the other
// XML readers, which have helpers of the same names.
namespace xmlplain {

constexpr std::string_view XML_NAMESPACE = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view XMLNS_NAMESPACE = "http://www.w3.org/2000/xmlns/";
// More attributes on one element than this are left to the full parser, which checks them for
// repeats without the square cost of comparing each with each.
constexpr std::size_t MAX_ATTRIBUTES = 64;

bool space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool nameStart(char c) {
  return letter(c) || c == ':';
}

bool nameChar(char c) {
  return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Whether the code point is a character XML 1.0 allows anywhere in a document.
bool xmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Whether the bytes from `at` on are well-formed UTF-8 of characters XML allows, checked up to
// `stop` (or just past it, to finish a character): where the check ended, or npos at a fault.
std::size_t legalUpTo(std::string_view text, std::size_t at, std::size_t stop) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = at;
  while (i < stop) {
    const unsigned c = p[i];
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return std::string_view::npos;
      ++i;
      continue;
    }
    const tolvex::DecodedCodePoint decoded = tolvex::decodeUtf8(text, i);
    if (decoded.length == 0 || !xmlChar(decoded.value)) return std::string_view::npos;
    i += decoded.length;
  }
  return i;
}

// The check in blocks, one call each. A browser compiles a module's functions quickly at first
// and optimises one only once it has been called often enough, and a call that is running
// stays in the code it started in: one call over a whole file would run slowly throughout the
// first time a page reads one. The reader below takes one piece of the document per call for
// the same reason.
bool legalText(std::string_view text) {
  constexpr std::size_t BLOCK = 4096;
  for (std::size_t at = 0; at < text.size();) {
    at = legalUpTo(text, at, std::min(text.size(), at + BLOCK));
    if (at == std::string_view::npos) return false;
  }
  return true;
}

// A qualified name split at its colon; false unless both parts are names without colons.
bool split(std::string_view qname, std::string_view& prefix, std::string_view& local) {
  const std::size_t colon = qname.find(':');
  if (colon == std::string_view::npos) {
    prefix = {};
    local = qname;
  } else {
    prefix = qname.substr(0, colon);
    local = qname.substr(colon + 1);
    if (prefix.empty() || local.find(':') != std::string_view::npos) return false;
    if (!letter(prefix.front())) return false;
  }
  return !local.empty() && letter(local.front());
}

// The text appended to the run of characters that ends the element's children, so that text
// and CDATA sections on either side of a comment join into one run as the DOM reads them.
void appendText(XmlNode& parent, std::string_view chars) {
  if (chars.empty()) return;
  if (parent.children.empty() || parent.children.back().isElement()) parent.children.emplace_back();
  parent.children.back().text.append(chars);
}

class Reader {
 public:
  explicit Reader(std::string_view text) : t_(text) {}

  bool read(XmlNode& root) {
    if (!legalText(t_)) return false;
    if (at("\xEF\xBB\xBF")) i_ += 3;
    if (at("<?xml") && t_.size() - i_ > 5 && space(t_[i_ + 5]) && !declaration()) return false;
    if (!misc()) return false;
    if (!at("<") || t_.size() - i_ < 2 || !nameStart(t_[i_ + 1])) return false;
    ++i_;
    bool empty = false;
    if (!startTag(root, empty)) return false;
    if (!empty) {
      open_.push_back({&root, name_, mark_});
      if (!content()) return false;
    }
    return misc() && i_ == t_.size();
  }

 private:
  struct Open {
    XmlNode* node;
    std::string_view qname;
    std::size_t bindings;  // how many namespace bindings were in scope before it
  };
  struct Raw {
    std::string_view qname;
    std::string value;
  };

  bool at(std::string_view s) const {
    return t_.size() - i_ >= s.size() && t_.substr(i_, s.size()) == s;
  }

  bool skipSpace() {
    const std::size_t from = i_;
    while (i_ < t_.size() && space(t_[i_])) ++i_;
    return i_ > from;
  }

  std::string_view name() {
    if (i_ >= t_.size() || !nameStart(t_[i_])) return {};
    const std::size_t from = i_++;
    while (i_ < t_.size() && nameChar(t_[i_])) ++i_;
    return t_.substr(from, i_ - from);
  }

  // version, then perhaps encoding (UTF-8 only: the text is read as UTF-8 whatever it says) and
  // standalone, then "?>".
  bool declaration() {
    i_ += 5;
    std::string_view value;
    if (!skipSpace() || !pseudo("version", value) || value != "1.0") return false;
    bool spaced = skipSpace();
    if (spaced && at("encoding")) {
      if (!pseudo("encoding", value) || value.size() != 5) return false;
      for (std::size_t k = 0; k < 5; ++k) {
        const char c = value[k] >= 'a' && value[k] <= 'z' ? char(value[k] - 32) : value[k];
        if (c != "UTF-8"[k]) return false;
      }
      spaced = skipSpace();
    }
    if (spaced && at("standalone")) {
      if (!pseudo("standalone", value) || (value != "yes" && value != "no")) return false;
      skipSpace();
    }
    if (!at("?>")) return false;
    i_ += 2;
    return true;
  }

  bool pseudo(std::string_view key, std::string_view& value) {
    if (!at(key)) return false;
    i_ += key.size();
    skipSpace();
    if (!at("=")) return false;
    ++i_;
    skipSpace();
    if (i_ >= t_.size() || (t_[i_] != '"' && t_[i_] != '\'')) return false;
    const std::size_t end = t_.find(t_[i_], i_ + 1);
    if (end == std::string_view::npos) return false;
    value = t_.substr(i_ + 1, end - i_ - 1);
    i_ = end + 1;
    return true;
  }

  // White space, comments and processing instructions, before and after the root element.
  bool misc() {
    for (;;) {
      skipSpace();
      if (at("<!--")) {
        if (!comment()) return false;
      } else if (at("<?")) {
        if (!instruction()) return false;
      } else {
        return true;
      }
    }
  }

  bool comment() {
    const std::size_t dashes = t_.find("--", i_ + 4);
    if (dashes == std::string_view::npos || dashes + 2 >= t_.size() || t_[dashes + 2] != '>') {
      return false;
    }
    i_ = dashes + 3;
    return true;
  }

  bool instruction() {
    i_ += 2;
    const std::string_view target = name();
    if (target.empty() || target.find(':') != std::string_view::npos) return false;
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l') {
      return false;
    }
    if (!at("?>") && !skipSpace()) return false;
    const std::size_t end = t_.find("?>", i_);
    if (end == std::string_view::npos) return false;
    i_ = end + 2;
    return true;
  }

  // A reference after its "&": the predefined entities and characters only.
  bool reference(std::string& out) {
    ++i_;
    if (at("#")) {
      ++i_;
      const bool hex = at("x");
      if (hex) ++i_;
      std::uint32_t code = 0;
      std::size_t digits = 0;
      for (; i_ < t_.size() && t_[i_] != ';'; ++i_, ++digits) {
        const char c = t_[i_];
        int value = -1;
        if (c >= '0' && c <= '9') value = c - '0';
        if (hex && c >= 'a' && c <= 'f') value = c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F') value = c - 'A' + 10;
        if (value < 0) return false;
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
        if (code > 0x10FFFF) return false;
      }
      if (digits == 0 || i_ >= t_.size() || !xmlChar(code)) return false;
      ++i_;
      tolvex::appendUtf8(out, code);
      return true;
    }
    static constexpr std::pair<std::string_view, char> PREDEFINED[] = {
        {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
    for (const auto& [entity, c] : PREDEFINED) {
      if (at(entity)) {
        i_ += entity.size();
        out.push_back(c);
        return true;
      }
    }
    return false;
  }

  // An attribute value after its opening quotation mark, normalised as an undeclared
  // attribute's is: each line end and tab a space, references replaced.
  bool attributeValue(char quote, std::string& out) {
    for (;;) {
      const std::size_t from = i_;
      while (i_ < t_.size()) {
        const char c = t_[i_];
        if (c == quote || c == '<' || c == '&' || c == '\t' || c == '\n' || c == '\r') break;
        ++i_;
      }
      out.append(t_.substr(from, i_ - from));
      if (i_ >= t_.size()) return false;
      const char c = t_[i_];
      if (c == quote) break;
      if (c == '<') return false;
      if (c == '&') {
        if (!reference(out)) return false;
      } else {
        out.push_back(' ');
        ++i_;
        if (c == '\r' && at("\n")) ++i_;
      }
    }
    ++i_;
    return out.size() <= XML_MAX_TEXT;
  }

  // A start tag after its "<": the name, the attributes with namespaces resolved, and whether
  // it closes at once ("/>").
  bool startTag(XmlNode& node, bool& empty) {
    name_ = name();
    if (name_.empty()) return false;
    raw_.clear();
    for (;;) {
      const bool spaced = skipSpace();
      if (at(">")) {
        ++i_;
        empty = false;
        break;
      }
      if (at("/>")) {
        i_ += 2;
        empty = true;
        break;
      }
      if (!spaced || raw_.size() >= MAX_ATTRIBUTES) return false;
      Raw& attribute = raw_.emplace_back();
      attribute.qname = name();
      if (attribute.qname.empty()) return false;
      skipSpace();
      if (!at("=")) return false;
      ++i_;
      skipSpace();
      if (i_ >= t_.size() || (t_[i_] != '"' && t_[i_] != '\'')) return false;
      const char quote = t_[i_++];
      if (!attributeValue(quote, attribute.value)) return false;
    }
    for (std::size_t a = 0; a < raw_.size(); ++a) {
      for (std::size_t b = 0; b < a; ++b) {
        if (raw_[a].qname == raw_[b].qname) return false;
      }
    }

    // Declarations first: they apply to the element's own name and to every attribute on it.
    mark_ = bindings_.size();
    for (Raw& attribute : raw_) {
      const std::string_view q = attribute.qname;
      if (q != "xmlns" && q.substr(0, 6) != "xmlns:") continue;
      const std::string_view prefix = q.size() > 5 ? q.substr(6) : std::string_view{};
      if (q.size() > 5 && (prefix.empty() || !letter(prefix.front()) ||
                           prefix.find(':') != std::string_view::npos || prefix == "xml" ||
                           prefix == "xmlns" || attribute.value.empty())) {
        return false;
      }
      if (attribute.value == XML_NAMESPACE || attribute.value == XMLNS_NAMESPACE) return false;
      bindings_.emplace_back(prefix, attribute.value);
    }

    std::string_view prefix;
    std::string_view local;
    if (!split(name_, prefix, local) || prefix == "xmlns") return false;
    const std::string* ns = resolve(prefix, true);
    if (!ns) return false;
    node.ns = *ns;
    node.name = std::string(local);
    for (Raw& attribute : raw_) {
      const std::string_view q = attribute.qname;
      if (q == "xmlns" || q.substr(0, 6) == "xmlns:") continue;
      if (!split(q, prefix, local)) return false;
      const std::string* uri = resolve(prefix, false);
      if (!uri) return false;
      for (const XmlAttribute& other : node.attributes) {
        if (other.name == local && other.ns == *uri) return false;
      }
      node.attributes.push_back({*uri, std::string(local), std::move(attribute.value)});
    }
    if (empty) bindings_.resize(mark_);
    return true;
  }

  // The namespace a prefix stands for where it is used; null when it is not declared.
  const std::string* resolve(std::string_view prefix, bool element) {
    if (prefix == "xml") return &xml_;
    if (prefix.empty() && !element) return &none_;
    for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
      if (it->first == prefix) return &it->second;
    }
    return prefix.empty() ? &none_ : nullptr;
  }

  // The root's content up to its end tag, one piece at a time (see legalText).
  bool content() {
    while (!open_.empty()) {
      if (!piece()) return false;
    }
    return true;
  }

  // A run of text, then the markup that ends it: an end tag, a comment, a CDATA section, an
  // instruction or a child's start tag.
  [[gnu::noinline]] bool piece() {
    XmlNode& parent = *open_.back().node;
    std::string& chars = chars_;
    chars.clear();
    while (i_ < t_.size() && t_[i_] != '<') {
      const std::size_t from = i_;
      while (i_ < t_.size()) {
        const char c = t_[i_];
        if (c == '<' || c == '&' || c == '\r' || c == ']') break;
        ++i_;
      }
      chars.append(t_.substr(from, i_ - from));
      if (i_ >= t_.size()) break;
      const char c = t_[i_];
      if (c == '&') {
        if (!reference(chars)) return false;
      } else if (c == '\r') {
        chars.push_back('\n');
        ++i_;
        if (at("\n")) ++i_;
      } else if (c == ']') {
        if (at("]]>")) return false;
        chars.push_back(']');
        ++i_;
      }
    }
    appendText(parent, chars);
    if (!parent.children.empty() && !parent.children.back().isElement() &&
        parent.children.back().text.size() > XML_MAX_TEXT) {
      return false;
    }
    if (i_ >= t_.size()) return false;
    if (at("</")) {
      i_ += 2;
      if (name() != open_.back().qname) return false;
      skipSpace();
      if (!at(">")) return false;
      ++i_;
      bindings_.resize(open_.back().bindings);
      open_.pop_back();
    } else if (at("<!--")) {
      if (!comment()) return false;
    } else if (at("<![CDATA[")) {
      const std::size_t end = t_.find("]]>", i_ + 9);
      if (end == std::string_view::npos || end == i_ + 9) return false;
      chars.clear();
      for (std::size_t k = i_ + 9; k < end; ++k) {
        if (t_[k] != '\r') {
          chars.push_back(t_[k]);
        } else {
          chars.push_back('\n');
          if (k + 1 < end && t_[k + 1] == '\n') ++k;
        }
      }
      appendText(parent, chars);
      i_ = end + 3;
    } else if (at("<?")) {
      if (!instruction()) return false;
    } else {
      ++i_;
      if (open_.size() >= MAX_XML_DEPTH) return false;
      XmlNode& child = parent.children.emplace_back();
      bool empty = false;
      if (!startTag(child, empty)) return false;
      if (!empty) open_.push_back({&child, name_, mark_});
    }
    return true;
  }

  std::string_view t_;
  std::size_t i_ = 0;
  std::vector<Open> open_;
  std::vector<std::pair<std::string_view, std::string>> bindings_;
  std::vector<Raw> raw_;
  std::string chars_;      // the text being read, kept to reuse its buffer
  std::string_view name_;  // the qualified name of the start tag read last
  std::size_t mark_ = 0;   // the bindings in scope before it
  const std::string none_;
  const std::string xml_{XML_NAMESPACE};
};

}  // namespace xmlplain
}  // namespace

std::optional<XmlNode> readPlainXml(std::string_view text) {
  XmlNode root;
  if (!xmlplain::Reader(text).read(root)) return std::nullopt;
  return root;
}

}  // namespace nestrel
