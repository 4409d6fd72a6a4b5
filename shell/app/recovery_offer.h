// The offer of recovered work after a crash: each copy an editor left behind, newest first, with
// Open and Discard, in a window of the resident program, which never loads the web engine.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/recovery.h"

class QLabel;
class QVBoxLayout;

namespace nestrel {

class RecoveryOffer : public QDialog {
  Q_OBJECT

 public:
  // Opens a copy in the editor, its text read; false, having said why, when it cannot.
  using Open = std::function<bool(const RecoveredDocument& copy, std::string text)>;

  RecoveryOffer(std::string folder, Open open);

  // Lists the folder's copies again; false when there are none left to offer.
  bool refresh();

 private:
  void addRow(const RecoveredDocument& copy);
  void opened(const RecoveredDocument& copy, QWidget* row, QLabel* note);
  void discarded(const RecoveredDocument& copy, QWidget* row, QLabel* note);
  void rowGone(QWidget* row);

  std::string folder_;
  Open open_;
  QVBoxLayout* rows_ = nullptr;
  int shown_ = 0;
};

// "changed today at 14:05", "changed yesterday at 09:12", "changed on 3 December 2026 at 16:40".
QString changedWhen(std::chrono::system_clock::time_point at, const QDateTime& now);

}  // namespace nestrel
