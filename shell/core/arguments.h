// The named arguments of one command, read with the type each command expects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace nestrel {

// Reading and re-writing a JSON array of millions of numbers takes seconds; the page's bridge
// sends byte sequences as {BYTES_FIELD: base64} instead, a name no argument can collide with.
inline constexpr std::string_view BYTES_FIELD{"\0bytes", 6};

// Every reader fails with a CommandFailure naming the argument and the command when the field
// is missing or of another type; a nullable field must still be present, as null.
class Arguments {
 public:
  // Fails unless `fields` is a JSON object.
  Arguments(std::string command, Json fields);

  const std::string& command() const { return command_; }

  std::string string(std::string_view name) const;
  std::optional<std::string> nullableString(std::string_view name) const;
  // A JSON array of numbers 0 to 255, one per byte; or, as the page's bridge sends long byte
  // sequences, an object whose one field BYTES_FIELD holds them in base64.
  std::string bytes(std::string_view name) const;
  bool boolean(std::string_view name) const;
  std::uint32_t u32(std::string_view name) const;
  // A number that fits a 32-bit float, or null.
  std::optional<float> nullableF32(std::string_view name) const;

 private:
  const Json& field(std::string_view name) const;
  [[noreturn]] void wrongType(std::string_view name, std::string_view expected) const;

  std::string command_;
  Json fields_;
};

}  // namespace nestrel
