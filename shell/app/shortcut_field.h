// A field that takes a key combination by its being pressed: the capture shortcut's editor.
#pragma once

#include <QLineEdit>
#include <functional>

#include "core/settings.h"

namespace nestrel {

class ShortcutField : public QLineEdit {
  Q_OBJECT

 public:
  // `pressed` gets every whole combination pressed while the field has the focus, or none with
  // the text of why a combination cannot be a shortcut.
  ShortcutField(std::function<void(const Shortcut&)> pressed,
                std::function<void(const QString&)> refused, QWidget* parent);
  void showShortcut(const Shortcut& shortcut);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::function<void(const Shortcut&)> pressed_;
  std::function<void(const QString&)> refused_;
};

}  // namespace nestrel
