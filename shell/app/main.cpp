// nestrel's desktop shell: one instance per user, hosting the editor page.
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <csignal>
#include <exception>
#include <string>
#include <vector>

#include "app/diagnostics.h"
#include "app/page_scheme.h"
#include "app/shell.h"
#include "app/single_instance.h"
#include "app/tray.h"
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

}  // namespace

int main(int argc, char** argv) {
  using namespace nestrel;
  const std::vector<std::string> args(argv, argv + argc);
  // A save past a file-size limit must fail with its text, not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  prefixStandardError();

  try {
    if (!SingleInstance::claim(Handover{args, workingDirectory()})) return 0;
  } catch (const std::exception& failure) {
    return couldNotStart(failure.what());
  }

  // The web engine refuses to run its sandbox as root and then ends without a word of ours.
  const bool noSandbox = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
                         std::find(args.begin(), args.end(), "--no-sandbox") != args.end();
  if (noSandbox) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (::geteuid() == 0 && !noSandbox) {
    return couldNotStart(
        "the web engine's sandbox cannot run as root; set QTWEBENGINE_DISABLE_SANDBOX=1 or "
        "pass --no-sandbox to run without it");
  }

  registerPageScheme();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(PRODUCT_NAME);
  QApplication::setApplicationVersion(VERSION);
  QApplication::setDesktopFileName(IDENTIFIER);
  QApplication::setWindowIcon(applicationIcon());
  // Tray mode keeps running with no window shown; without it the last window's close ends us.
  QApplication::setQuitOnLastWindowClosed(true);

  try {
    Shell shell(args);
    SingleInstance instance([&shell](const Handover& handover) { shell.onSecondLaunch(handover); });
    shell.start();
    return app.exec();
  } catch (const std::exception& failure) {
    return couldNotStart(failure.what());
  }
}
