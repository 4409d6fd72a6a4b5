// The one error type of the notation library: a reason located at a line and column.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tolvex {

class NotationError : public std::runtime_error {
 public:
  // The nesting guard's message has always read "line L col C: ..."; every other one has a
  // comma after the line number.
  enum class Prefix { Standard, NoComma };

  NotationError(std::size_t line, std::size_t col, std::string reason,
                Prefix prefix = Prefix::Standard);

  std::size_t line() const { return line_; }
  std::size_t col() const { return col_; }
  // The message without its position.
  const std::string& reason() const { return reason_; }

 private:
  std::size_t line_;
  std::size_t col_;
  std::string reason_;
};

}  // namespace tolvex
