// The editors' lists: they paint their own flat look instead of carrying a style sheet.
#include "detail/look.h"

#include "theme/theme.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace detail {

namespace {

// An item's padding left and right, and above and below its text.
constexpr int PAD_X = 4;
constexpr int PAD_Y = 3;

// Items as the style draws them, 3 px taller above and below; the selected one BLUE with white
// text and check box, inside 4 px more on each side, and without the current item's focus frame.
class PaddedItems : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * PAD_X, 2 * PAD_Y);
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem item(option);
    // The list's colours, which its check boxes are drawn in too (their edge in Window); not the
    // list's own palette, which would reach its scroll bar.
    QPalette& p = item.palette;
    for (const auto role : {QPalette::Base, QPalette::Window}) p.setColor(role, ui::qcolor(theme::CARD_2));
    p.setColor(QPalette::Text, ui::qcolor(theme::INK_2));
    if (item.state & QStyle::State_Selected) {
      const QColor blue = ui::qcolor(theme::BLUE);
      painter->fillRect(item.rect, blue);
      for (const auto role : {QPalette::Highlight, QPalette::Window}) p.setColor(role, blue);
      for (const auto role : {QPalette::HighlightedText, QPalette::Text}) p.setColor(role, ui::qcolor(theme::WHITE));
      // Only a selected item's text and check box keep to the padding, and only it has no
      // focus frame.
      item.rect.adjust(PAD_X, PAD_Y, -PAD_X, -PAD_Y);
      item.state &= ~QStyle::State_HasFocus;
    }
    QStyledItemDelegate::paint(painter, item, index);
  }
};

// A list on the entries' ground inside a 1 px EDGE border that is CYAN while it has the keyboard.
class EditorList : public QListWidget {
 public:
  explicit EditorList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new PaddedItems(this));
    // The ground is painted with the border, whose smoothed inner edge the items' area would
    // cover at a fractional scale.
    viewport()->setAutoFillBackground(false);
    // The scroll bar in the application's colours, not its parents', as Qt's style-sheet engine
    // gives every widget under a sheet.
    QPalette bar = QApplication::palette(verticalScrollBar());
    bar.setResolveMask(~QPalette::ResolveMask(0));
    verticalScrollBar()->setPalette(bar);
  }

 protected:
  bool event(QEvent* event) override {
    // The list's own paint event draws only the frame, which is this border.
    if (event->type() != QEvent::Paint) return QListWidget::event(event);
    QPainter painter(this);
    painter.fillRect(rect(), ui::qcolor(theme::CARD_2));
    ui::paint_border(painter, QRectF(rect()), 1, ui::qcolor(hasFocus() ? theme::CYAN : theme::EDGE));
    return true;
  }
};

}  // namespace

QListWidget* editor_list(QWidget* parent, const char* name, const QString& accessible, int rows) {
  auto* list = new EditorList(parent);
  list->setObjectName(QLatin1String(name));
  list->setAccessibleName(accessible);
  ui::keep_text_font(list, theme::FONT_SUB);
  list->setWordWrap(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setFixedHeight(std::max(QFontMetrics(list->font()).lineSpacing() * rows + 2 * rows * PAD_Y + 2,
                                list->minimumSizeHint().height()));
  return list;
}

}  // namespace detail
