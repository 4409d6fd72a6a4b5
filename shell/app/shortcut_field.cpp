// While the field has the focus it holds the keyboard: a combination another program grabs (or
// our own shortcut) then reaches the field instead of setting off what it is bound to, which is
// the only way to press it here and hear that it is taken.
#include "app/shortcut_field.h"

#include <QKeyEvent>

namespace nestrel {

namespace {

std::optional<std::string> keyName(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return std::string(1, static_cast<char>(key));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return std::string(1, static_cast<char>(key));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return "F" + std::to_string(key - Qt::Key_F1 + 1);
  return std::nullopt;
}

}  // namespace

ShortcutField::ShortcutField(std::function<void(const Shortcut&)> pressed,
                             std::function<void(const QString&)> refused, QWidget* parent)
    : QLineEdit(parent), pressed_(std::move(pressed)), refused_(std::move(refused)) {
  setReadOnly(true);
  setPlaceholderText("Press the new combination");
  setToolTip(
      "Click here, then press the combination: Ctrl, Alt or Super with a letter, digit "
      "or F key");
}

void ShortcutField::showShortcut(const Shortcut& shortcut) {
  setText(QString::fromStdString(shortcutText(shortcut)));
}

void ShortcutField::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Tab leaves the field as in any form; a modifier alone is the start of a combination.
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta ||
      key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_AltGr ||
      key == Qt::Key_unknown) {
    return;
  }
  event->accept();
  const Qt::KeyboardModifiers mods = event->modifiers();
  const std::optional<std::string> name = keyName(key);
  Shortcut shortcut{mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::ShiftModifier),
                    mods.testFlag(Qt::AltModifier), mods.testFlag(Qt::MetaModifier),
                    name.value_or("")};
  const auto accepted = name ? parseShortcut(shortcutText(shortcut)) : std::nullopt;
  if (!accepted) {
    if (key == Qt::Key_Escape && !mods) {
      clearFocus();
      return;
    }
    refused_("a shortcut is Ctrl, Alt or Super with a letter, digit or F key");
    return;
  }
  pressed_(*accepted);
}

void ShortcutField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  grabKeyboard();
}

void ShortcutField::focusOutEvent(QFocusEvent* event) {
  releaseKeyboard();
  QLineEdit::focusOutEvent(event);
}

}  // namespace nestrel
