// Argument checks that run before a command does, so a command never sees a half-right call.
#include "core/arguments.h"

#include <cmath>
#include <limits>

#include "core/base64.h"
#include "core/failure.h"

namespace nestrel {

// Holds one command's JSON object and hands out its fields as C++ values. Each reader goes through
// one lookup that throws when the name is absent, then checks the JSON type and range, and reports
// a mismatch through one shared thrower. Nothing is converted before its check, so a reader either
// returns a value that fits or throws.
Arguments::Arguments(std::string command, Json fields)
    : command_(std::move(command)), fields_(std::move(fields)) {
  if (!fields_.is_object()) {
    throw CommandFailure("the arguments of command `" + command_ +
                         "` must be one object of named fields");
  }
}

// The reference points into fields_, so it lasts only as long as this object; the readers copy out
// of it before they return.
const Json& Arguments::field(std::string_view name) const {
  const auto found = fields_.find(std::string(name));
  if (found == fields_.end()) {
    throw CommandFailure("command `" + command_ + "` is missing its argument `" +
                         std::string(name) + "`");
  }
  return *found;
}

void Arguments::wrongType(std::string_view name, std::string_view expected) const {
  throw CommandFailure("argument `" + std::string(name) + "` of command `" + command_ +
                       "` must be " + std::string(expected));
}

std::string Arguments::string(std::string_view name) const {
  const Json& value = field(name);
  if (!value.is_string()) wrongType(name, "a string");
  return value.get<std::string>();
}

std::optional<std::string> Arguments::nullableString(std::string_view name) const {
  const Json& value = field(name);
  // Null is an answer here, but an absent field has already thrown in field().
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) wrongType(name, "a string or null");
  return value.get<std::string>();
}

std::string Arguments::bytes(std::string_view name) const {
  const Json& value = field(name);
  // The packed form must be the object's only field. If its text is not valid base64, control
  // falls through to the array check, which an object fails, so the caller hears of a wrong type.
  if (value.is_object() && value.size() == 1) {
    const auto packed = value.find(std::string(BYTES_FIELD));
    if (packed != value.end() && packed->is_string()) {
      auto decoded = fromBase64(packed->get_ref<const std::string&>());
      if (decoded) return std::move(*decoded);
    }
  }
  if (!value.is_array()) wrongType(name, "an array of byte values (0 to 255)");
  std::string out;
  out.reserve(value.size());
  for (const Json& element : value) {
    // The type test comes first because get would convert other numbers: -1 and 3.0 are refused
    // here, and 256 by the range.
    if (!element.is_number_unsigned() || element.get<std::uint64_t>() > 255) {
      wrongType(name, "an array of byte values (0 to 255)");
    }
    out.push_back(static_cast<char>(element.get<std::uint64_t>()));
  }
  return out;
}

bool Arguments::boolean(std::string_view name) const {
  const Json& value = field(name);
  if (!value.is_boolean()) wrongType(name, "true or false");
  return value.get<bool>();
}

std::uint32_t Arguments::u32(std::string_view name) const {
  const Json& value = field(name);
  // A page's whole numbers may arrive written as 3.0; they are still whole.
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
      return static_cast<std::uint32_t>(value.get<std::uint64_t>());
    }
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    // 3.0 passes and becomes 3, while 3.5 differs from its floor. NaN fails the comparisons, and
    // the range is settled before the cast, which is undefined for values outside it.
    if (d >= 0 && d <= std::numeric_limits<std::uint32_t>::max() && d == std::floor(d)) {
      return static_cast<std::uint32_t>(d);
    }
  }
  // Reached by whatever did not return above, such as -1, 4294967296 or a string. It never
  // returns, so no value is needed after it.
  wrongType(name, "a whole number from 0 to 4294967295");
}

std::optional<float> Arguments::nullableF32(std::string_view name) const {
  const Json& value = field(name);
  if (value.is_null()) return std::nullopt;
  if (!value.is_number()) wrongType(name, "a number or null");
  const double d = value.get<double>();
  // Checked before narrowing: 1e39 is a valid double but too large for a float. Smaller numbers
  // may still lose digits, as 0.1 does.
  if (std::abs(d) > std::numeric_limits<float>::max()) wrongType(name, "a number or null");
  return static_cast<float>(d);
}

}  // namespace nestrel
