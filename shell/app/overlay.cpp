// The overlay's picker and its windows. The picker works in page pixels over the whole picture;
// each window shows its part and hands on input at its part's origin, so that one selection spans
// the outputs and a drag may leave the window it began in.
#include "app/overlay.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/overlay_bar.h"
#include "app/overlay_window.h"
#include "app/settings_store.h"

namespace nestrel {

namespace {

constexpr double BAR_RADIUS = 9;
constexpr double BAR_SHADOW_ALPHA = 0.45;

// One pass of a box blur over the alpha of a premultiplied black picture, along rows or columns.
void boxBlur(QImage& image, int radius, bool rows) {
  const int w = image.width();
  const int h = image.height();
  const int lines = rows ? h : w;
  const int length = rows ? w : h;
  std::vector<int> in(static_cast<std::size_t>(length));
  for (int line = 0; line < lines; ++line) {
    const auto pixel = [&](int i) -> QRgb& {
      const int x = rows ? i : line;
      const int y = rows ? line : i;
      return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
    };
    for (int i = 0; i < length; ++i) in[static_cast<std::size_t>(i)] = qAlpha(pixel(i));
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) {
      if (i >= 0 && i < length) sum += in[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i < length; ++i) {
      pixel(i) = qRgba(0, 0, 0, sum / (2 * radius + 1));
      const int leaving = i - radius;
      const int coming = i + radius + 1;
      if (leaving >= 0) sum -= in[static_cast<std::size_t>(leaving)];
      if (coming < length) sum += in[static_cast<std::size_t>(coming)];
    }
  }
}

// The bar's shadow as the look has it, 45 % black blurred over 20 px: three box blurs come close
// to the Gaussian a browser draws. Made once per overlay at the windows' pixel ratio.
QImage barShadow(double width, double height, double ratio) {
  const double margin = BAR_SHADOW_BLUR;
  QImage image(QSize(static_cast<int>(std::ceil((width + 2 * margin) * ratio)),
                     static_cast<int>(std::ceil((height + 2 * margin) * ratio))),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    QPainterPath path;
    path.addRoundedRect(QRectF(margin, margin, width, height), BAR_RADIUS, BAR_RADIUS);
    painter.fillPath(path, QColor(0, 0, 0, static_cast<int>(std::lround(BAR_SHADOW_ALPHA * 255))));
  }
  // A blur of 20 px is a Gaussian of 10 px deviation; three boxes of 2r+1 with r = 10 match it.
  const int radius = static_cast<int>(std::lround(BAR_SHADOW_BLUR / 2 * ratio));
  for (int pass = 0; pass < 3; ++pass) {
    boxBlur(image, radius, true);
    boxBlur(image, radius, false);
  }
  image.setDevicePixelRatio(ratio);
  return image;
}

}  // namespace

Overlay::Overlay(std::shared_ptr<const RgbaImage> picture, std::vector<WindowFrame> windows,
                 std::function<void(const PickerCommand&)> send, QObject* parent)
    : QObject(parent), picture_(std::move(picture)), send_(std::move(send)) {
  if (!picture_) throw std::runtime_error("the overlay has no picture to show");
  frames_.reserve(windows.size());
  for (const WindowFrame& w : windows) {
    frames_.push_back({1.0 * w.x, 1.0 * w.y, 1.0 * w.width, 1.0 * w.height});
  }
  font_ = QApplication::font();
  font_.setPixelSize(13);
  // Where the desktop lists no windows (Wayland gives none) there is nothing to click.
  tip_ = frames_.empty() ? "Drag the part to keep" : "Click a window, or drag the part to keep";
  tip_ += QString::fromUtf8(" \u00b7 ? for keys");
  trace_ = qEnvironmentVariableIsSet("NESTREL_OVERLAY_TRACE");
  whole_ = QImage(picture_->pixels.data(), static_cast<int>(picture_->width),
                  static_cast<int>(picture_->height), static_cast<qsizetype>(picture_->rowBytes()),
                  QImage::Format_RGBX8888);
  loupe_.on = recallLoupeOn();
}

Overlay::~Overlay() {
  for (OverlayWindow* window : windows_) delete window;
}

void Overlay::start(double ratio) {
  if (!(ratio > 0)) ratio = 1;
  const double w = picture_->width;
  const double h = picture_->height;
  picker_ = startPicker(w, h, frames_, w / ratio, h / ratio);
  // The bar's size is its widgets'; the label's height its font's.
  const OverlayBar probe([] {}, [] {}, [] {}, [] {}, [](AfterCapture) {}, nullptr);
  const QFontMetricsF measure(font_);
  metrics_.barWidth = probe.width();
  picker_.barWidth = metrics_.barWidth;
  metrics_.barHeight = probe.height();
  metrics_.labelHeight =
      std::round(measure.ascent()) + std::round(measure.descent()) + 2 * LABEL_PADDING_Y;
  shadow_ = barShadow(metrics_.barWidth, metrics_.barHeight, ratio);
}

OverlayWindow* Overlay::addWindow(const QRect& part, double ratio) {
  auto* window = new OverlayWindow(*this, part, QPointF(part.x() / ratio, part.y() / ratio));
  windows_.push_back(window);
  return window;
}

OverlayLayout Overlay::currentLayout() const {
  const PickerView view = paintPicker(picker_);
  OverlayMetrics metrics = metrics_;
  if (view.size.shown) {
    const QFontMetricsF measure(font_);
    metrics.labelWidth =
        measure.horizontalAdvance(QString::fromStdString(view.sizeText)) + 2 * LABEL_PADDING_X;
  }
  return layOut(view, metrics);
}

void Overlay::showOver(const DesktopBounds& bounds) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double ratio = screen ? screen->devicePixelRatio() : 1.0;
  start(ratio);
  addWindow(QRect(0, 0, static_cast<int>(picture_->width), static_cast<int>(picture_->height)),
            ratio);
  changed();
  windows_.front()->showOver(bounds);
}

void Overlay::showPerOutput(const std::vector<std::pair<QScreen*, QRect>>& parts) {
  if (parts.empty()) throw std::runtime_error("there is no output to show the overlay window on");
  // Picture pixels per logical pixel of the first output. That is its device pixel ratio unless
  // outputs of different scales were photographed at one scale, the highest, as the portal does.
  const QScreen* first = parts.front().first;
  const int logical = first ? first->geometry().width() : 0;
  const double ratio = logical > 0 ? static_cast<double>(parts.front().second.width()) / logical
                       : first     ? first->devicePixelRatio()
                                   : 1.0;
  start(ratio);
  for (const auto& [screen, part] : parts) addWindow(part, ratio);
  changed();
  // The first window last, so that it keeps the keyboard.
  for (std::size_t i = parts.size(); i-- > 0;) {
    windows_[i]->showFullScreenOn(parts[i].first, i == 0);
  }
}

void Overlay::changed() {
  const OverlayLayout now = currentLayout();
  std::vector<PickRect> areas = changedAreas(layout_, now);
  const LoupeView loupe = viewLoupe(loupe_, picker_, *picture_);
  for (const PickRect& area : loupeAreas(loupeView_, loupe)) areas.push_back(area);
  loupeView_ = loupe;
  const bool veilChanged = layout_.veil != now.veil;
  layout_ = now;
  for (OverlayWindow* window : windows_) window->changed(areas, veilChanged);
}

void Overlay::sendCommand(const PickerCommand& command) {
  if (command.kind == PickerCommand::Kind::None) return;
  // Later, not from inside the window's event handler: what it runs may end this overlay.
  QMetaObject::invokeMethod(
      this, [send = send_, command] { send(command); }, Qt::QueuedConnection);
}

void Overlay::pressed(PickPoint at) {
  press(picker_, hitTest(layout_, at));
  changed();
}

void Overlay::moved(PickPoint at) {
  const bool aimed = followPointer(at);
  if (move(picker_, at) || aimed) changed();
}

void Overlay::released() {
  if (release(picker_)) changed();
}

void Overlay::doubleClicked(PickPoint at) {
  sendCommand(doubleClick(picker_, at));
}

void Overlay::key(std::string_view name) {
  sendCommand(pickerKey(picker_, name));
}

void Overlay::menu() {
  sendCommand(contextMenu(picker_));
}

void Overlay::take() {
  sendCommand(takeIt(picker_));
}

void Overlay::takeAs(AfterCapture after) {
  PickerCommand command = takeIt(picker_);
  if (command.kind == PickerCommand::Kind::Chosen) command.after = after;
  sendCommand(command);
}

void Overlay::drop() {
  sendCommand(dropIt(picker_));
}

void Overlay::pin() {
  sendCommand(pinIt(picker_));
}

void Overlay::read() {
  sendCommand(readIt(picker_));
}

}  // namespace nestrel
