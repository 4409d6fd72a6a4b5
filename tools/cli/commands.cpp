// check and canon: reading documents through the gate and writing them canonically.
#include "commands.h"

#include <iostream>

#include "atomic_file.h"
#include "files/reader.h"
#include "files/writer.h"
#include "svg/standalone.h"

namespace nestrel::cli {

namespace {

// Runs the check, canon and svg subcommands along one path: parseArguments finds FILE and the
// options, load turns the file into a document, and the command counts it or renders it to text
// that emit delivers. A usage error gives status 2, a failure to read, render or write gives 1,
// and success gives 0. Messages go to standard error, which keeps standard output clear for
// results. The table at the end ties names, help and functions together for the dispatcher.
std::size_t countPrimitives(const std::vector<Primitive>& scene) {
  std::size_t n = 0;
  // Each entry counts itself plus everything below it, so a group holding two leaves adds 3.
  for (const Primitive& p : scene) n += 1 + countPrimitives(p.children);
  return n;
}

// Reads FILE through the gate; prints the reason and gives nothing when it cannot.
std::optional<GraphicDocument> load(const std::string& file) {
  std::string text, reason;
  if (!readWholeFile(file, text, reason)) {
    std::cerr << "could not open that: " << reason << "\n";
    return std::nullopt;
  }
  // Only a Refusal becomes a message here; any other exception leaves load and is not handled by
  // the commands, which call it outside their own try blocks.
  try {
    return read(text);
  } catch (const Refusal& refusal) {
    std::cerr << "refused: " << refusal.what() << "\n";
    return std::nullopt;
  }
}

int check(const std::vector<std::string>& args) {
  const auto parsed = parseArguments("check", args, false);
  if (!parsed) return 2;
  // parseArguments accepts -o for every command, so a command that writes no file has to reject it
  // itself.
  if (parsed->out) {
    std::cerr << "nestrel-cli check: -o is not an option of check\n";
    return 2;
  }
  const auto doc = load(parsed->file);
  if (!doc) return 1;
  std::cout << "ok: " << countPrimitives(doc->scene) << " primitives, " << doc->styles.size()
            << " styles\n";
  return 0;
}

int canon(const std::vector<std::string>& args) {
  const auto parsed = parseArguments("canon", args, false);
  if (!parsed) return 2;
  const auto doc = load(parsed->file);
  if (!doc) return 1;
  std::string text;
  // The whole text is built before emit touches OUT. A failure here leaves OUT as it was, and FILE
  // and OUT may be the same path because reading has already finished.
  try {
    text = write(*doc);
  } catch (const std::exception& e) {
    std::cerr << "could not save: " << e.what() << "\n";
    return 1;
  }
  return emit(parsed->out, text);
}

int svg(const std::vector<std::string>& args) {
  const auto parsed = parseArguments("svg", args, false);
  if (!parsed) return 2;
  const auto doc = load(parsed->file);
  if (!doc) return 1;
  std::string text;
  try {
    text = toSVG(*doc);
  } catch (const std::exception& e) {
    std::cerr << "could not render: " << e.what() << "\n";
    return 1;
  }
  return emit(parsed->out, text);
}

}  // namespace

// Options may stand before or after FILE, and a repeated option keeps its last value.
std::optional<Arguments> parseArguments(const std::string& command,
                                        const std::vector<std::string>& args, bool takesTitle) {
  Arguments parsed;
  // Kept apart from parsed.file because an empty argument also counts as FILE, so an empty name
  // cannot mean that none was given.
  bool haveFile = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The next argument is taken as the value whatever it looks like, even if it starts with a
    // dash. An option in last place has no value, fails this test and ends up in the error branch
    // below.
    if ((arg == "-o" || (takesTitle && arg == "--title")) && i + 1 < args.size()) {
      (arg == "-o" ? parsed.out : parsed.title) = args[++i];
    } else if (arg == "-" || arg.empty() || arg[0] != '-') {
      if (haveFile) {
        std::cerr << "nestrel-cli " << command << ": one FILE only\n";
        return std::nullopt;
      }
      parsed.file = arg;
      haveFile = true;
    } else {
      std::cerr << "nestrel-cli " << command << ": unknown or incomplete option '" << arg << "'\n";
      return std::nullopt;
    }
  }
  if (!haveFile) {
    std::cerr << "nestrel-cli " << command << ": FILE is missing (see --help)\n";
    return std::nullopt;
  }
  return parsed;
}

int emit(const std::optional<std::string>& out, const std::string& text) {
  if (!out) {
    std::cout << text;
    // Flushing first makes a write failure, such as a full disk, show in the stream's state before
    // the status is chosen.
    std::cout.flush();
    return std::cout ? 0 : 1;
  }
  if (const std::string reason = writeFileAtomically(*out, text); !reason.empty()) {
    std::cerr << "could not write " << *out << ": " << reason << "\n";
    return 1;
  }
  return 0;
}

const std::vector<Command>& commands() {
  // Built once, on the first call. That call comes from main, after the namespace-scope
  // IMPORT_COMMAND of the other source file has been constructed, so copying it here does not
  // depend on initialisation order between files.
  static const std::vector<Command> table = [] {
    std::vector<Command> t{
        {"check", "check FILE", "say whether a document reads, and what it holds",
         "Reads FILE through the document gate. Prints \"ok: N primitives, M styles\" (N counts\n"
         "scene entries at every depth) and exits 0, or prints why it was refused and exits 1.\n"
         "\nexample:\n  nestrel-cli check shot.tolv\n",
         check},
        {"canon", "canon FILE [-o OUT]", "rewrite a document in its canonical form",
         "Reads FILE and writes it canonically to standard output, or to OUT. OUT is replaced\n"
         "atomically: a failure never leaves it partial or emptied.\n"
         "\nexample:\n  nestrel-cli canon shot.tolv -o shot.tolv\n",
         canon},
        {"svg", "svg FILE [-o OUT]", "draw a document as a standalone SVG file",
         "Reads FILE and writes the standalone SVG of its artwork to standard output, or to OUT\n"
         "(replaced atomically).\n"
         "\nexample:\n  nestrel-cli svg shot.tolv -o shot.svg\n",
         svg},
        [] {  // defined in import_command.cpp
          extern const Command IMPORT_COMMAND;
          return IMPORT_COMMAND;
        }(),
    };
    return t;
  }();
  return table;
}

}  // namespace nestrel::cli
