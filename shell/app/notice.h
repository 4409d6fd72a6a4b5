// A short notice at the bottom of the screen that goes by itself: what a key did that leaves
// nothing else to see, such as text copied to the clipboard.
#pragma once

#include <QString>
#include <QWidget>

namespace nestrel {

class Notice : public QWidget {
  Q_OBJECT

 public:
  // Shows the text at once; the notice deletes itself after `ms`. Its window's title is the
  // text, for the accessibility tree and for tests that look for it.
  static void show(const QString& text, int ms = 2500);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  explicit Notice(const QString& text);
  QString text_;
};

}  // namespace nestrel
