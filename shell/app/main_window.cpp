// The main window's settings.
#include "app/main_window.h"

#include <QCloseEvent>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "app/page.h"
#include "core/identity.h"

namespace nestrel {

// Fills the window with one web view on the given page, then answers each close event either by
// hiding, which keeps the page loaded for the next show, or by letting Qt close the window.
MainWindow::MainWindow(ShellPage* page, std::function<bool()> hidesOnClose)
    : page_(page), view_(new QWebEngineView(this)), hidesOnClose_(std::move(hidesOnClose)) {
  setObjectName(MAIN_WINDOW.label);
  setWindowTitle(MAIN_WINDOW.title);
  // The page's own surface colour behind it, so the window never flashes white while loading.
  const QColor background(MAIN_WINDOW.background);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, background);
  setPalette(palette);
  setAutoFillBackground(true);
  // The view now owns the page and this window owns the view, so the page is destroyed with them;
  // setPage alone would not transfer ownership.
  page_->setParent(view_);
  page_->setBackgroundColor(background);
  view_->setPage(page_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  setMinimumSize(MAIN_WINDOW.minWidth, MAIN_WINDOW.minHeight);
  resize(MAIN_WINDOW.width, MAIN_WINDOW.height);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Must hold a callable, since calling an empty std::function throws.
  if (hidesOnClose_()) {
    event->ignore();
    hide();
    return;
  }
  event->accept();
}

}  // namespace nestrel
