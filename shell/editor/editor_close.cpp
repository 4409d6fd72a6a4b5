// Closing the editor's window with unsaved work, ending the program without losing a change, and
// the commands the editor program answers itself: the page's change notices and its settings.
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include "editor/bridge.h"
#include "editor/editor_host.h"
#include "editor/main_window.h"
#include "editor/page.h"
#include "editor/page_scripts.h"
#include "editor/recovery_keeper.h"

namespace nestrel {

namespace {

// nestrel gives its editor this long to end after asking; the copy waiting is written before.
constexpr int QUIT_WITHIN_MS = 2000;
// How long a close waits for the start document, or a screenshot or file on its way into the page.
constexpr int CLOSE_WAITS_FOR_ARRIVAL_MS = 3000;

// The resident program: the one that started this one when that is nestrel, else the nestrel
// beside this program. Empty when there is neither.
QString residentProgram() {
  const QString parent =
      QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(static_cast<long>(::getppid())));
  if (!parent.isEmpty() && QFileInfo(parent).fileName() == QStringLiteral("nestrel")) return parent;
  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/nestrel");
  if (QFileInfo(beside).isExecutable()) return beside;
  return {};
}

}  // namespace

bool EditorHost::answerHere(Bridge* bridge, int id, const QString& name) {
  if (name == QStringLiteral("document_changed")) {
    pageChanged();
    bridge->answer(id, true, "null");
    return true;
  }
  if (name == QStringLiteral("open_settings")) {
    openSettings(bridge, id);
    return true;
  }
  return false;
}

void EditorHost::openSettings(Bridge* bridge, int id) {
  // The settings are the resident program's: it opens them, or hands the launch to the nestrel
  // that runs. A fixed argument list, never a shell.
  const QString program = residentProgram();
  if (program.isEmpty()) {
    bridge->answer(id, false, "nestrel was not found beside the editor");
    return;
  }
  if (!QProcess::startDetached(program, {QStringLiteral("--settings")})) {
    bridge->answer(id, false, ("could not start " + program).toUtf8());
    return;
  }
  bridge->answer(id, true, "null");
}

void EditorHost::closeAsked() {
  if (!window_ || asking_) return;
  if (!startNoted_ || awaitingArrival()) {
    // The page is starting, or a screenshot or file is on its way into it: until then the page
    // shows a document nobody made. The close is answered once it has arrived, or after a moment
    // when it never does.
    if (closeWaiting_) return;
    closeWaiting_ = true;
    QTimer::singleShot(CLOSE_WAITS_FOR_ARRIVAL_MS, this, [this] {
      if (!closeWaiting_) return;
      closeWaiting_ = false;
      startNoted_ = true;
      arrivals_.clear();
      closeAsked();
    });
    return;
  }
  askPage([this](std::optional<std::string> now) {
    // A page that has not started holds nothing; a document as it was kept needs no question.
    if (!now || (kept_ && *now == *kept_)) {
      finishClose();
      return;
    }
    window_->page()->runJavaScript(QString::fromUtf8(TITLE), [this](const QVariant& title) {
      askAboutUnsaved(title.toString());
    });
  });
}

void EditorHost::askAboutUnsaved(const QString& title) {
  if (!window_ || asking_) return;
  auto* box = new QMessageBox(window_);
  box->setIcon(QMessageBox::Warning);
  box->setWindowTitle(QStringLiteral("Unsaved changes"));
  box->setText(QStringLiteral("Save the changes to “%1” before closing?")
                   .arg(title.isEmpty() ? QStringLiteral("Untitled") : title));
  box->setInformativeText(QStringLiteral("If you discard them, your marks are gone for good."));
  QPushButton* save = box->addButton(QStringLiteral("&Save"), QMessageBox::AcceptRole);
  QPushButton* discard = box->addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  box->setDefaultButton(save);
  box->setEscapeButton(cancel);
  box->setWindowModality(Qt::WindowModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QMessageBox::finished, this, [this, box, save, discard] {
    asking_ = false;
    QAbstractButton* answer = box->clickedButton();
    if (answer == save) {
      saveThenClose();
    } else if (answer == discard) {
      discardThenClose();
    }
    // Cancel, Escape or the dialog's own close: the window stays as it was.
  });
  asking_ = true;
  box->open();
}

void EditorHost::saveThenClose() {
  // The page saves as its Save button does, asking where when the document has no file yet; the
  // answer to the save it sends decides (dispatch, handle).
  closeAfterSave_ = true;
  saveForClose_.start();
  window_->page()->runJavaScript(QString::fromUtf8(SAVE));
}

void EditorHost::discardThenClose() {
  askPage([this](std::optional<std::string> now) {
    // Thrown away on purpose: nothing of it is kept on disk, and in tray mode the hidden editor
    // ends after its idle minute like one holding a saved document.
    if (now) keep(*now, true);
    keeper_->discard();
    finishClose();
  });
}

void EditorHost::finishClose() {
  if (!window_) return;
  window_->hide();
  tell("closed");
}

void EditorHost::quitKeepingWork() {
  // Quitting nestrel, logging out, or nestrel gone: unsaved work stays in its copy, brought up to
  // date first, for the next start to offer.
  keeper_->flush([] { QCoreApplication::exit(0); });
  QTimer::singleShot(QUIT_WITHIN_MS, this, [] { QCoreApplication::exit(0); });
}

}  // namespace nestrel
