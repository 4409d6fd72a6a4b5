// What a reading of a region yields: its lines put in reading order as one text, the notice that
// says what was copied, and which languages the recogniser reads in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nestrel {

// One line as the recogniser found it: its box in the picture's pixels and its text.
struct ReadLine {
  double x = 0, y = 0, w = 0, h = 0;
  std::string text;
};

// The lines in reading order: rows from the top, each row's pieces from the left joined by a
// space. Lines share a row when they overlap vertically by half the shorter one's height, so a
// dialog's buttons, found as separate blocks, read as the one row they are. Whitespace at the
// ends of a line goes; lines with nothing left go.
std::vector<std::string> orderLines(std::vector<ReadLine> lines);

// The lines as plain text, one a line, without a line break after the last.
std::string joinLines(const std::vector<std::string>& lines);

// "copied 1 line of text", "copied 4 lines of text", or "no text found".
std::string readingNotice(std::size_t lines);

// The languages to read in, as the recogniser names them joined by "+" ("eng+deu"): those the
// setting names (codes separated by "+", commas or spaces), or English without a setting. Fails
// with a CommandFailure whose text names the Debian packages to install when a language is not
// among `installed`, and with one that says so when the setting is no list of language codes.
std::string readingLanguages(std::string_view setting, const std::vector<std::string>& installed);

// The Debian package holding a language's data: "tesseract-ocr-" and the code, lower case, with
// "-" for "_" ("chi_sim" is in tesseract-ocr-chi-sim).
std::string languagePackage(std::string_view code);

}  // namespace nestrel
