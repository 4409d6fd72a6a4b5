// The editor's window: one web view on the editor page. Closing it only hides it: nestrel decides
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
  // `closed` runs after a close from the window system has hidden the window.
  MainWindow(ShellPage* page, std::function<void()> closed);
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
  std::function<void()> closed_;
  std::function<void(bool)> visibility_;
};

}  // namespace nestrel
