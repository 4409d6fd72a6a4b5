// Formats the position prefix every notation message starts with.
#include "tolvex/error.h"

#include <utility>

namespace tolvex {

namespace {

std::string located(std::size_t line, std::size_t col, const std::string& reason,
                    NotationError::Prefix prefix) {
  std::string sep = prefix == NotationError::Prefix::NoComma ? " col " : ", col ";
  return "line " + std::to_string(line) + sep + std::to_string(col) + ": " + reason;
}

}  // namespace

// The base class is built before the members, so located reads reason before reason_ takes its
// contents.
NotationError::NotationError(std::size_t line, std::size_t col, std::string reason, Prefix prefix)
    : std::runtime_error(located(line, col, reason, prefix)),
      line_(line),
      col_(col),
      reason_(std::move(reason)) {}

}  // namespace tolvex
