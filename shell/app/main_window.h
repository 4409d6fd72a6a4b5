// The main window: one web view on the editor page, and what its close button means.
#pragma once

#include <QWidget>
#include <functional>

class QWebEngineView;
class QWebEngineProfile;

namespace nestrel {

class ShellPage;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // `hidesOnClose` is asked at each close: in tray mode a close only hides the window.
  MainWindow(ShellPage* page, std::function<bool()> hidesOnClose);
  ShellPage* page() const { return page_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  ShellPage* page_;
  QWebEngineView* view_;
  std::function<bool()> hidesOnClose_;
};

}  // namespace nestrel
