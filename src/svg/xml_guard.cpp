// A single pass over the text: the internal subset's entity declarations are measured, every
// reference to them is charged against the budget, and the element depth is followed through
// tags, comments, CDATA sections and processing instructions.
#include "svg/xml_guard.h"

#include <map>
#include <optional>
#include <set>
#include <string>

#include "svg/xml_tree.h"

namespace nestrel {

namespace {

// Every byte from 0x80 up counts, so a UTF-8 name is never cut inside a character. This is looser
// than XML's own rule, and judging the name is left to the parser.
bool nameChar(char c) {
  // Plain char may be signed, which would make those bytes negative and the comparison with 0x80
  // false.
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '_' || c == ':' || c == '-' || c == '.';
}

bool space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Moves `at` past the name and returns a view into the text. When no name character stands there,
// the view is empty and `at` stays put.
std::string_view nameAt(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && nameChar(text[at])) ++at;
  return text.substr(start, at - start);
}

std::string budgetExceeded() {
  return "entities that expand to more than " + std::to_string(XML_ENTITY_BUDGET) +
         " characters, which this reader does not expand";
}

// Values are views into the guarded text, so that text must outlive this object. Lengths are
// worked out on first use, which lets one entity refer to another declared after it.
class Entities {
 public:
  void declare(std::string name, std::string_view value) { values_[std::move(name)] = value; }

  // The length of the entity once every reference inside it is expanded.
  std::size_t length(const std::string& name, int depth = 0) {
    // Remembered lengths keep the work small: an entity that is referenced ten times by each of
    // several others is still walked once.
    if (auto known = lengths_.find(name); known != lengths_.end()) return known->second;
    auto found = values_.find(name);
    if (found == values_.end()) return 0;  // predefined, a character reference, or undeclared
    // A name already in `open_` is being measured further up the call chain, so the entity
    // contains itself. Without this test a cycle would recurse until the depth limit; both cases
    // give the same message.
    if (depth >= XML_ENTITY_DEPTH || !open_.insert(name).second) {
      throw XmlError("entities nested more than " + std::to_string(XML_ENTITY_DEPTH) + " deep");
    }
    const std::string_view value = found->second;
    std::size_t total = 0;
    for (std::size_t at = 0; at < value.size();) {
      if (value[at] != '&') {
        ++total;
        ++at;
        continue;
      }
      ++at;
      const std::string inner(nameAt(value, at));
      total += values_.count(inner) ? length(inner, depth + 1) : inner.size() + 2;
      // Checked after each reference, so nested multiplication stops early and the total cannot
      // grow until it overflows.
      if (total > XML_ENTITY_BUDGET) throw XmlError(budgetExceeded());
    }
    // The entity is finished, so a later sibling reference to it is not mistaken for a cycle.
    open_.erase(name);
    lengths_[name] = total;
    return total;
  }

  bool declared(const std::string& name) const { return values_.count(name) != 0; }
  bool any() const { return !values_.empty(); }

 private:
  std::map<std::string, std::string_view> values_;
  std::map<std::string, std::size_t> lengths_;
  std::set<std::string> open_;
};

// The internal subset from its "[" to its "]": entity declarations are recorded or refused.
std::size_t readSubset(std::string_view text, std::size_t at, Entities& entities) {
  while (at < text.size() && text[at] != ']') {
    // Comments are skipped whole, so a "]" or a quotation mark inside one has no effect.
    if (text.compare(at, 4, "<!--") == 0) {
      const std::size_t end = text.find("-->", at + 4);
      at = end == std::string_view::npos ? text.size() : end + 3;
      continue;
    }
    if (text.compare(at, 8, "<!ENTITY") != 0) {
      if (text[at] == '%') {
        ++at;
        throw XmlError("a parameter entity, which this reader does not expand: %" +
                       std::string(nameAt(text, at)));
      }
      // Quoted literals in other declarations are jumped over, since a "]" inside one does not end
      // the subset.
      if (text[at] == '"' || text[at] == '\'') {
        const std::size_t end = text.find(text[at], at + 1);
        at = end == std::string_view::npos ? text.size() : end + 1;
        continue;
      }
      ++at;
      continue;
    }
    at += 8;
    while (at < text.size() && space(text[at])) ++at;
    // A percent sign after the keyword declares a parameter entity; the earlier branch catches a
    // reference to one.
    if (at < text.size() && text[at] == '%') {
      ++at;
      while (at < text.size() && space(text[at])) ++at;
      throw XmlError("a parameter entity, which this reader does not expand: %" +
                     std::string(nameAt(text, at)));
    }
    const std::string name(nameAt(text, at));
    while (at < text.size() && space(text[at])) ++at;
    if (at >= text.size()) break;
    // An internal entity has its quoted value right after the name. Anything else, such as SYSTEM
    // or PUBLIC, is taken as pointing outside the file.
    if (text[at] != '"' && text[at] != '\'') {
      throw XmlError("an external entity, which this reader never loads: " + name);
    }
    const char quote = text[at];
    const std::size_t end = text.find(quote, at + 1);
    if (end == std::string_view::npos) break;
    // The value is stored raw, with the references in it unexpanded, for `length` to follow later.
    entities.declare(name, text.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return at;
}

// Skips to just past `close`, or to the end.
std::size_t past(std::string_view text, std::size_t at, std::string_view close) {
  const std::size_t end = text.find(close, at);
  return end == std::string_view::npos ? text.size() : end + close.size();
}

}  // namespace

void guardXml(std::string_view text) {
  Entities entities;
  // Runs over the whole file and is never reset, so many small references add up just as one large
  // one does.
  std::size_t expanded = 0;
  std::size_t depth = 0;
  // Charges the references that start in [from, to). For an entity of 1000 plain characters, 1048
  // references cost 1,048,000 and pass; the next brings 1,049,000, over the budget of 1,048,576,
  // and throws.
  const auto charge = [&](std::string_view body, std::size_t from, std::size_t to) {
    for (std::size_t at = body.find('&', from); at < to; at = body.find('&', at)) {
      ++at;
      const std::string name(nameAt(body, at));
      // Names the file did not declare, such as lt or amp, and character references cost nothing.
      if (!entities.declared(name)) continue;
      expanded += entities.length(name);
      if (expanded > XML_ENTITY_BUDGET) throw XmlError(budgetExceeded());
    }
  };
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t open = text.find('<', at);
    if (open == std::string_view::npos) {
      // With no entity declared there is nothing to charge, so the search for references is
      // skipped.
      if (entities.any()) charge(text, at, text.size());
      break;
    }
    if (entities.any()) charge(text, at, open);
    at = open + 1;
    if (text.compare(at, 3, "!--") == 0) {
      // Comments, CDATA sections and instructions are passed over uncharged, because XML expands
      // no references in them.
      at = past(text, at + 3, "-->");
    } else if (text.compare(at, 8, "![CDATA[") == 0) {
      at = past(text, at + 8, "]]>");
    } else if (text[at] == '?') {
      at = past(text, at + 1, "?>");
    } else if (text.compare(at, 8, "!DOCTYPE") == 0) {
      // The declaration up to its internal subset, the subset, then its end.
      while (at < text.size() && text[at] != '[' && text[at] != '>') {
        // A quoted identifier may hold "[" or ">", which must not be taken for the start of the
        // subset or the end of the declaration.
        if (text[at] == '"' || text[at] == '\'')
          at = past(text, at + 1, std::string(1, text[at]));
        else
          ++at;
      }
      if (at < text.size() && text[at] == '[') at = readSubset(text, at + 1, entities);
      // The search starts at the "]" where readSubset stopped, or at the ">" itself when there was
      // no subset.
      at = past(text, at, ">");
    } else if (text[at] == '!') {
      at = past(text, at, ">");
    } else if (text[at] == '/') {
      // The count is unsigned, so a stray end tag at depth zero must not lower it; whether tags
      // match is left to the parser.
      if (depth > 0) --depth;
      at = past(text, at, ">");
    } else {
      // A start tag: attribute values may hold '>' and references.
      bool empty = false;
      while (at < text.size() && text[at] != '>') {
        const char c = text[at];
        if (c == '"' || c == '\'') {
          const std::size_t end = text.find(c, at + 1);
          const std::size_t stop = end == std::string_view::npos ? text.size() : end;
          if (entities.any()) charge(text, at + 1, stop);
          at = stop + 1;
          continue;
        }
        // Each character outside quotation marks overwrites the flag, so a slash earlier in the
        // tag is forgotten when other characters follow it.
        empty = c == '/';
        ++at;
      }
      ++at;
      // An empty element never raises the depth, as no end tag will lower it: <a><b/></a> goes to
      // 1, stays at 1, then returns to 0.
      if (!empty && ++depth > MAX_XML_DEPTH) {
        throw XmlError("elements nested more than " + std::to_string(MAX_XML_DEPTH) + " deep");
      }
    }
  }
}

}  // namespace nestrel
