// The settings window: what a capture ends in, where shots are saved and under which names, the
// keys, the tray, the loupe and the reading languages, each applied the moment it changes.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "core/settings.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace nestrel {

class ShortcutField;

class SettingsWindow : public QWidget {
  Q_OBJECT

 public:
  // `apply` makes a change take effect and remembers it; it answers why not when it cannot (a
  // shortcut another program holds), and the window then shows the setting as it was.
  // `trace` gets test hooks: where each control is on the screen.
  SettingsWindow(
      std::function<std::optional<std::string>(const Settings& before, const Settings& after)>
          apply,
      std::function<void(const std::string&)> trace);

  // Shows the window with the settings of the moment, brought to the front.
  void present();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void load(const Settings& settings);
  void change(const std::function<void(Settings&)>& edit);
  void updateExample();
  void say(const QString& text, bool bad);
  void tellWhere();

  std::function<std::optional<std::string>(const Settings&, const Settings&)> apply_;
  std::function<void(const std::string&)> trace_;
  Settings settings_;
  bool loading_ = false;
  QButtonGroup* after_ = nullptr;
  QLineEdit* folder_ = nullptr;
  QLineEdit* pattern_ = nullptr;
  QLabel* example_ = nullptr;
  QCheckBox* document_ = nullptr;
  ShortcutField* shortcut_ = nullptr;
  QCheckBox* printKey_ = nullptr;
  QCheckBox* autostart_ = nullptr;
  QCheckBox* trayIcon_ = nullptr;
  QCheckBox* loupe_ = nullptr;
  QListWidget* languages_ = nullptr;
  QLabel* message_ = nullptr;
};

}  // namespace nestrel
