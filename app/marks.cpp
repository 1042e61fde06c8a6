// The window's check boxes and radio buttons, painted as flat marks.
#include "detail/marks.h"

#include "theme/theme.h"
#include "ui/ui.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <utility>

namespace detail {

namespace {

// The square or ring beside the caption: 12 px inside a 1 px edge.
constexpr int MARK = 14;
// A ticked box's edge, wide enough to leave an 8 px square of ink inside.
constexpr int TICKED_EDGE = 3;
// How much lighter than GROUND a disabled caption's etching is, where the style etches one.
constexpr int ETCH_LIGHTER = 115;

int gap(const QAbstractButton* b) {
  const bool radio = qobject_cast<const QRadioButton*>(b) != nullptr;
  return b->style()->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr,
                                 b);
}

// Where the mark sits: at the start of the line, centred on the caption's height.
QRect mark_of(const QAbstractButton* b) {
  const QRect r = b->rect();
  return QStyle::visualRect(b->layoutDirection(), r, QRect(r.x(), r.y() + (r.height() - MARK) / 2, MARK, MARK));
}

// Where the caption sits: after the mark and the gap, the whole height.
QRect caption_of(const QAbstractButton* b) {
  const QRect r = b->rect();
  const int start = MARK + gap(b);
  return QStyle::visualRect(b->layoutDirection(), r, QRect(r.x() + start, r.y(), r.width() - start, r.height()));
}

// Paints the button's caption in `ink` beside its mark, left aligned and centred upright, as
// the style paints a caption (etched while disabled where the style etches).
void paint_caption(QPainter& painter, const QAbstractButton* b, const QColor& ink) {
  QPalette palette = b->palette();
  palette.setBrush(QPalette::WindowText, ink);
  palette.setBrush(QPalette::Light, ui::qcolor(theme::GROUND).lighter(ETCH_LIGHTER));
  int flags = QStyle::visualAlignment(b->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextShowMnemonic;
  if (b->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, b) == 0) flags |= Qt::TextHideMnemonic;
  b->style()->drawItemText(&painter, caption_of(b), flags, palette, b->isEnabled(), b->text(), QPalette::WindowText);
}

// The inside of a ring with a 1 px edge in `box`: the circle through the middle of the edge,
// traced from its top clockwise, a quarter at a time, as Qt's style-sheet engine traces a
// rounded box.
QPainterPath inside_of(const QRectF& box) {
  const QRectF circle = box.adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.moveTo(circle.center().x(), circle.top());
  for (const int start : {90, 0, 270, 180}) path.arcTo(circle, start, -90);
  path.closeSubpath();
  return path;
}

}  // namespace

template <class Button>
QSize FlatMark<Button>::sizeHint() const {
  // Measured again after a change of caption or font, as Qt would.
  if (!_hint.isValid() || _hint_text != this->text() || _hint_font != this->font()) {
    _hint_text = this->text();
    _hint_font = this->font();
    const QSize text =
        this->style()->itemTextRect(this->fontMetrics(), QRect(), Qt::TextShowMnemonic, false, _hint_text).size();
    _hint = QSize(text.width() + MARK + gap(this), std::max(text.height(), MARK));
  }
  return _hint;
}

template <class Button>
QSize FlatMark<Button>::minimumSizeHint() const {
  return sizeHint();
}

template class FlatMark<QCheckBox>;
template class FlatMark<QRadioButton>;

FlatCheck::FlatCheck(const QString& text, QWidget* parent) : FlatMark(text, parent) {}

bool FlatCheck::hitButton(const QPoint& pos) const {
  // The square and the caption's own box with a little room around it, as Qt's styles have it.
  const QRect square = mark_of(this);
  if (text().isEmpty()) return square.contains(pos);
  const QRect text = style()->itemTextRect(fontMetrics(), caption_of(this),
                                           Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                                           isEnabled(), this->text());
  const QRect room = QStyle::visualRect(layoutDirection(), rect(), text.adjusted(-3, -2, 3, 2).intersected(rect()));
  return (room | square).contains(pos);
}

void FlatCheck::paintEvent(QPaintEvent*) {
  // The state as the style would be told it: hovered only over what a click reaches.
  QStyleOptionButton option;
  initStyleOption(&option);
  const QStyle::State state = option.state;
  const bool focused = state & QStyle::State_HasFocus;
  const bool ticked = state & QStyle::State_On;
  QPainter painter(this);
  painter.fillRect(rect(), ui::qcolor(theme::GROUND));
  const QRect square = mark_of(this);
  painter.fillRect(square, ui::qcolor(ticked ? theme::INK : theme::CARD_2));
  ui::paint_border(painter, QRectF(square), ticked ? TICKED_EDGE : 1,
                   ui::qcolor(focused  ? theme::CYAN
                              : ticked ? theme::CARD_2
                                       : theme::LINE));
  paint_caption(painter, this, ui::qcolor(focused || (state & QStyle::State_MouseOver) ? theme::INK : theme::INK_2));
}

FlatRadio::FlatRadio(QWidget* parent) : FlatMark(parent) {}

bool FlatRadio::hitButton(const QPoint& pos) const {
  return rect().contains(pos);
}

void FlatRadio::paintEvent(QPaintEvent*) {
  QStyleOptionButton option;
  initStyleOption(&option);
  const QStyle::State state = option.state;
  QPainter painter(this);
  painter.fillRect(rect(), ui::qcolor(theme::GROUND));
  const QRectF ring(mark_of(this));
  painter.setRenderHint(QPainter::Antialiasing);
  // Chosen: an INK dot about half as wide as the inside, its rim softened.
  QRadialGradient dot(0.5, 0.5, 0.5, 0.5, 0.5);
  dot.setCoordinateMode(QGradient::ObjectBoundingMode);
  const QColor ink = ui::qcolor(theme::INK);
  const QColor inside = ui::qcolor(theme::CARD_2);
  dot.setStops({{0.0, ink}, {0.45, ink}, {0.5, inside}, {1.0, inside}});
  painter.fillPath(inside_of(ring), (state & QStyle::State_On) ? QBrush(dot) : QBrush(inside));
  // The edge as eight eighths of a circle, each with square ends, as the engine strokes them.
  painter.setPen(QPen(ui::qcolor(theme::EDGE), 1, Qt::SolidLine, Qt::SquareCap));
  painter.setBrush(Qt::NoBrush);
  const QRectF circle = ring.adjusted(0.5, 0.5, -0.5, -0.5);  // through the middle of the edge
  for (const auto& [start, span] :
       {std::pair{-90, -45}, {-90, 45}, {45, -45}, {315, 45}, {135, 45}, {180, 45}, {135, -45}, {45, 45}})
    painter.drawArc(circle, start * 16, span * 16);
  painter.setRenderHint(QPainter::Antialiasing, false);
  paint_caption(painter, this, ui::qcolor((state & QStyle::State_MouseOver) ? theme::INK : theme::INK_2));
}

}  // namespace detail
