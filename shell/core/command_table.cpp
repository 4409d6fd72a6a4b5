// Running a command and turning whatever it throws into the text the page receives.
#include "core/command_table.h"

#include <exception>
#include <new>

#include "core/failure.h"

namespace nestrel {

void CommandTable::add(Command command) {
  std::string name = command.name;
  commands_.insert_or_assign(std::move(name), std::move(command));
}

const Command* CommandTable::find(std::string_view name) const {
  const auto found = commands_.find(name);
  return found == commands_.end() ? nullptr : &found->second;
}

std::string unknownCommand(std::string_view name) {
  return "there is no command named `" + std::string(name) + "`";
}

Outcome call(const Command& command, std::string_view argumentsJson) {
  try {
    Json fields = Json::parse(argumentsJson.empty() ? std::string_view("{}") : argumentsJson);
    const Json answer = command.run(Arguments(command.name, std::move(fields)));
    // Text that is not UTF-8 cannot reach the page; it is a failure, not a mangled answer.
    return Outcome{true, answer.dump(-1, ' ', false, Json::error_handler_t::strict)};
  } catch (const Json::parse_error&) {
    return Outcome{false, "the arguments of command `" + command.name + "` are not valid JSON"};
  } catch (const std::bad_alloc&) {
    return Outcome{false, "out of memory"};
  } catch (const std::exception& failure) {
    return Outcome{false, failure.what()};
  }
}

Outcome call(const CommandTable& table, std::string_view name, std::string_view argumentsJson) {
  const Command* command = table.find(name);
  if (command == nullptr) return Outcome{false, unknownCommand(name)};
  return call(*command, argumentsJson);
}

}  // namespace nestrel
