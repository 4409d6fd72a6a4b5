// The bar's buttons are real buttons, for the accessibility tree and the tooltip; they never take
// the focus, so that Enter and Escape always reach the overlay's window.
#include "app/overlay_bar.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <cmath>

namespace nestrel {

namespace {

constexpr int BUTTON_HEIGHT = 30;
constexpr int BORDER = 1;
constexpr int PADDING = 5;
constexpr int GAP = 6;
constexpr double RADIUS = 9;

const char* const STYLE = R"(
QPushButton {
  color: #e6e9ee; background: #222831; border: 1px solid #2c333c; border-radius: 6px;
  padding: 0px 12px; font-size: 13px;
}
QPushButton#take { background: #0091ff; border-color: transparent; font-weight: 600; }
QPushButton#drop { padding: 0px; color: #8b949e; }
)";

// The × as two strokes of width 2 with round ends, in a 24 by 24 box shown 15 px wide.
class DropButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr double BOX = 15;
    constexpr double UNIT = BOX / 24;
    const double left = (width() - BOX) / 2;
    const double top = (height() - BOX) / 2;
    QPen pen(QColor(0x8b, 0x94, 0x9e), 2 * UNIT, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const auto at = [&](double x, double y) { return QPointF(left + x * UNIT, top + y * UNIT); };
    painter.drawLine(at(6, 6), at(18, 18));
    painter.drawLine(at(18, 6), at(6, 18));
  }
};

}  // namespace

OverlayBar::OverlayBar(std::function<void()> drop, std::function<void()> take,
                       std::function<void()> pin, std::function<void()> read, QWidget* parent)
    : QWidget(parent) {
  setObjectName("bar");
  setAccessibleName("Capture");
  setCursor(Qt::ArrowCursor);
  setStyleSheet(STYLE);
  auto* dropButton = new DropButton(this);
  dropButton->setObjectName("drop");
  dropButton->setAccessibleName("Cancel");
  dropButton->setToolTip("Cancel");
  auto* pinButton = new QPushButton("Pin", this);
  pinButton->setObjectName("pin");
  pinButton->setAccessibleName("Pin");
  pinButton->setToolTip("Pin (P): keep the region on screen");
  auto* readButton = new QPushButton("Copy text", this);
  readButton->setObjectName("read");
  readButton->setAccessibleName("Copy text");
  readButton->setToolTip("Copy text (T): the region's text to the clipboard");
  auto* takeButton = new QPushButton("Capture", this);
  takeButton->setObjectName("take");
  takeButton->setAccessibleName("Capture");
  takeButton->setToolTip("Capture (Enter)");
  // The width the text needs: styles add minimum widths of their own to buttons.
  QFont plain = font();
  plain.setPixelSize(13);
  QFont bold = plain;
  bold.setWeight(QFont::DemiBold);
  const auto fit = [](QPushButton* button, const QFont& face) {
    const int text =
        static_cast<int>(std::lround(QFontMetricsF(face).horizontalAdvance(button->text())));
    button->setFixedSize(text + 2 * 12 + 2 * BORDER, BUTTON_HEIGHT);
  };
  fit(pinButton, plain);
  fit(readButton, plain);
  fit(takeButton, bold);
  dropButton->setFixedSize(BUTTON_HEIGHT, BUTTON_HEIGHT);
  for (QPushButton* button :
       {static_cast<QPushButton*>(dropButton), pinButton, readButton, takeButton}) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
  }
  connect(dropButton, &QPushButton::clicked, this, [drop = std::move(drop)] { drop(); });
  connect(pinButton, &QPushButton::clicked, this, [pin = std::move(pin)] { pin(); });
  connect(readButton, &QPushButton::clicked, this, [read = std::move(read)] { read(); });
  connect(takeButton, &QPushButton::clicked, this, [take = std::move(take)] { take(); });
  // Capture stays last, at the selection's right edge, where it always was.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(BORDER + PADDING, BORDER + PADDING, BORDER + PADDING, BORDER + PADDING);
  row->setSpacing(GAP);
  row->addWidget(dropButton);
  row->addWidget(pinButton);
  row->addWidget(readButton);
  row->addWidget(takeButton);
  setFixedSize(row->sizeHint());
}

void OverlayBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath outer;
  outer.addRoundedRect(QRectF(rect()), RADIUS, RADIUS);
  QPainterPath inner;
  inner.addRoundedRect(QRectF(rect()).adjusted(BORDER, BORDER, -BORDER, -BORDER), RADIUS - BORDER,
                       RADIUS - BORDER);
  painter.fillPath(outer, QColor(0x2c, 0x33, 0x3c));
  painter.fillPath(inner, QColor(0x17, 0x1b, 0x20));
}

}  // namespace nestrel
