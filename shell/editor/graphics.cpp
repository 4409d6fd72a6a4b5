// Telling emulated OpenGL from graphics hardware by the renderer's own name.
#include "editor/graphics.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QString>

namespace nestrel {

namespace {

// The renderer string of a context made for the question; empty when OpenGL is not there at all.
QString openGlRenderer() {
  QOpenGLContext context;
  if (!context.create()) return {};
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return {};
  const auto* name = context.functions()->glGetString(GL_RENDERER);
  QString renderer = name ? QString::fromLatin1(reinterpret_cast<const char*>(name)) : QString();
  context.doneCurrent();
  return renderer;
}

}  // namespace

void chooseRenderer() {
  if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) return;
  const QString renderer = openGlRenderer().toLower();
  const bool emulated = renderer.isEmpty() || renderer.contains("llvmpipe") ||
                        renderer.contains("softpipe") || renderer.contains("swrast") ||
                        renderer.contains("software");
  if (emulated) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

}  // namespace nestrel
