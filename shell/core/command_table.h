// Commands by name: which thread runs each, and the one place where a call becomes an answer
// or a failure text.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/arguments.h"
#include "core/json.h"

namespace nestrel {

// Worker commands may block (a dialog, a file); UI-thread ones answer before the event loop
// handles anything else.
enum class Runs { Worker, UiThread };

struct Command {
  std::string name;
  Runs runs = Runs::Worker;
  std::function<Json(const Arguments&)> run;
};

// What the page receives: the answer as JSON text, or the failure's plain text.
struct Outcome {
  bool ok = false;
  std::string text;
};

class CommandTable {
 public:
  void add(Command command);
  // The command of that name, or null: the caller answers unknownCommand(name).
  const Command* find(std::string_view name) const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

// The failure text of a name the table does not hold.
std::string unknownCommand(std::string_view name);

// Reads the arguments (one JSON object, as text), checks them through the command's readers
// and runs it. Every failure, including an argument error, becomes the failure's text.
Outcome call(const Command& command, std::string_view argumentsJson);

// The same for a name that may not be in the table.
Outcome call(const CommandTable& table, std::string_view name, std::string_view argumentsJson);

}  // namespace nestrel
