// The bar's buttons are real buttons, for the accessibility tree and the tooltip; they never take
// the focus, so that Enter and Escape always reach the overlay's window.
#include "app/overlay_bar.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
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
QPushButton#more { padding: 0px; }
QMenu {
  color: #e6e9ee; background: #171b20; border: 1px solid #2c333c; border-radius: 6px;
  padding: 4px; font-size: 13px;
}
QMenu::item { padding: 6px 14px; border-radius: 4px; }
QMenu::item:selected { background: #0091ff; }
)";

// The menu's items: every way a region can end, so that the one the settings do not give Enter
// is a click away.
struct TakeItem {
  AfterCapture after;
  const char* id;
  const char* label;
};
constexpr TakeItem TAKE_ITEMS[] = {
    {AfterCapture::Edit, "take-edit", "Open in the editor"},
    {AfterCapture::Copy, "take-copy", "Copy to the clipboard only"},
    {AfterCapture::Save, "take-save", "Copy and save to the folder"},
};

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
                       std::function<void()> pin, std::function<void()> read,
                       std::function<void(AfterCapture)> takeAs, QWidget* parent)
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
  auto* moreButton = new QPushButton(QString::fromUtf8("\u25be"), this);
  moreButton->setObjectName("more");
  moreButton->setAccessibleName("More ways to capture");
  moreButton->setToolTip("Open in the editor, copy only, or copy and save");
  auto* menu = new QMenu(moreButton);
  menu->setObjectName("take-menu");
  for (const TakeItem& item : TAKE_ITEMS) {
    QAction* action = menu->addAction(QString::fromUtf8(item.label));
    action->setObjectName(item.id);
    connect(action, &QAction::triggered, this, [takeAs, after = item.after] { takeAs(after); });
  }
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
  moreButton->setFixedSize(BUTTON_HEIGHT - 6, BUTTON_HEIGHT);
  for (QPushButton* button :
       {static_cast<QPushButton*>(dropButton), pinButton, readButton, moreButton, takeButton}) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
  }
  connect(dropButton, &QPushButton::clicked, this, [drop = std::move(drop)] { drop(); });
  connect(pinButton, &QPushButton::clicked, this, [pin = std::move(pin)] { pin(); });
  connect(readButton, &QPushButton::clicked, this, [read = std::move(read)] { read(); });
  connect(takeButton, &QPushButton::clicked, this, [take = std::move(take)] { take(); });
  // Opened below the button by hand: a menu set on the button would take the focus from the
  // overlay's window for good when it closes.
  connect(moreButton, &QPushButton::clicked, this, [moreButton, menu] {
    menu->popup(moreButton->mapToGlobal(QPoint(0, moreButton->height())));
  });
  // Capture stays last, at the selection's right edge, where it always was.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(BORDER + PADDING, BORDER + PADDING, BORDER + PADDING, BORDER + PADDING);
  row->setSpacing(GAP);
  row->addWidget(dropButton);
  row->addWidget(pinButton);
  row->addWidget(readButton);
  row->addWidget(moreButton);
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
