// The table of nestrel-cli's subcommands.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nestrel::cli {

struct Command {
  std::string name;
  std::string synopsis;
  std::string summary;
  std::string help;
  std::function<int(const std::vector<std::string>&)> run;
};

const std::vector<Command>& commands();

// FILE and the options a subcommand accepts; a usage error prints itself and gives status 2.
struct Arguments {
  std::string file;
  std::optional<std::string> out;
  std::optional<std::string> title;
};

std::optional<Arguments> parseArguments(const std::string& command,
                                        const std::vector<std::string>& args, bool takesTitle);

// Writes the text to OUT atomically, or to standard output. Returns the exit status.
int emit(const std::optional<std::string>& out, const std::string& text);

}  // namespace nestrel::cli
