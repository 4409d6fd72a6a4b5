// The caret's own rules: where its field goes, how wide it is, and how it finishes.
#include "editor/text/caret.h"

#include <algorithm>
#include <utility>

#include "generated/defaults.h"
#include "geometry/text.h"

namespace nestrel {

namespace {

// The field is placed by its top while the text is placed by its baseline: it is lifted by
// roughly the ascent, four fifths of the em. The lift is the caret's alone.
constexpr double ASCENT = 0.8;

CaretLook lookAt(Point at, double size, double scale, std::string colour) {
  const double fontSize = size * scale;
  return CaretLook{{at.x, at.y - fontSize * ASCENT}, fontSize, std::move(colour)};
}

}  // namespace

std::size_t caretColumns(std::string_view text) {
  std::size_t longest = 1;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? end : end - start);
    longest = std::max(longest, utf16Length(line));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return longest + 1;
}

double caretHeight(std::string_view text) {
  const auto breaks = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
  return (breaks + 1) * DEFAULTS.lineHeight;
}

TextEditor::TextEditor(Caret* host, OnCommit onCommit, OnCancel onCancel)
    : host_(host), onCommit_(std::move(onCommit)), onCancel_(std::move(onCancel)) {}

void TextEditor::open(Point at, double size, double scale, std::string colour, std::string initial,
                      std::optional<Primitive> label) {
  close(true);
  primitive = std::move(label);
  size_ = size;
  look_ = lookAt(at, size, scale, std::move(colour));
  text_ = std::move(initial);
  active_ = true;
  if (!host_) return;
  host_->open(look_, text_);
  host_->fit(caretColumns(text_), caretHeight(text_));
}

std::string TextEditor::text() const {
  if (!active_) return {};
  return host_ ? host_->text() : text_;
}

void TextEditor::commit() {
  if (!active_) return;
  std::string typed = text();
  std::optional<Primitive> label = std::move(primitive);
  close(true);
  if (onCommit_) onCommit_(std::move(typed), std::move(label));
}

void TextEditor::close(bool silent) {
  if (!active_) return;
  // Inactive before the field goes, so the focus it loses on the way out finishes nothing.
  active_ = false;
  primitive.reset();
  text_.clear();
  if (host_) host_->close();
  if (!silent && onCancel_) onCancel_();
}

void TextEditor::input(std::string_view text) {
  if (!active_) return;
  text_ = std::string(text);
  if (host_) host_->fit(caretColumns(text_), caretHeight(text_));
}

void TextEditor::follow(Point at, double scale) {
  if (!active_) return;
  CaretLook next = lookAt(at, size_, scale, look_.colour);
  if (next == look_) return;
  look_ = std::move(next);
  if (host_) host_->place(look_);
}

}  // namespace nestrel
