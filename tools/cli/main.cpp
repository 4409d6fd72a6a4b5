// nestrel-cli: checks, canonicalises and converts nestrel documents without a display.
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "commands.h"

namespace {

// Dispatches the command line: the first argument is matched exactly against the names in
// commands(), and the remaining ones go to that entry's run, whose result becomes the exit status.
// The usage text is generated from the same table, so a new entry appears in both. Requested help
// goes to standard output with status 0; a missing or unknown command prints it to standard error
// with status 2.
const char* const USAGE =
    "usage: nestrel-cli COMMAND [ARGS]\n"
    "\n"
    "Work with nestrel documents (.tolv) from the command line. FILE may be - for standard "
    "input.\n"
    "\n"
    "commands:\n";

int usage(std::ostream& out, int status) {
  out << USAGE;
  for (const nestrel::cli::Command& command : nestrel::cli::commands()) {
    out << "  " << command.synopsis << "\n      " << command.summary << "\n";
  }
  out << "\nRun nestrel-cli COMMAND --help for the details of one command.\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage(std::cerr, 2);
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") return usage(std::cout, 0);
  for (const nestrel::cli::Command& command : nestrel::cli::commands()) {
    if (command.name != args[0]) continue;
    args.erase(args.begin());
    // Help is recognised in any position and before run, so canon a.tolv --help reads no file.
    for (const std::string& arg : args) {
      if (arg == "--help" || arg == "-h") {
        std::cout << "usage: nestrel-cli " << command.synopsis << "\n\n" << command.help;
        return 0;
      }
    }
    return command.run(args);
  }
  std::cerr << "nestrel-cli: unknown command '" << args[0] << "'\n";
  return usage(std::cerr, 2);
}
