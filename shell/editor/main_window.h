// The editor's window: one web view on the editor page. A close from the window system is only a
// request: the editor program asks about unsaved work, hides the window, and nestrel decides
// whether that ends the program.
#pragma once

#include <QWidget>
#include <functional>

class QWebEngineView;

namespace nestrel {

class ShellPage;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // `closeAsked` runs when the window system asks to close the window, which stays as it is.
  MainWindow(ShellPage* page, std::function<void()> closeAsked);
  ShellPage* page() const { return page_; }
  // Runs with true when the window is shown, with false when it is hidden.
  void onVisibility(std::function<void(bool)> changed) { visibility_ = std::move(changed); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  ShellPage* page_;
  QWebEngineView* view_;
  std::function<void()> closeAsked_;
  std::function<void(bool)> visibility_;
};

}  // namespace nestrel
