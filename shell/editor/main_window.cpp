// The main window's settings.
#include "editor/main_window.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "core/identity.h"
#include "editor/page.h"

namespace nestrel {

MainWindow::MainWindow(ShellPage* page, std::function<void()> closeAsked)
    : page_(page), view_(new QWebEngineView(this)), closeAsked_(std::move(closeAsked)) {
  setObjectName(MAIN_WINDOW.label);
  setWindowTitle(MAIN_WINDOW.title);
  // The page's own surface colour behind it, so the window never flashes white while loading.
  const QColor background(MAIN_WINDOW.background);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, background);
  setPalette(palette);
  setAutoFillBackground(true);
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
  // Unsaved work is asked about first; the document is still here until nestrel says so.
  event->ignore();
  if (closeAsked_) closeAsked_();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (visibility_ && !event->spontaneous()) visibility_(true);
}

void MainWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (visibility_ && !event->spontaneous()) visibility_(false);
}

}  // namespace nestrel
