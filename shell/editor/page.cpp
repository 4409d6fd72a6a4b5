// Pages, their channel and the profile.
#include "editor/page.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <stdexcept>

#include "common/diagnostics.h"
#include "editor/page_scheme.h"

namespace nestrel {

namespace {

QByteArray resource(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("missing resource " + name.toStdString());
  return file.readAll();
}

const char* levelName(QWebEnginePage::JavaScriptConsoleMessageLevel level) {
  switch (level) {
    case QWebEnginePage::InfoMessageLevel:
      return "info";
    case QWebEnginePage::WarningMessageLevel:
      return "warning";
    case QWebEnginePage::ErrorMessageLevel:
      return "error";
  }
  return "message";
}

}  // namespace

ShellPage::ShellPage(QWebEngineProfile* profile, Bridge::Dispatch dispatch, QObject* parent)
    : QWebEnginePage(profile, parent),
      bridge_(new Bridge(std::move(dispatch), this)),
      consoleToStderr_(qEnvironmentVariableIsSet("NESTREL_PAGE_CONSOLE")) {
  auto* channel = new QWebChannel(this);
  channel->registerObject(QStringLiteral("shell"), bridge_);
  setWebChannel(channel);
  connect(this, &QWebEnginePage::loadStarted, bridge_, &Bridge::restart);
}

void ShellPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                         const QString& message, int line, const QString& source) {
  // Only for tests: the product's standard error carries what the user cannot act on, and the
  // page's own messages are the page's business.
  if (!consoleToStderr_) return;
  say(std::string("console ") + levelName(level) + ": " + message.toStdString() + " (" +
      source.toStdString() + ":" + std::to_string(line) + ")");
}

bool ShellPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  // A page that leaves our origin would leave the bridge and the policy behind with it.
  return !isMainFrame || url.scheme() == PAGE_SCHEME;
}

QWebEngineProfile* makeProfile(QObject* parent) {
  auto* profile = new QWebEngineProfile(parent);  // off the record: no cache or storage on disk
  profile->installUrlSchemeHandler(PAGE_SCHEME, new PageSchemeHandler(profile));

  QWebEngineScript bridge;
  bridge.setName(QStringLiteral("nestrel-shell"));
  bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
  bridge.setWorldId(QWebEngineScript::MainWorld);
  bridge.setRunsOnSubFrames(false);
  // Wrapped in a function so that QWebChannel stays out of the page's global names.
  bridge.setSourceCode(QString::fromUtf8("(function () {\n" +
                                         resource(":/qtwebchannel/qwebchannel.js") + "\n" +
                                         resource(":/shell/page_bridge.js") + "\n})();\n"));
  profile->scripts()->insert(bridge);
  return profile;
}

}  // namespace nestrel
