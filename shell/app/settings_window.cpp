// Every control writes its one setting when it changes, through the same reader and writer the
// rest of nestrel uses; there is no Apply button and nothing to restart.
#include "app/settings_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>
#include <ctime>

#include "app/settings_store.h"
#include "app/shortcut_field.h"
#include "app/text_reader.h"
#include "core/autostart.h"
#include "core/failure.h"
#include "core/json.h"
#include "core/shot_names.h"

namespace nestrel {

namespace {

// Shows the settings as a form and writes each one back as it is altered. The constructor builds
// the controls and ties them to change(), which reads the file anew, applies one edit and hands
// the old and new settings to apply_; a refusal puts the controls back through load(). While
// load() fills the controls, loading_ keeps their signals from being taken for a person's changes.
// Autostart goes its own way, since its state is a file of its own and not a key in the settings.
// present() has to be used to open the window, because the constructor leaves the controls without
// values.
std::optional<std::string> autostartFile() {
  return autostartPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

// The file's existence is the whole state; its contents are not looked at. With no config folder
// to look in, autostart counts as off.
bool autostartOn() {
  const auto path = autostartFile();
  return path && QFile::exists(QString::fromStdString(*path));
}

// "eng" and "deu" become "eng+deu", and an empty list becomes an empty string; load() splits the
// text at the same sign.
std::string joined(const QStringList& codes) {
  return codes.join('+').toStdString();
}

}  // namespace

// `apply` returns the reason for a refusal, or nothing when the change was accepted. `trace`
// receives the positions gathered by tellWhere().
SettingsWindow::SettingsWindow(
    std::function<std::optional<std::string>(const Settings&, const Settings&)> apply,
    std::function<void(const std::string&)> trace)
    : apply_(std::move(apply)), trace_(std::move(trace)) {
  setObjectName("settings");
  setWindowTitle("nestrel settings");
  // Closing this window must not end the program, even when no other window is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* layout = new QVBoxLayout(this);

  auto* afterBox = new QGroupBox("After a capture", this);
  auto* afterRows = new QVBoxLayout(afterBox);
  after_ = new QButtonGroup(this);
  const std::pair<AfterCapture, const char*> actions[] = {
      {AfterCapture::Edit, "Open the editor"},
      {AfterCapture::Copy, "Only copy to the clipboard"},
      {AfterCapture::Save, "Copy and save to the folder below"}};
  for (const auto& [action, label] : actions) {
    auto* radio = new QRadioButton(label, afterBox);
    radio->setObjectName(QString("after-") + (action == AfterCapture::Edit   ? "edit"
                                              : action == AfterCapture::Copy ? "copy"
                                                                             : "save"));
    // The enum's value is the button's id: the click handler casts it back and load() finds the
    // button by it. The values must therefore be distinct and none may be -1, for which Qt picks
    // an id itself.
    after_->addButton(radio, static_cast<int>(action));
    afterRows->addWidget(radio);
  }
  afterRows->addWidget(
      new QLabel("Enter and the Capture button do this; the menu beside Capture "
                 "offers the others.",
                 afterBox));
  layout->addWidget(afterBox);
  // idClicked comes from clicks and not from setChecked(), so filling the form does not set it
  // off.
  connect(after_, &QButtonGroup::idClicked, this, [this](int id) {
    change([id](Settings& s) { s.afterCapture = static_cast<AfterCapture>(id); });
  });

  auto* saveBox = new QGroupBox("Saving", this);
  auto* saveForm = new QFormLayout(saveBox);
  folder_ = new QLineEdit(saveBox);
  folder_->setObjectName("folder");
  auto* choose = new QPushButton("Choose\u2026", saveBox);
  choose->setObjectName("folder-choose");
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folder_, 1);
  folderRow->addWidget(choose);
  saveForm->addRow("Folder:", folderRow);
  pattern_ = new QLineEdit(saveBox);
  pattern_->setObjectName("pattern");
  pattern_->setToolTip(
      "%Y year, %m month, %d day, %H hour, %M minute, %S second, %N a counter, "
      "%% a percent sign");
  saveForm->addRow("File name:", pattern_);
  example_ = new QLabel(saveBox);
  example_->setObjectName("example");
  example_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  saveForm->addRow("Example:", example_);
  saveForm->addRow(
      new QLabel("Fields: %Y %m %d %H %M %S, and %N for a counter. A name that is "
                 "taken gets a number.",
                 saveBox));
  document_ = new QCheckBox("Also save the .tolv document beside it", saveBox);
  document_->setObjectName("document");
  saveForm->addRow(document_);
  layout->addWidget(saveBox);
  // Runs on Enter and whenever the field loses the keyboard. "Pictures" is refused and the last
  // known folder put back, "~/Pictures" and "/srv/shots" pass, and an empty field is stored as
  // empty.
  const auto commitFolder = [this] {
    const QString text = folder_->text().trimmed();
    const std::string wanted = text.toStdString();
    // The folder stays absolute: a relative one would depend on where nestrel was started.
    if (!text.isEmpty() && !text.startsWith('/') && !text.startsWith("~/")) {
      say("the folder must be a full path, such as /home/you/Pictures", true);
      folder_->setText(QString::fromStdString(settings_.saveFolder));
      return;
    }
    // Compared with what the window last knew, not with the file: merely leaving an untouched
    // field must not overwrite a folder set by hand in the meantime.
    if (wanted != settings_.saveFolder) change([wanted](Settings& s) { s.saveFolder = wanted; });
  };
  connect(folder_, &QLineEdit::editingFinished, this, commitFolder);
  connect(choose, &QPushButton::clicked, this, [this] {
    const QString start = QString::fromStdString(recallSaveFolder(settings_));
    const QString chosen = QFileDialog::getExistingDirectory(this, "Save captures to", start);
    // An empty answer means that the dialog was cancelled.
    if (chosen.isEmpty()) return;
    // Setting the text from code does not emit editingFinished, so commitFolder will not run and
    // the change has to be made here.
    folder_->setText(chosen);
    const std::string wanted = chosen.toStdString();
    change([wanted](Settings& s) { s.saveFolder = wanted; });
  });
  // The example follows every keystroke, while the pattern is stored only when editing is
  // finished, so half-typed patterns never reach the file.
  connect(pattern_, &QLineEdit::textChanged, this, [this] { updateExample(); });
  connect(pattern_, &QLineEdit::editingFinished, this, [this] {
    const std::string wanted = pattern_->text().toStdString();
    // An empty pattern is not stored; the last known one returns to the field.
    if (wanted.empty()) {
      pattern_->setText(QString::fromStdString(settings_.namePattern));
      return;
    }
    if (wanted != settings_.namePattern) change([wanted](Settings& s) { s.namePattern = wanted; });
  });
  // toggled, unlike a click, is also emitted when load() calls setChecked(); change() ignores
  // those calls because loading_ is set. The other check boxes tied to change() rely on the same
  // guard.
  connect(document_, &QCheckBox::toggled, this,
          [this](bool on) { change([on](Settings& s) { s.saveDocument = on; }); });

  auto* keysBox = new QGroupBox("Keys", this);
  auto* keysForm = new QFormLayout(keysBox);
  shortcut_ = new ShortcutField(
      [this](const Shortcut& pressed) {
        if (pressed == settings_.shortcut) return;
        change([pressed](Settings& s) { s.shortcut = pressed; });
        // change() returns nothing, so success is read from settings_: it holds the new shortcut
        // if the change was accepted and the old one after a refusal. The message has to come
        // after the call, because a successful change() clears the label.
        if (settings_.shortcut == pressed)
          say("captures now start with " + QString::fromStdString(shortcutText(pressed)), false);
      },
      [this](const QString& why) { say(why, true); }, keysBox);
  shortcut_->setObjectName("shortcut");
  keysForm->addRow("Capture shortcut:", shortcut_);
  printKey_ = new QCheckBox("Print Screen captures too", keysBox);
  printKey_->setObjectName("print-screen");
  keysForm->addRow(printKey_);
  layout->addWidget(keysBox);
  connect(printKey_, &QCheckBox::toggled, this,
          [this](bool on) { change([on](Settings& s) { s.watchPrintKey = on; }); });

  auto* otherBox = new QGroupBox("Tray and overlay", this);
  auto* otherRows = new QVBoxLayout(otherBox);
  autostart_ = new QCheckBox("Start in the tray at login", otherBox);
  autostart_->setObjectName("autostart");
  trayIcon_ = new QCheckBox("Show the tray icon", otherBox);
  trayIcon_->setObjectName("tray-icon");
  loupe_ = new QCheckBox("Show the loupe while choosing a region", otherBox);
  loupe_->setObjectName("loupe");
  for (QCheckBox* box : {autostart_, trayIcon_, loupe_}) otherRows->addWidget(box);
  layout->addWidget(otherBox);
  connect(autostart_, &QCheckBox::toggled, this, [this](bool on) {
    // This handler does not go through change(), so it needs its own guard; otherwise showing the
    // present state would write it as well.
    if (loading_) return;
    const auto path = autostartFile();
    try {
      // Thrown so that a missing folder takes the same way out as a failed write: message shown,
      // box put back.
      if (!path) throw CommandFailure("neither XDG_CONFIG_HOME nor HOME names a folder");
      setAutostart(*path, on);
    } catch (const CommandFailure& failure) {
      say(QString("could not change autostart: ") + failure.what(), true);
      // Without the blocker, putting the box back would emit toggled again and start a second
      // attempt in the other direction.
      const QSignalBlocker quiet(autostart_);
      autostart_->setChecked(!on);
    }
  });
  connect(trayIcon_, &QCheckBox::toggled, this,
          [this](bool on) { change([on](Settings& s) { s.trayIcon = on; }); });
  connect(loupe_, &QCheckBox::toggled, this,
          [this](bool on) { change([on](Settings& s) { s.loupe = on; }); });

  auto* readingBox = new QGroupBox("Text recognition (Copy text)", this);
  auto* readingRows = new QVBoxLayout(readingBox);
  languages_ = new QListWidget(readingBox);
  languages_->setObjectName("languages");
  languages_->setMaximumHeight(110);
  // The list is filled once, here, so a language installed later does not appear until the window
  // is built again.
  for (const std::string& code : TextReader::installedLanguages()) {
    // Orientation and script detection comes with the data but reads no text.
    if (code == "osd") continue;
    auto* item = new QListWidgetItem(QString::fromStdString(code), languages_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // An item has no tick box until a check state is set. This happens before itemChanged is
    // connected, so building the list stores nothing.
    item->setCheckState(Qt::Unchecked);
  }
  readingRows->addWidget(new QLabel("Languages to read (English when none is ticked):"));
  readingRows->addWidget(languages_);
  if (languages_->count() == 0) {
    readingRows->addWidget(new QLabel(
        QString::fromStdString("No language data is installed in " + TextReader::dataFolder() +
                               "; install tesseract-ocr-eng or another tesseract-ocr-* package.")));
  }
  layout->addWidget(readingBox);
  // The signal stands for one row, but the setting is a single string, so it is rebuilt from all
  // rows. The codes come out in list order, whatever order they were ticked in.
  connect(languages_, &QListWidget::itemChanged, this, [this] {
    QStringList codes;
    for (int i = 0; i < languages_->count(); ++i) {
      if (languages_->item(i)->checkState() == Qt::Checked) codes << languages_->item(i)->text();
    }
    const std::string wanted = joined(codes);
    change([wanted](Settings& s) { s.readingLanguages = wanted; });
  });

  message_ = new QLabel(this);
  message_->setObjectName("message");
  message_->setWordWrap(true);
  layout->addWidget(message_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setObjectName("close");
  // The Close button has the reject role, hence rejected and not accepted. The window is only
  // hidden, and present() can bring it back.
  connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
  layout->addWidget(buttons);
}

// Also serves a window that is already open: it is filled afresh from the file, dropping text not
// yet committed, and brought to the front. The message is cleared because it belonged to the
// earlier visit.
void SettingsWindow::present() {
  load(recallSettings());
  message_->clear();
  show();
  raise();
  activateWindow();
}

void SettingsWindow::load(const Settings& settings) {
  loading_ = true;
  // Set before any control is touched: the pattern field's textChanged runs updateExample(), which
  // falls back on settings_ when the field is empty.
  settings_ = settings;
  // Each AfterCapture value needs its radio button from the constructor; for an id without one,
  // button() returns null.
  after_->button(static_cast<int>(settings.afterCapture))->setChecked(true);
  folder_->setText(QString::fromStdString(settings.saveFolder));
  // An empty field shows in grey the folder that default settings lead to.
  folder_->setPlaceholderText(QString::fromStdString(recallSaveFolder(Settings{})));
  pattern_->setText(QString::fromStdString(settings.namePattern));
  document_->setChecked(settings.saveDocument);
  shortcut_->showShortcut(settings.shortcut);
  printKey_->setChecked(settings.watchPrintKey);
  autostart_->setChecked(autostartOn());
  trayIcon_->setChecked(settings.trayIcon);
  loupe_->setChecked(settings.loupe);
  // Splitting an empty string gives one empty entry, which matches no code, so nothing is ticked.
  const QStringList chosen = QString::fromStdString(settings.readingLanguages).split('+');
  {
    // change() would turn these signals away anyway, but the handler would first gather the ticked
    // codes again for every row that changes.
    const QSignalBlocker quiet(languages_);
    for (int i = 0; i < languages_->count(); ++i) {
      QListWidgetItem* item = languages_->item(i);
      item->setCheckState(chosen.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
  }
  // Needed although the pattern field has a handler: textChanged stays silent when the text is the
  // same, and the example would keep the time of the last visit.
  updateExample();
  loading_ = false;
}

// `edit` should touch just its own field. Say the loupe was switched off by hand in the file while
// the window was open: ticking the tray icon reads loupe off into `before`, alters trayIcon alone,
// and the two settings passed to apply_ differ in that one key.
void SettingsWindow::change(const std::function<void(Settings&)>& edit) {
  if (loading_) return;
  // The file may have been edited by hand since the window showed it: the change goes onto what
  // is there now.
  const Settings before = recallSettings();
  Settings after = before;
  edit(after);
  // The file already holds the wanted value, so there is nothing to apply, but the window still
  // takes over what it has just read.
  if (after == before) {
    settings_ = after;
    return;
  }
  if (const auto refusal = apply_(before, after)) {
    say(QString::fromStdString(*refusal), true);
    // Puts the refused control back to the value in `before`. load() sets loading_, so this does
    // not lead into change() again, and it leaves the message alone, so the reason stays readable.
    load(before);
    return;
  }
  // A complaint about an earlier attempt would be misleading after a change that worked.
  message_->clear();
  settings_ = after;
  updateExample();
}

// Uses the moment of the call and a counter of 1, so the example is a sample and not a promise of
// the next name. With the field empty, the stored pattern is used, which is also what the field
// returns to when left.
void SettingsWindow::updateExample() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  const std::string pattern = pattern_->text().toStdString();
  example_->setText(QString::fromStdString(
      shotName(pattern.empty() ? settings_.namePattern : pattern, local, 1) + ".png"));
}

// The text stays until the next message or until change() or present() clears it. The empty style
// sheet takes the red of an earlier error away.
void SettingsWindow::say(const QString& text, bool bad) {
  message_->setStyleSheet(bad ? "color: #c0392b;" : "");
  message_->setText(text);
}

void SettingsWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Laid out once the window manager has placed the window.
  QTimer::singleShot(300, this, [this] { tellWhere(); });
}

// Hands trace_ one JSON object in which object names lead to points in screen coordinates where a
// click would land. The names given in the constructor are its keys, so renaming a control changes
// the output.
void SettingsWindow::tellWhere() {
  Json where = Json::object();
  for (QWidget* child : findChildren<QWidget*>()) {
    // Unnamed widgets, such as the plain labels, have no key to go under. Qt names some inner
    // widgets itself, the list's viewport among them, and those are included.
    if (child->objectName().isEmpty() || !child->isVisible()) continue;
    // A check box or radio button takes clicks on its box and label only: its box, then.
    const bool boxed = qobject_cast<QCheckBox*>(child) || qobject_cast<QRadioButton*>(child);
    // For a check box 24 pixels high the point is (8, 12) from its top-left corner; other widgets
    // give their middle.
    const QPoint centre =
        child->mapToGlobal(boxed ? QPoint(8, child->height() / 2) : child->rect().center());
    where[child->objectName().toStdString()] = {centre.x(), centre.y()};
  }
  if (languages_->count() > 0) {
    // The first language's tick box.
    const QRect item = languages_->visualItemRect(languages_->item(0));
    const QPoint box =
        languages_->viewport()->mapToGlobal(QPoint(item.left() + 10, item.center().y()));
    where["language-" + languages_->item(0)->text().toStdString()] = {box.x(), box.y()};
  }
  trace_(where.dump());
}

}  // namespace nestrel
