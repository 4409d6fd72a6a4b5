// nestrel, the resident program: one instance per user; the editor runs as a program of its own.
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/shell.h"
#include "app/single_instance.h"
#include "app/text_reader.h"
#include "app/tray.h"
#include "common/diagnostics.h"
#include "common/icon.h"
#include "core/autostart.h"
#include "core/capture_options.h"
#include "core/failure.h"
#include "core/identity.h"

namespace {

std::string workingDirectory() {
  std::string folder(4096, '\0');
  if (::getcwd(folder.data(), folder.size()) == nullptr) return {};
  folder.resize(folder.find('\0'));
  return folder;
}

int couldNotStart(const std::string& why) {
  nestrel::say("the shell could not start: " + why);
  return 1;
}

// "nestrel --autostart=on|off": a setting, not a launch, so it never reaches a running instance.
int switchAutostart(bool on) {
  const auto path = nestrel::autostartPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (!path) {
    nestrel::say("could not change autostart: neither XDG_CONFIG_HOME nor HOME names a folder");
    return 1;
  }
  try {
    nestrel::setAutostart(*path, on);
  } catch (const nestrel::CommandFailure& failure) {
    nestrel::say("could not change autostart: " + std::string(failure.what()));
    return 1;
  }
  std::printf(on ? "nestrel starts in the tray at login (%s)\n"
                 : "nestrel no longer starts at login (%s removed)\n",
              path->c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A reading of Copy text, in a process of its own that ends with it.
  if (argc == 2 && std::string(argv[1]) == nestrel::READ_TEXT_SWITCH) {
    return nestrel::readTextProcess();
  }
  using namespace nestrel;
  const std::vector<std::string> args(argv, argv + argc);
  // Pictures of a capture (a 4K desktop is 33 MB) are mapped for themselves and unmapped when
  // freed: the allocator's own growing threshold would otherwise keep them in a thread's heap, and
  // nestrel at rest would hold the last capture's size for good.
  ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
  // A save past a file-size limit must fail with its text, not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  prefixStandardError();

  try {
    if (const auto autostart = autostartRequest(argc, argv)) return switchAutostart(*autostart);
    // A wrong capture option is told here, before anything is handed to a running nestrel.
    captureOptions(args);
  } catch (const std::invalid_argument& wrong) {
    say(wrong.what());
    return 2;
  }

  try {
    if (!SingleInstance::claim(Handover{args, workingDirectory()})) return 0;
  } catch (const std::exception& failure) {
    return couldNotStart(failure.what());
  }

  // The editor's web engine refuses to run its sandbox as root and then ends without a word of
  // ours; the editor inherits the setting.
  const bool noSandbox = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
                         std::find(args.begin(), args.end(), "--no-sandbox") != args.end();
  if (noSandbox) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (::geteuid() == 0 && !noSandbox) {
    return couldNotStart(
        "the web engine's sandbox cannot run as root; set QTWEBENGINE_DISABLE_SANDBOX=1 or "
        "pass --no-sandbox to run without it");
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(PRODUCT_NAME);
  QApplication::setApplicationVersion(VERSION);
  // The menu entry installed with the package, so a desktop matches our windows to its icon.
  QApplication::setDesktopFileName(QStringLiteral("nestrel"));
  QApplication::setWindowIcon(applicationIcon());
  // The overlay's windows come and go; only Quit, or closing the editor outside tray mode, ends
  // nestrel.
  QApplication::setQuitOnLastWindowClosed(false);

  try {
    Shell shell(args);
    SingleInstance instance([&shell](const Handover& handover) { shell.onSecondLaunch(handover); });
    shell.start();
    return app.exec();
  } catch (const std::exception& failure) {
    return couldNotStart(failure.what());
  }
}
