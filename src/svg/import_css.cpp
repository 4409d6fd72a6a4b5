// Declarations, class rules and family lists.
#include "svg/import_css.h"

#include "svg/import_error.h"
#include "svg/import_text.h"

namespace nestrel::svgimport {

namespace {

// Turns CSS text into maps and lists by splitting at separators, without a full CSS grammar. A
// style sheet loses its comments first, then each selector list is checked, and its body goes
// through the same declaration parser that is offered to callers for a lone list. The resulting
// declarations are merged into the entry of each class in the selector list. Font lists are read
// separately. No state is kept between calls, and the results own their strings.
bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isClassSelector(std::string_view s) {
  // The size test comes first because s[1] is read next. A lone "." fails, as do names that start
  // with a digit or a hyphen.
  if (s.size() < 2 || s[0] != '.' || !(isAsciiLetter(s[1]) || s[1] == '_')) return false;
  for (const char c : s.substr(2)) {
    // A second ".", a space or a ":" fails here, so ".a.b", ".a .b" and ".a:hover" are all turned
    // down.
    if (!(isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
  }
  return true;
}

std::string withoutComments(std::string_view css) {
  std::string out;
  out.reserve(css.size());
  for (std::size_t i = 0; i < css.size();) {
    const std::size_t open = css.find("/*", i);
    if (open == std::string_view::npos) {
      out.append(css.substr(i));
      break;
    }
    const std::size_t close = css.find("*/", open + 2);
    if (close == std::string_view::npos) {  // "/*" without its end opens no comment
      out.append(css.substr(i));
      break;
    }
    out.append(css.substr(i, open - i));
    i = close + 2;
  }
  return out;
}

}  // namespace

Declarations parseDeclarations(std::string_view text) {
  Declarations out;
  std::size_t start = 0;
  // The bound includes text.size(), so the part after a final ";" is visited too, as an empty one
  // without a colon. The last part sets start to size + 1, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(start, end - start);
    // Only the first colon splits, so "a: b:c" gives the name "a" and the value "b:c".
    if (const std::size_t colon = part.find(':'); colon != std::string_view::npos) {
      out.insert_or_assign(std::string(trim(part.substr(0, colon))),
                           std::string(trim(part.substr(colon + 1))));
    }
    start = end + 1;
  }
  return out;
}

Stylesheet parseStylesheet(std::string_view source) {
  const std::string css = withoutComments(source);
  Stylesheet out;
  // A rule is a run of characters other than braces, "{", a run other than "}", and "}";
  // whatever is not part of one is skipped.
  std::size_t i = 0;
  while (i < css.size()) {
    if (css[i] == '{' || css[i] == '}') {
      ++i;
      continue;
    }
    // A run that meets "}" before "{" has no body, so it is dropped and scanning resumes after the
    // brace.
    const std::size_t brace = css.find_first_of("{}", i);
    if (brace == std::string::npos) break;
    if (css[brace] == '}') {
      i = brace + 1;
      continue;
    }
    const std::size_t close = css.find('}', brace + 1);
    if (close == std::string::npos) break;
    const std::string_view selectors = std::string_view(css).substr(i, brace - i);
    const Declarations body =
        parseDeclarations(std::string_view(css).substr(brace + 1, close - brace - 1));
    std::size_t from = 0;
    // An empty entry is still checked: ".a, {}" throws on the empty selector after its comma.
    while (from <= selectors.size()) {
      std::size_t comma = selectors.find(',', from);
      if (comma == std::string_view::npos) comma = selectors.size();
      const std::string_view selector = trim(selectors.substr(from, comma - from));
      if (!isClassSelector(selector)) {
        throw Unconvertible(
            "a CSS selector this converter does not resolve: " + std::string(selector) +
            ". Only a single class selector is a lookup rather than a computation");
      }
      Declarations& rules = out[std::string(selector.substr(1))];
      // Merging is per property: ".a{x:1;y:2} .a{x:3}" leaves x as 3 and y as 2.
      for (const auto& [name, value] : body) rules.insert_or_assign(name, value);
      from = comma + 1;
    }
    i = close + 1;
  }
  return out;
}

std::vector<std::string> fontStack(std::optional<std::string_view> families) {
  std::vector<std::string> stack;
  std::string_view text = families.value_or("");
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t comma = text.find(',', from);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view family = trim(text.substr(from, comma - from));
    if (!family.empty() && (family.front() == '"' || family.front() == '\'')) {
      family.remove_prefix(1);
    }
    if (!family.empty() && (family.back() == '"' || family.back() == '\'')) family.remove_suffix(1);
    // Must advance before the continue below, or an empty entry would be read forever.
    from = comma + 1;
    if (family.empty()) continue;
    if (family == "sans-serif" || family == "fantasy") {
      stack.emplace_back("sans");
    } else if (family == "serif" || family == "cursive") {
      stack.emplace_back("serif");
    } else if (family == "monospace") {
      stack.emplace_back("mono");
    } else {
      stack.emplace_back(family);
    }
  }
  // "Body, cursive" gives Body, serif and stays so; "serif, Body" gives serif, Body, sans, since
  // only the last entry counts.
  if (stack.empty() ||
      (stack.back() != "sans" && stack.back() != "serif" && stack.back() != "mono")) {
    stack.emplace_back("sans");
  }
  return stack;
}

}  // namespace nestrel::svgimport
