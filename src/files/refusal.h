// The reader's one failure: why a document was refused, and where.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace nestrel {

class Refusal : public std::runtime_error {
 public:
  // The message is the reason followed, when there is a location, by " ({where})".
  explicit Refusal(const std::string& reason, std::optional<std::string> where = std::nullopt)
      : std::runtime_error(where ? reason + " (" + *where + ")" : reason),
        reason(reason),
        where(std::move(where)) {}

  std::string reason;
  std::optional<std::string> where;
};

}  // namespace nestrel
