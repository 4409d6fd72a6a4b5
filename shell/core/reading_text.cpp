// Putting a reading in order. The recogniser orders by blocks, which suits a page of columns; a
// screen region is rows of things side by side more often than columns.
#include "core/reading_text.h"

#include <algorithm>
#include <cctype>

#include "core/failure.h"

namespace nestrel {

namespace {

std::string trimmed(std::string_view text) {
  const auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// The shared height must be at least half the smaller one. A piece at y 10, height 20, and one at
// y 14, height 12, share 12 where 6 is enough; one at y 28, height 20, shares 2 with the first and
// needs 10. The test above zero keeps out boxes without height, for which 0 >= 0 would hold.
bool sameRow(const ReadLine& a, const ReadLine& b) {
  const double overlap = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return overlap > 0 && overlap >= std::min(a.h, b.h) / 2;
}

// all_of holds for an empty range, so the empty code is refused first. Taking unsigned char keeps
// isalnum defined for bytes above 127.
bool isCode(std::string_view code) {
  return !code.empty() && std::all_of(code.begin(), code.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-';
  });
}

}  // namespace

std::vector<std::string> orderLines(std::vector<ReadLine> lines) {
  // Blank lines are dropped before grouping, so none makes an empty row or a stray space.
  for (ReadLine& line : lines) line.text = trimmed(line.text);
  std::erase_if(lines, [](const ReadLine& line) { return line.text.empty(); });
  std::stable_sort(lines.begin(), lines.end(),
                   [](const ReadLine& a, const ReadLine& b) { return a.y < b.y; });
  // Rows grow downwards: a line joins the row whose last member it overlaps, else starts one.
  std::vector<std::vector<ReadLine>> rows;
  for (ReadLine& line : lines) {
    // Any member may match, and the first matching row wins. Since lines come sorted by top edge,
    // rows stand in the order of their first members.
    auto row = std::find_if(rows.begin(), rows.end(), [&line](const std::vector<ReadLine>& r) {
      return std::any_of(r.begin(), r.end(),
                         [&line](const ReadLine& other) { return sameRow(other, line); });
    });
    if (row == rows.end()) {
      rows.push_back({std::move(line)});
    } else {
      row->push_back(std::move(line));
    }
  }
  std::vector<std::string> out;
  out.reserve(rows.size());
  for (std::vector<ReadLine>& row : rows) {
    std::stable_sort(row.begin(), row.end(),
                     [](const ReadLine& a, const ReadLine& b) { return a.x < b.x; });
    std::string text;
    for (const ReadLine& piece : row) text += (text.empty() ? "" : " ") + piece.text;
    out.push_back(std::move(text));
  }
  return out;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    // The newline depends on out already having text, so a leading empty line would lose its
    // break; orderLines gives no empty lines.
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

std::string readingNotice(std::size_t lines) {
  if (lines == 0) return "no text found";
  if (lines == 1) return "copied 1 line of text";
  return "copied " + std::to_string(lines) + " lines of text";
}

// Package names hold neither underscores nor capitals, so chi_sim gives tesseract-ocr-chi-sim.
std::string languagePackage(std::string_view code) {
  std::string out = "tesseract-ocr-";
  for (const char c : code) {
    out += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string readingLanguages(std::string_view setting, const std::vector<std::string>& installed) {
  std::vector<std::string> wanted;
  std::string current;
  for (std::size_t i = 0; i <= setting.size(); ++i) {
    // One step past the end counts as a space, which closes the last code. Empty pieces and
    // repeats are dropped, the first order kept: "eng, deu+eng" leaves eng and deu, answered as
    // "eng+deu".
    const char c = i < setting.size() ? setting[i] : ' ';
    if (c == '+' || c == ',' || c == ' ' || c == '\t') {
      if (!current.empty() && std::find(wanted.begin(), wanted.end(), current) == wanted.end()) {
        wanted.push_back(current);
      }
      current.clear();
    } else {
      current += c;
    }
  }
  // Malformed codes are refused before the installed check, which would otherwise suggest a
  // package for them.
  for (const std::string& code : wanted) {
    if (!isCode(code)) {
      throw CommandFailure("the setting of the languages to read, \"" + std::string(setting) +
                           "\", is not a list of language codes such as \"eng+deu\"");
    }
  }
  // A setting that is empty or holds only separators means English, which must still be installed
  // like any other.
  if (wanted.empty()) wanted.push_back("eng");
  std::vector<std::string> missing;
  for (const std::string& code : wanted) {
    if (std::find(installed.begin(), installed.end(), code) == installed.end()) {
      missing.push_back(code);
    }
  }
  if (!missing.empty()) {
    // The missing codes are gathered first so that one message names every package to install.
    std::string codes, packages;
    for (const std::string& code : missing) {
      codes += (codes.empty() ? "" : ", ") + code;
      packages += (packages.empty() ? "" : " ") + languagePackage(code);
    }
    throw CommandFailure("reading text needs the language data for " + codes +
                         ": install the Debian package" + (missing.size() > 1 ? "s " : " ") +
                         packages);
  }
  std::string out;
  for (const std::string& code : wanted) out += (out.empty() ? "" : "+") + code;
  return out;
}

}  // namespace nestrel
