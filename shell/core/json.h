// The JSON values that cross between the pages and the shell.
#pragma once

#include <nlohmann/json.hpp>

namespace nestrel {

// Objects keep their fields in the order written, so answers read as the records are declared.
using Json = nlohmann::ordered_json;

}  // namespace nestrel
