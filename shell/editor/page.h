// A web page of the shell's: the bridge object on its channel, navigation kept on our origin,
// and its console on standard error when a test asks for it.
#pragma once

#include <QWebEnginePage>

#include "editor/bridge.h"

namespace nestrel {

class ShellPage : public QWebEnginePage {
  Q_OBJECT

 public:
  ShellPage(QWebEngineProfile* profile, Bridge::Dispatch dispatch, QObject* parent);
  Bridge* bridge() const { return bridge_; }

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override;
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

 private:
  Bridge* bridge_;
  bool consoleToStderr_;
};

// The profile every page shares: nothing kept on disk, the embedded pages on our scheme, and
// the bridge script in each page before the page's own code.
QWebEngineProfile* makeProfile(QObject* parent);

}  // namespace nestrel
