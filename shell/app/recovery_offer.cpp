// One row per copy. A damaged copy is listed like the others, with what is wrong with it, and can
// only be discarded; a copy that turns out unreadable when opened says so in its row.
#include "app/recovery_offer.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include "core/failure.h"

namespace nestrel {

namespace {

// Turns the recovery copies found in a folder into rows of a dialog and carries out the choice
// made on each. refresh() is the way in: it drops the old rows, lists the folder and has addRow()
// build a row per copy, whose buttons lead to opened() or discarded(). Both end in rowGone() once
// the copy is dealt with, and leave the row standing after a failure. shown_ counts the rows still
// waiting; at zero the dialog accepts itself.
constexpr int ROWS_BEFORE_SCROLLING = 5;
constexpr int ROW_HEIGHT = 64;

// Kilobytes are rounded up, so a copy of 1 byte reads "1 KB" and not "0 KB"; from 1,048,576 bytes
// on it is megabytes with one decimal, 1,572,864 bytes giving "1.5 MB".
QString sizeText(std::uint64_t bytes) {
  if (bytes < 1024 * 1024) return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
  return QStringLiteral("%1 MB").arg(static_cast<double>(bytes) / (1024 * 1024), 0, 'f', 1);
}

}  // namespace

QString changedWhen(std::chrono::system_clock::time_point at, const QDateTime& now) {
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  // The zone comes from `now`, so both dates below are counted on the same calendar.
  const QDateTime when = QDateTime::fromMSecsSinceEpoch(millis, now.timeZone());
  const QString time = when.toString(QStringLiteral("HH:mm"));
  // Calendar days, not spans of 24 hours: a change at 23:50 seen at 00:10 is "yesterday". A time
  // dated after today gives a negative count and falls through to the full date.
  const qint64 days = when.date().daysTo(now.date());
  if (days == 0) return QStringLiteral("changed today at %1").arg(time);
  if (days == 1) return QStringLiteral("changed yesterday at %1").arg(time);
  return QStringLiteral("changed on %1 at %2")
      .arg(when.toString(QStringLiteral("d MMMM yyyy")), time);
}

RecoveryOffer::RecoveryOffer(std::string folder, Open open)
    : folder_(std::move(folder)), open_(std::move(open)) {
  setWindowTitle(QStringLiteral("Recover unsaved work"));
  setWindowIcon(QApplication::windowIcon());
  // Closing deletes the dialog, so it has to be created with new, and a plain pointer kept to it
  // dangles afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(QStringLiteral(
      "<b>The editor ended before this work was saved.</b><br>Open a document to go on with it, "
      "or discard what you no longer need. Whatever you leave here is offered again next time."));
  intro->setWordWrap(true);
  layout->addWidget(intro);

  auto* list = new QWidget;
  rows_ = new QVBoxLayout(list);
  rows_->setContentsMargins(0, 0, 0, 0);
  // The stretch stays the last item of rows_: it pushes the rows to the top, and both refresh()
  // and addRow() count on it being there.
  rows_->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setWidget(list);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setMaximumHeight(ROWS_BEFORE_SCROLLING * ROW_HEIGHT);
  layout->addWidget(scroll, 1);

  auto* buttons = new QDialogButtonBox;
  QPushButton* later = buttons->addButton(QStringLiteral("&Later"), QDialogButtonBox::RejectRole);
  connect(later, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons);
  setMinimumWidth(520);
}

bool RecoveryOffer::refresh() {
  // Everything but the closing stretch goes. The layout item does not own its widget, so both are
  // deleted, and at once, so that the search for buttons below meets no old ones. For that reason
  // refresh() must not be called from a row's own click or from inside open_, where the row is
  // still in use.
  while (rows_->count() > 1) {
    QLayoutItem* item = rows_->takeAt(0);
    delete item->widget();
    delete item;
  }
  shown_ = 0;
  for (const RecoveredDocument& copy : listRecovered(folder_)) addRow(copy);
  // The first row's first enabled button has the keyboard: Enter opens the newest copy.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    // addRow() marks one button of the first row; the Later button lacks the property and reads as
    // false. If the first copy is damaged, the marked button is Discard.
    if (button->isEnabled() && button->property("first").toBool()) {
      button->setDefault(true);
      button->setFocus();
      break;
    }
  }
  return shown_ > 0;
}

void RecoveryOffer::addRow(const RecoveredDocument& copy) {
  auto* row = new QFrame;
  row->setFrameShape(QFrame::StyledPanel);
  auto* line = new QHBoxLayout(row);
  auto* words = new QVBoxLayout;
  const QString title =
      copy.title.empty() ? QStringLiteral("Untitled") : QString::fromStdString(copy.title);
  // The label is rich text, so the title is escaped: a document called "a<b" must not be taken for
  // markup.
  auto* name = new QLabel(copy.damage ? QStringLiteral("<b>Damaged copy</b>")
                                      : QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()));
  name->setTextFormat(Qt::RichText);
  auto* note = new QLabel;
  note->setWordWrap(true);
  if (copy.damage) {
    note->setText(
        QStringLiteral("%1 %2 and cannot be opened: discard it")
            .arg(QString::fromStdString(copy.name), QString::fromStdString(*copy.damage)));
    note->setStyleSheet(QStringLiteral("color: #e5484d"));
  } else {
    note->setText(QStringLiteral("%1 · %2").arg(
        changedWhen(copy.changedAt, QDateTime::currentDateTime()), sizeText(copy.size)));
  }
  words->addWidget(name);
  words->addWidget(note);
  line->addLayout(words, 1);

  auto* open = new QPushButton(QStringLiteral("&Open"));
  auto* discard = new QPushButton(QStringLiteral("&Discard"));
  open->setAccessibleName(QStringLiteral("Open %1").arg(title));
  discard->setAccessibleName(QStringLiteral("Discard %1").arg(title));
  open->setEnabled(!copy.damage);
  (copy.damage ? discard : open)->setProperty("first", shown_ == 0);
  // The copy is captured by value because the list refresh() walks is gone by the time of a click.
  // The row and note pointers hold, since the button is a child of the row and dies with it.
  connect(open, &QPushButton::clicked, this, [this, copy, row, note] { opened(copy, row, note); });
  connect(discard, &QPushButton::clicked, this,
          [this, copy, row, note] { discarded(copy, row, note); });
  line->addWidget(open);
  line->addWidget(discard);
  // Inserting just before the stretch keeps the rows in the order in which listRecovered() gave
  // them.
  rows_->insertWidget(rows_->count() - 1, row);
  ++shown_;
}

// The file is read at the click, not when the row was made, so it may have vanished or changed
// since. On a failed read, or when open_ returns false, the row and its buttons stay and the copy
// can be tried again or discarded.
void RecoveryOffer::opened(const RecoveredDocument& copy, QWidget* row, QLabel* note) {
  std::string text;
  try {
    text = readRecoveryCopy(copy.path);
  } catch (const CommandFailure& failure) {
    note->setText(QStringLiteral("this copy cannot be opened: %1").arg(failure.what()));
    note->setStyleSheet(QStringLiteral("color: #e5484d"));
    return;
  }
  // The editor now holds the document and goes on with its copy: the row is done.
  if (open_(copy, std::move(text))) rowGone(row);
}

// The row goes only after discardRecoveryCopy() has returned without throwing; otherwise the copy
// is still counted in shown_ and still on offer.
void RecoveryOffer::discarded(const RecoveredDocument& copy, QWidget* row, QLabel* note) {
  try {
    discardRecoveryCopy(copy.path);
  } catch (const CommandFailure& failure) {
    note->setText(QStringLiteral("could not discard it: %1").arg(failure.what()));
    note->setStyleSheet(QStringLiteral("color: #e5484d"));
    return;
  }
  rowGone(row);
}

void RecoveryOffer::rowGone(QWidget* row) {
  row->hide();
  // Deletion waits for the event loop because this runs inside the click of a button in that very
  // row; hiding it first takes it from view at once.
  row->deleteLater();
  if (--shown_ == 0) {
    // Nothing left to decide about.
    QTimer::singleShot(0, this, &QDialog::accept);
    return;
  }
  // The keyboard moves on to the next row rather than to nothing.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    // Hiding the row has already made its buttons invisible. Later is told apart by its text, so a
    // new label in the constructor has to be repeated here.
    if (button->isVisible() && button->isEnabled() && button->parentWidget() != row &&
        button->text() != QStringLiteral("&Later")) {
      button->setFocus();
      break;
    }
  }
}

}  // namespace nestrel
