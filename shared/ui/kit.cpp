// The widget kit: styled factories and the save dialog.
#include "ui/detail/kit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace ui {

namespace {

// The only colour the kit writes out: a danger button's background.
constexpr theme::ThemeColour DARK_RED = "#7A2020";

QString _hex(theme::ThemeColour c) {
  return detail::qstring(c);
}

// A one-line entry whose preferred width is a number of average characters of its font. It paints
// its own flat look (CARD_2, an EDGE border that takes the highlight colour while focused, `pad_y`
// more room above and below the text) instead of carrying a style sheet: a style sheet per entry
// is parsed and matched for each one, a large part of the window's start-up. A masked entry keeps
// a sheet, the one way to choose its mask character, and so does one made inside a widget that
// carries a style sheet, whose engine would paint over the background. When the keyboard leaves
// it shows the start of its text, where a name or a number begins, not where typing ended.
class SizedEntry : public QLineEdit {
 public:
  SizedEntry(QWidget* parent, int chars, int pad_y, bool sheet) : QLineEdit(parent), _chars(chars), _painted(!sheet) {
    if (!_painted) return;
    setFrame(false);
    setTextMargins(BORDER, BORDER + pad_y, BORDER, BORDER + pad_y);
    QPalette p = palette();
    p.setColor(QPalette::Base, qcolor(theme::CARD_2));
    p.setColor(QPalette::Text, qcolor(theme::INK));
    setPalette(p);
  }
  QSize sizeHint() const override {
    const QSize base = _painted ? _framed(QLineEdit::sizeHint()) : QLineEdit::sizeHint();  // for 17 'x'
    const QFontMetrics fm(font());
    return {base.width() - 17 * fm.horizontalAdvance(QLatin1Char('x')) + _chars * fm.averageCharWidth(), base.height()};
  }
  QSize minimumSizeHint() const override {
    return _painted ? _framed(QLineEdit::minimumSizeHint()) : QLineEdit::minimumSizeHint();
  }

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    // A menu or another window taking the keyboard for a moment leaves the place as it was.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) setCursorPosition(0);
  }
  void paintEvent(QPaintEvent* event) override {
    if (_painted) QPainter(this).fillRect(rect(), palette().color(QPalette::Base));
    QLineEdit::paintEvent(event);
    if (!_painted) return;
    QPainter painter(this);
    paint_border(painter, QRectF(rect()), BORDER,
                 hasFocus() ? palette().color(QPalette::Active, QPalette::Highlight) : qcolor(theme::EDGE));
  }

 private:
  static constexpr int BORDER = 1;
  // What Qt's frameless size hint lacks next to the bordered, padded one: the style's own
  // allowance for a frameless entry is not part of the look.
  QSize _framed(QSize frameless) const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize inner = style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(0, 0), this);
    return frameless - inner;
  }
  int _chars;
  bool _painted;
};

// A flat push button that paints its own look (background to the edge, the caption centred in
// 16 px left and right and 7 px above and below, other colours while pressed or disabled)
// instead of carrying a style sheet, for the same reason as SizedEntry.
class FlatButton : public QPushButton {
 public:
  static constexpr int PAD_X = 16;
  static constexpr int PAD_Y = 7;
  FlatButton(const QString& text, QWidget* parent, QColor background, QColor caption, QColor pressed)
      : QPushButton(text, parent), _background(background), _caption(caption), _pressed(pressed) {}
  QSize sizeHint() const override {
    if (_hint_text != text() || _hint_font != font()) {
      _hint_text = text();
      _hint_font = font();
      // As Qt sizes a push button: an empty one as wide as "XXXX".
      const QString shown = text().isEmpty() ? QStringLiteral("XXXX") : text();
      _hint = QFontMetrics(font()).size(Qt::TextShowMnemonic, shown) + QSize(2 * PAD_X, 2 * PAD_Y);
    }
    return _hint;
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const bool down = isDown();  // what a style sheet calls pressed; checked is not
    painter.fillRect(rect(), down ? _pressed : _background);
    painter.setPen(!isEnabled() ? qcolor(theme::INK_3) : down ? qcolor(theme::WHITE) : _caption);
    painter.drawText(rect().adjusted(PAD_X, PAD_Y, -PAD_X, -PAD_Y), Qt::AlignCenter | Qt::TextShowMnemonic, text());
  }

 private:
  QColor _background;
  QColor _caption;
  QColor _pressed;
  mutable QSize _hint;
  mutable QString _hint_text;
  mutable QFont _hint_font;
};

// A text area whose preferred height is a number of lines of its font.
class SizedTextArea : public QTextEdit {
 public:
  static constexpr int PAD_X = 10;
  static constexpr int PAD_Y = 8;
  SizedTextArea(QWidget* parent, int lines) : QTextEdit(parent), _lines(lines) {
    setViewportMargins(PAD_X, PAD_Y, PAD_X, PAD_Y);  // inside the scroll bar, unlike style-sheet padding
  }
  QSize sizeHint() const override {
    return {QTextEdit::sizeHint().width(), _lines * QFontMetrics(font()).lineSpacing() + 2 * PAD_Y};
  }

 private:
  int _lines;
};

// How many characters in a line's wrapped continuation starts: under the text after a list
// number or bullet ("  12. ", "  - "), under the value after a label and its gap of two or more
// spaces ("  Legal:      "), else under the line's own indent.
int _hang_of(const QString& line) {
  static const QRegularExpression MARKER(QStringLiteral("^\\s*(\\d+\\.|[-*\u2022])\\s+"));
  static const QRegularExpression LABEL(QStringLiteral("^\\s*[^\\s].*?:\\s{2,}(?=\\S)"));
  for (const QRegularExpression* pattern : {&MARKER, &LABEL}) {
    const QRegularExpressionMatch m = pattern->match(line);
    if (m.hasMatch()) return static_cast<int>(m.capturedLength());
  }
  int indent = 0;
  while (indent < line.size() && line[indent] == QLatin1Char(' ')) ++indent;
  return indent;
}

// Indents the wrapped continuation of every line of `text` as _hang_of says, in the width of its
// monospaced spaces, and keeps digits apart by one space on one line.
void _hang(QTextEdit* text) {
  static bool busy = false;  // setting the indents changes the document again
  if (busy) return;
  busy = true;
  const qreal space = QFontMetricsF(text->font()).horizontalAdvance(QLatin1Char(' '));
  QTextCursor cursor(text->document());
  cursor.beginEditBlock();
  // A space between digits holds a number together (toPlainText gives it back as a space).
  static const QRegularExpression DIGITS_APART(QStringLiteral("(?<=\\d) (?=\\d)"));
  for (QTextCursor at = text->document()->find(DIGITS_APART); !at.isNull();
       at = text->document()->find(DIGITS_APART, at))
    at.insertText(QString(QChar::Nbsp));
  for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
    const qreal hang = _hang_of(block.text()) * space;
    QTextBlockFormat format = block.blockFormat();
    if (format.leftMargin() == hang && format.textIndent() == -hang) continue;
    format.setLeftMargin(hang);
    format.setTextIndent(-hang);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(format);
  }
  cursor.endEditBlock();
  busy = false;
}

QString _entry_style(const QString& show, int pad_y) {
  QString style = QStringLiteral(
                      "QLineEdit { background-color: %1; color: %2; border: 1px solid %3;"
                      " padding-top: %4px; padding-bottom: %4px;")
                      .arg(_hex(theme::CARD_2), _hex(theme::INK), _hex(theme::EDGE))
                      .arg(pad_y);
  if (!show.isEmpty()) {
    const char32_t mask = show.toUcs4().value(0);
    if (mask <= 0xFFFF) style += QStringLiteral(" lineedit-password-character: %1;").arg(static_cast<uint>(mask));
  }
  // The focus ring keeps the toolkit's own colour.
  return style + QStringLiteral(" } QLineEdit:focus { border-color: palette(highlight); }");
}

// True when a style sheet reaches `w`: then Qt's style-sheet engine draws its background.
bool _under_style_sheet(const QWidget* w) {
  if (!qApp->styleSheet().isEmpty()) return true;
  for (; w != nullptr; w = w->parentWidget())
    if (!w->styleSheet().isEmpty()) return true;
  return false;
}

SizedEntry* _make_entry(QWidget* parent, int width, const QString& show, int pad_y) {
  const bool sheet = !show.isEmpty() || _under_style_sheet(parent);
  auto* e = new SizedEntry(parent, width, pad_y, sheet);
  e->setObjectName(QStringLiteral("entry"));
  keep_text_font(e, theme::MONO);
  if (sheet) e->setStyleSheet(_entry_style(show, pad_y));
  if (!show.isEmpty()) e->setEchoMode(QLineEdit::Password);
  return e;
}

// Returns a label of plain text named `name`, left-aligned, in `ink` and `font` on the parent's
// current background: what the kit's labels, headings and captions have in common.
QLabel* _plain_label(QWidget* parent, const QString& text, const char* name, theme::ThemeColour ink,
                     const QFont& font) {
  auto* l = new detail::PlainLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  l->setFont(font);
  detail::paint(l, qcolor(ink), detail::background_of(parent));
  return l;
}

}  // namespace

// ---- Shared helpers -----------------------------------------------------------------------

bool detail::PlainLabel::_plain_text() const {
  return textFormat() == Qt::PlainText && margin() == 0 && indent() < 0 && frameWidth() == 0 &&
         !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) && pixmap().isNull() &&
         !text().contains(QLatin1Char('&'));
}

bool detail::PlainLabel::_plain() const {
  // Qt measures an empty label as one average character, not as text.
  return !text().isEmpty() && !wordWrap() && _plain_text();
}

QSize detail::PlainLabel::minimumSizeHint() const {
  ensurePolished();
  if (_wrapped_plain()) {
    _check_wrapped();
    if (!_wrapped_minimum.isValid()) {
      _wrapped_minimum = QLabel::minimumSizeHint();
      _wrapped_hint = QLabel::sizeHint();  // worked out with the minimum, so nothing new
    }
    return _wrapped_minimum;
  }
  if (!_plain()) return QLabel::minimumSizeHint();
  const QMargins m = contentsMargins();
  // Measured again when Qt would: after a change of text, font or margins.
  if (!_known || _measured_text != text() || _measured_font != font() || _measured_margins != m) {
    // Laid out in the box Qt lays a label out in, left or right as its direction says.
    const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags = QStyle::visualAlignment(direction, alignment()) & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    const int width = (minimumWidth() > 0 ? minimumWidth() : 2000) - m.left() - m.right();
    const QRect box = fontMetrics().boundingRect(0, 0, width, 2000, flags, text());
    _measured = (box.size() + QSize(m.left() + m.right(), m.top() + m.bottom())).expandedTo(minimumSize());
    _measured_text = text();
    _measured_font = font();
    _measured_margins = m;
    _known = true;
  }
  return _measured;
}

QSize detail::PlainLabel::sizeHint() const {
  if (_wrapped_plain()) {
    (void)minimumSizeHint();
    return _wrapped_hint;
  }
  return _plain() ? minimumSizeHint() : QLabel::sizeHint();
}

bool detail::PlainLabel::_wrapped_plain() const {
  return wordWrap() && _plain_text();
}

void detail::PlainLabel::_check_wrapped() const {
  WrappedKey now{.text = text(),
                 .font = font(),
                 .margins = contentsMargins(),
                 .alignment = alignment(),
                 .minimum = minimumSize(),
                 .maximum = maximumSize(),
                 .direction = layoutDirection()};
  if (now == _wrapped_key) return;
  _wrapped_key = std::move(now);
  _heights.clear();
  _wrapped_hint = _wrapped_minimum = QSize();
}

int detail::PlainLabel::heightForWidth(int width) const {
  if (!_wrapped_plain()) return QLabel::heightForWidth(width);
  _check_wrapped();
  // Qt measures wrapped text for any width below zero alike, as for no width at all.
  const int key = width < 0 && minimumWidth() <= 0 ? -1 : width;
  const auto known = _heights.constFind(key);
  if (known != _heights.cend()) return *known;
  const int height = QLabel::heightForWidth(width);
  _heights.insert(key, height);
  return height;
}

void detail::paint(QWidget* w, const QColor& fg, const QColor& bg) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::WindowText, fg);
  palette.setColor(QPalette::Window, bg);
  w->setPalette(palette);
  w->setAutoFillBackground(true);
}

QColor detail::background_of(QWidget* w) {
  w->ensurePolished();
  return w->palette().color(w->backgroundRole());
}

void detail::need(const QWidget* parent, const char* factory) {
  if (parent == nullptr) throw std::invalid_argument(std::string(factory) + " needs a parent widget");
}

QBoxLayout* detail::stack_of(QWidget* parent, bool vertical) {
  QLayout* layout = parent->layout();
  if (layout == nullptr) {
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
  }
  auto* box = qobject_cast<QBoxLayout*>(layout);
  if (box == nullptr || (vertical && box->direction() != QBoxLayout::TopToBottom))
    throw std::invalid_argument("The parent widget's layout must be a top-to-bottom QVBoxLayout to stack widgets in");
  return box;
}

void detail::place(QBoxLayout* box, QWidget* w, const QMargins& margins, int stretch) {
  if (margins.isNull()) {
    box->addWidget(w, stretch);
    return;
  }
  auto* frame = new QVBoxLayout;
  frame->setContentsMargins(margins);
  frame->setSpacing(0);
  frame->addWidget(w);
  box->addLayout(frame, stretch);
}

QString detail::bar_style() {
  return QStringLiteral(
             "QScrollBar:vertical { background: %1; border: none; width: 12px; margin: 0; }"
             " QScrollBar::handle:vertical { background: %2; border: none; min-height: 24px; }"
             " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
             " { height: 0; border: none; background: none; }"
             " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
      .arg(_hex(theme::GROUND), _hex(theme::CARD));
}

void detail::guarded(const std::function<void()>& fn, const char* what) noexcept {
  try {
    fn();
  } catch (const std::exception& e) {
    qWarning("Unhandled failure in the %s: %s", what, e.what());
  } catch (...) {
    qWarning("Unhandled failure in the %s", what);
  }
}

namespace {

// Names `frame` and paints it in `background` with a one-pixel LINE border. The palette tells
// widgets made on it its colour; the style sheet paints it.
QFrame* _bordered(QFrame* frame, const char* name, theme::ThemeColour background) {
  frame->setObjectName(QLatin1String(name));
  QPalette palette = frame->palette();
  palette.setColor(QPalette::Window, qcolor(background));
  frame->setPalette(palette);
  frame->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid %3; }")
                           .arg(QLatin1String(name), _hex(background), _hex(theme::LINE)));
  return frame;
}

}  // namespace

// ---- Factories ----------------------------------------------------------------------------

QLabel* heading(QWidget* parent, const QString& text, int size) {
  detail::need(parent, "heading");
  return _plain_label(parent, text, "heading", theme::INK, own_words_font({theme::UI_FAMILY, size, true}));
}

QLabel* label(QWidget* parent, const QString& text, theme::ThemeColour colour, const theme::FontSpec& font) {
  detail::need(parent, "label");
  return _plain_label(parent, text, "label", colour.empty() ? theme::INK_2 : colour,
                      text_font(font.family.empty() ? theme::FONT : font, text));
}

QLabel* own_label(QWidget* parent, const QString& text, theme::ThemeColour colour, const theme::FontSpec& font) {
  detail::need(parent, "label");
  return _plain_label(parent, text, "label", colour.empty() ? theme::INK_2 : colour,
                      own_words_font(font.family.empty() ? theme::FONT : font));
}

QLineEdit* entry(QWidget* parent, int width, const QString& show) {
  detail::need(parent, "entry");
  return _make_entry(parent, width, show, 0);
}

QLineEdit* field(QWidget* parent, const QString& caption, const QString& value, int width, const QString& show) {
  detail::need(parent, "field");
  QBoxLayout* column = detail::stack_of(parent, true);
  QLabel* cap = _plain_label(parent, caption, "caption", theme::INK_2, own_words_font(theme::FONT_SUB));
  detail::place(column, cap, QMargins(0, 8, 0, 2));
  auto* e = _make_entry(parent, width, show, 4);
  e->setText(value);
  detail::place(column, e, QMargins());
  return e;
}

void paint_border(QPainter& painter, const QRectF& box, qreal width, const QColor& colour) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  // Bottom, right, left, then top, as the engine orders them.
  for (const QRectF& strip :
       {QRectF(box.left(), box.bottom() - width, box.width(), width),
        QRectF(box.right() - width, box.top(), width, box.height()), QRectF(box.left(), box.top(), width, box.height()),
        QRectF(box.left(), box.top(), box.width(), width)})
    painter.drawPolygon(QPolygonF(strip).mid(0, 4));
  painter.restore();
}

QPushButton* button(QWidget* parent, const QString& text, std::function<void()> command, bool primary, bool danger) {
  detail::need(parent, "button");
  const theme::ThemeColour background = danger ? DARK_RED : primary ? theme::BLUE : theme::CARD;
  const theme::ThemeColour caption = (danger || primary) ? theme::WHITE : theme::INK;
  const theme::ThemeColour pressed = primary ? theme::CYAN : theme::LINE;
  auto* b = new FlatButton(text, parent, qcolor(background), qcolor(caption), qcolor(pressed));
  b->setObjectName(QStringLiteral("button"));
  b->setFont(own_words_font(theme::FONT_B));
  b->setCursor(Qt::PointingHandCursor);
  if (command)
    QObject::connect(b, &QPushButton::clicked, b,
                     [command = std::move(command)] { detail::guarded(command, "button's command"); });
  return b;
}

MonoBox mono_box(QWidget* parent, int height, Wrap wrap) {
  detail::need(parent, "mono_box");
  QFrame* frame = _bordered(new QFrame(parent), "mono_box", theme::CARD_2);

  auto* text = new SizedTextArea(frame, height);
  text->setObjectName(QStringLiteral("mono_text"));
  text->setFrameShape(QFrame::NoFrame);
  keep_text_font(text, theme::MONO);
  text->setStyleSheet(QStringLiteral("QTextEdit { background-color: %1; color: %2; border: none; }")
                          .arg(_hex(theme::CARD_2), _hex(theme::INK_2)));
  text->document()->setDocumentMargin(0);
  switch (wrap) {
    case Wrap::NONE:
      text->setLineWrapMode(QTextEdit::NoWrap);
      break;
    case Wrap::CHAR:
      text->setLineWrapMode(QTextEdit::WidgetWidth);
      text->setWordWrapMode(QTextOption::WrapAnywhere);
      break;
    case Wrap::WORD:
    case Wrap::HANGING:
      text->setLineWrapMode(QTextEdit::WidgetWidth);
      text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      break;
  }
  text->setAcceptRichText(false);
  if (wrap == Wrap::HANGING) {
    text->document()->setUndoRedoEnabled(false);  // the indents are not the user's edits
    QObject::connect(text, &QTextEdit::textChanged, text, [text] { _hang(text); });
  }
  text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text->verticalScrollBar()->setObjectName(QStringLiteral("mono_bar"));
  text->verticalScrollBar()->setStyleSheet(detail::bar_style());

  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(text);
  return {frame, text};
}

// ---- Dialogs ------------------------------------------------------------------------------

SaveOptions save_dialog_options(const QString& kind) {
  const QString suffix = kind == QLatin1String("PDF") ? QStringLiteral(".pdf") : QStringLiteral(".txt");
  return {suffix, {kind + QStringLiteral(" file (*") + suffix + QLatin1Char(')'), QStringLiteral("All files (*)")}};
}

QString save_dialog(const QString& default_name, const QString& kind) {
  const SaveOptions options = save_dialog_options(kind);
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("save_dialog"));
  // Qt's own dialog, so the default extension applies on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(options.filters);
  dialog.setDefaultSuffix(options.suffix.mid(1));
  dialog.selectFile(default_name);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

}  // namespace ui
