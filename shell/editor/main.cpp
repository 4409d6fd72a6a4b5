// nestrel's editor program: the editor page in its window, started by nestrel when a person needs
// it and ended when nobody does.
#include <fcntl.h>

#include <QApplication>
#include <cstdlib>
#include <exception>
#include <string>

#include "common/diagnostics.h"
#include "common/icon.h"
#include "core/identity.h"
#include "editor/editor_host.h"
#include "editor/graphics.h"
#include "editor/page_scheme.h"

namespace {

// The channel's descriptor, handed down by nestrel; -1 when this program was started otherwise.
int channelDescriptor() {
  const char* text = std::getenv("NESTREL_CHANNEL_FD");
  if (!text || !*text) return -1;
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  if (*end != '\0' || number < 3 || number > 65535) return -1;
  const int descriptor = static_cast<int>(number);
  if (::fcntl(descriptor, F_GETFD) < 0) return -1;
  // The web engine's helper processes are no party to the channel.
  ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
  ::unsetenv("NESTREL_CHANNEL_FD");
  return descriptor;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace nestrel;
  prefixStandardError();
  const int channel = channelDescriptor();
  if (channel < 0) {
    say("nestrel-editor runs inside nestrel: start nestrel instead");
    return 2;
  }
  registerPageScheme();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(PRODUCT_NAME);
  QApplication::setApplicationVersion(VERSION);
  QApplication::setDesktopFileName(QStringLiteral("nestrel"));
  QApplication::setWindowIcon(applicationIcon());
  chooseRenderer();
  // Closing the window hides it; nestrel says when this program ends.
  QApplication::setQuitOnLastWindowClosed(false);
  try {
    EditorHost host(channel);
    host.start();
    return app.exec();
  } catch (const std::exception& failure) {
    say(std::string("the editor could not start: ") + failure.what());
    return 1;
  }
}
