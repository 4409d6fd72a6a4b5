// import: an SVG file converted into a document, or the reason it cannot be.
#include <iostream>

#include "atomic_file.h"
#include "commands.h"
#include "files/writer.h"
#include "svg/import_convert.h"
#include "svg/native/libxml_reader.h"
#include "svg/sha256.h"

namespace nestrel::cli {

namespace {

// The file's name without its folder and its last extension, as the editor titles an SVG.
std::string titleOf(const std::string& path) {
  // Standard input has no name to derive a title from.
  if (path == "-") return "Imported";
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the last dot goes, and the folder is already cut off: art.old/logo.v2.svg gives logo.v2,
  // while a file named just .svg gives an empty title.
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

// Conversion and writing to text both finish in memory before emit runs, so a refused or failed
// import leaves OUT untouched. Passing true to parseArguments is what admits --title.
int import(const std::vector<std::string>& args) {
  const auto parsed = parseArguments("import", args, true);
  if (!parsed) return 2;
  std::string text, reason;
  if (!readWholeFile(parsed->file, text, reason)) {
    std::cerr << "could not open that: " << reason << "\n";
    return 1;
  }
  std::string out;
  try {
    // The digest is taken over the text exactly as read, not over the parsed tree. A title given
    // as an empty string is kept; the file name is used only when the option is absent.
    const GraphicDocument doc = svgimport::convert(
        text, parseXml,
        {.title = parsed->title.value_or(titleOf(parsed->file)), .digest = sha256Hex(text)});
    out = write(doc);
  } catch (const svgimport::Unconvertible& refusal) {
    // Handled ahead of the general case so that a refusal gets status 2 instead of 1. A usage
    // error also gives 2, so only the message tells them apart.
    std::cerr << "not convertible: because it carries " << refusal.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "could not convert: " << e.what() << "\n";
    return 1;
  }
  return emit(parsed->out, out);
}

}  // namespace

// Registered in the table of commands.cpp.
extern const Command IMPORT_COMMAND{
    "import", "import FILE.svg [-o OUT] [--title T]", "convert an SVG file into a document",
    "Converts FILE.svg into an editable document and writes it canonically to standard output,\n"
    "or to OUT (replaced atomically). The title is T, or the file's name without its extension.\n"
    "A file that cannot be converted faithfully is refused: the reason is printed as\n"
    "\"not convertible: because it carries ...\" and the status is 2. Any other failure prints\n"
    "its message and gives status 1.\n"
    "\nexample:\n  nestrel-cli import logo.svg -o logo.tolv\n",
    import};

}  // namespace nestrel::cli
