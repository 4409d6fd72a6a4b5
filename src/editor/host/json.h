// A small JSON value, reader and writer: how the page and the console exchange records with the
// editor (the document view, the state view, the layers' element trees).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "model/canonical.h"  // appendJsonString

namespace nestrel {

struct Json;
using JsonArray = std::vector<Json>;
// Members in the order they were written.
using JsonObject = std::vector<std::pair<std::string, Json>>;

struct Json {
  std::variant<std::nullptr_t, bool, double, std::string, JsonArray, JsonObject> value;

  bool isNull() const { return std::holds_alternative<std::nullptr_t>(value); }
  const bool* boolean() const { return std::get_if<bool>(&value); }
  const double* number() const { return std::get_if<double>(&value); }
  const std::string* text() const { return std::get_if<std::string>(&value); }
  const JsonArray* array() const { return std::get_if<JsonArray>(&value); }
  const JsonObject* object() const { return std::get_if<JsonObject>(&value); }
  // The member under the key, or null when this is not an object or has no such member.
  const Json* get(std::string_view key) const;
};

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses one JSON text. Throws JsonError naming the byte offset of the fault.
Json parseJson(std::string_view text);

// Appends a number in the shortest form that reads back as the same double; null when it is not
// finite, since JSON has no spelling for that.
void appendJsonNumber(std::string& out, double n);
// Appends any value.
void appendJson(std::string& out, const Json& value);

}  // namespace nestrel
