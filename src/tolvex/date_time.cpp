// Hand-written matchers: each optional part is taken whole or not at all, which for these
// patterns gives the longest match.
#include "tolvex/date_time.h"

namespace tolvex {

namespace {

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool digits(std::size_t n) {
    if (pos_ + n > text_.size()) return false;
    for (std::size_t i = 0; i < n; ++i) {
      if (!isDigit(text_[pos_ + i])) return false;
    }
    pos_ += n;
    return true;
  }
  bool is(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  bool take(char c) {
    if (!is(c)) return false;
    ++pos_;
    return true;
  }
  // Runs the matcher and keeps its progress only when it succeeds.
  template <class Part>
  bool optional(Part part) {
    std::size_t saved = pos_;
    if (part()) return true;
    pos_ = saved;
    return false;
  }
  std::size_t pos() const { return pos_; }

 private:
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  std::string_view text_;
  std::size_t pos_ = 0;
};

// :ss and an optional .fraction after it.
bool seconds(Cursor& c) {
  if (!(c.take(':') && c.digits(2))) return false;
  c.optional([&] {
    if (!(c.take('.') && c.digits(1))) return false;
    while (c.digits(1)) {
    }
    return true;
  });
  return true;
}

}  // namespace

std::size_t matchDate(std::string_view window) {
  Cursor c(window);
  if (!(c.digits(4) && c.take('-') && c.digits(2))) return 0;
  c.optional([&] {
    if (!(c.take('-') && c.digits(2))) return false;
    c.optional([&] {
      if (!((c.take('T') || c.take(' ')) && c.digits(2) && c.take(':') && c.digits(2))) {
        return false;
      }
      c.optional([&] { return seconds(c); });
      c.optional([&] {
        if (c.take('Z')) return true;
        return (c.take('+') || c.take('-')) && c.digits(2) && c.take(':') && c.digits(2);
      });
      return true;
    });
    return true;
  });
  return c.pos();
}

std::size_t matchTime(std::string_view window) {
  Cursor c(window);
  if (!(c.digits(2) && c.take(':') && c.digits(2))) return 0;
  c.optional([&] { return seconds(c); });
  return c.pos();
}

}  // namespace tolvex
