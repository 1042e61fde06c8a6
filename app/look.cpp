// The window's shared widget helpers.
#include "detail/look.h"

#include "theme/theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace detail {

namespace {

constexpr int ENTRY_CHARS = 30;
// How a pair row shares its width between its cells, and the gap between them.
constexpr int LEFT_SHARE = 4;
constexpr int RIGHT_SHARE = 3;
constexpr int PAIR_GAP = 8;
// The room above and below a caption, as the kit's field has it.
constexpr int CAPTION_ABOVE = 8;
constexpr int CAPTION_BELOW = 2;

// Makes `w`, a list or box that scrolls, `height` pixels tall, or as tall as Qt needs for its
// frame and scroll bar when that is more.
void fix_height(QWidget* w, int height) {
  w->setFixedHeight(std::max(height, w->minimumSizeHint().height()));
}

}  // namespace

QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string utf8(const QString& s) {
  return s.toStdString();
}

void set_ground(QWidget* w) {
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, ui::qcolor(theme::GROUND));
  w->setPalette(p);
}

PairRow pair_row(QWidget* parent, const char* name, const char* left, const char* right) {
  auto [row, layout] = area<QHBoxLayout>(parent, name);
  layout->setSpacing(PAIR_GAP);
  PairRow pair{.row = row, .left = area<QVBoxLayout>(row, left).first, .right = area<QVBoxLayout>(row, right).first};
  layout->addWidget(pair.left, LEFT_SHARE);
  layout->addWidget(pair.right, RIGHT_SHARE);
  return pair;
}

void dim_placeholder(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::PlaceholderText, ui::qcolor(theme::INK_3));
  w->setPalette(p);
}

QVBoxLayout* column_of(QWidget* w) {
  auto* layout = qobject_cast<QVBoxLayout*>(w->layout());
  if (layout == nullptr) {
    layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  return layout;
}

QPushButton* named(QPushButton* b, const char* name, const QString& accessible) {
  b->setObjectName(QLatin1String(name));
  if (!accessible.isEmpty()) {
    b->setAccessibleName(accessible);
    b->setToolTip(accessible);
  }
  return b;
}

std::function<void()> say_cut(ui::App& app, const QString& shown, int limit) {
  return [&app, shown, limit] {
    app.say(QStringLiteral("%1 holds at most %2 characters: the rest was cut.").arg(shown).arg(limit), theme::WARN);
  };
}

QLineEdit* limited_field(QWidget* parent, ui::App& app, const QString& caption, const QString& name, int limit,
                         const QString& accessible) {
  const QString shown = accessible.isEmpty() ? caption : accessible;
  QLineEdit* e = ui::field(parent, caption, {}, ENTRY_CHARS);
  e->setObjectName(name);
  e->setAccessibleName(shown);
  dim_placeholder(e);
  ui::limit_chars(e, limit, say_cut(app, shown, limit));
  return e;
}

QLabel* caption_above(QWidget* parent, const QString& text, QWidget* buddy, Qt::Alignment alignment) {
  QVBoxLayout* layout = column_of(parent);
  QLabel* cap = ui::own_label(parent, text, theme::INK_2, theme::FONT_SUB);
  cap->setObjectName(QStringLiteral("caption"));
  cap->setBuddy(buddy);
  layout->addSpacing(CAPTION_ABOVE);
  layout->addWidget(cap);
  layout->addSpacing(CAPTION_BELOW);
  layout->addWidget(buddy, 0, alignment);
  return cap;
}

QPlainTextEdit* limited_box(QWidget* parent, ui::App& app, const QString& caption, const QString& name, int limit,
                            int lines, const QString& placeholder, std::function<void()> enter,
                            const QString& accessible) {
  const QString shown = accessible.isEmpty() ? caption : accessible;
  auto* box = new QPlainTextEdit(parent);
  box->setObjectName(name);
  box->setAccessibleName(shown);
  ui::keep_text_font(box, theme::MONO);
  box->setStyleSheet(input_style(Input::TEXT_BOX));
  box->setPlaceholderText(placeholder);
  box->setToolTip(placeholder);
  dim_placeholder(box);
  box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // One value, as every entry holds: Tab moves on and Enter is the form's default action.
  box->setTabChangesFocus(true);
  box->installEventFilter(new ui::KeyFilter(box, [enter = std::move(enter)](QKeyEvent* key) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    enter();
    return true;
  }));
  // The frame is the style sheet's border and padding, known once it is applied.
  box->ensurePolished();
  const QMargins frame = box->contentsMargins();
  fix_height(box, QFontMetrics(box->font()).lineSpacing() * lines + frame.top() + frame.bottom() +
                      2 * static_cast<int>(box->document()->documentMargin()));
  ui::limit_chars(box, limit, say_cut(app, shown, limit));
  caption_above(parent, caption, box);
  return box;
}

ListTools list_tools(QWidget* parent, QListWidget* list, const char* prefix, const QString& noun,
                     std::function<void()> change, std::function<void()> remove, std::function<void(int)> move) {
  auto [row, layout] = area<QHBoxLayout>(parent, (std::string(prefix) + "_tools").c_str());
  const auto name = [&](const char* what) { return std::string(prefix) + "_" + what; };
  ListTools tools{.row = row,
                  .change = named(ui::button(row, QStringLiteral("Change"), change), name("change").c_str(),
                                  QStringLiteral("Change the selected %1 to the one in the editor").arg(noun)),
                  .remove = named(ui::button(row, QStringLiteral("Remove"), remove), name("remove").c_str(),
                                  QStringLiteral("Remove the selected %1 (Delete)").arg(noun)),
                  .up = named(ui::button(row, QStringLiteral("\u2191"), [move] { move(-1); }), name("up").c_str(),
                              QStringLiteral("Move the selected %1 up (Ctrl+Up)").arg(noun)),
                  .down = named(ui::button(row, QStringLiteral("\u2193"), [move] { move(1); }), name("down").c_str(),
                                QStringLiteral("Move the selected %1 down (Ctrl+Down)").arg(noun))};
  for (QPushButton* b : {tools.change, tools.remove, tools.up, tools.down}) {
    layout->addWidget(b);
    if (b != tools.down) layout->addSpacing(6);
  }
  layout->addStretch(1);
  list->installEventFilter(new ui::KeyFilter(list, [remove = std::move(remove), move](QKeyEvent* key) {
    if (key->key() == Qt::Key_Delete) {
      remove();
      return true;
    }
    if ((key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
      move(key->key() == Qt::Key_Up ? -1 : 1);
      return true;
    }
    return false;
  }));
  return tools;
}

void Choice::showPopup() {
  if (!_popup_ready) {
    _popup_ready = true;
    // What QComboBox would have done at each change, now that the pop-up is wanted.
    for (const auto& [changed, type] :
         {std::pair{_style_changed, QEvent::StyleChange}, {_font_changed, QEvent::FontChange}})
      if (changed) {
        QEvent change(type);
        QComboBox::changeEvent(&change);
      }
  }
  QComboBox::showPopup();
}

void Choice::changeEvent(QEvent* event) {
  const bool style = event->type() == QEvent::StyleChange;
  if (_popup_ready || (!style && event->type() != QEvent::FontChange)) {
    QComboBox::changeEvent(event);
    return;
  }
  (style ? _style_changed : _font_changed) = true;
  // Updating and laying out the choice itself still happens, without the pop-up.
  QWidget::changeEvent(event);  // NOLINT(bugprone-parent-virtual-call)
}

QString input_style(Input kind) {
  // Each of those widgets carries it itself: on a container it would bring Qt's style-sheet engine
  // to every label, entry and button inside too, which costs start-up time and changes nothing.
  // Each gets only the rules of its kind, as Qt parses every widget's own sheet anew.
  // Every kind: `ink` on the entries' ground inside the control edge, brighter when focused.
  const auto framed = [](const char* type, theme::ThemeColour ink, const char* more) {
    return QStringLiteral(
               "%1 { background: %2; color: %3; border: 1px solid %4; %5 }%1:focus { border: 1px solid %6; }")
        .arg(QLatin1String(type), qs(theme::CARD_2), qs(ink), qs(theme::EDGE), QLatin1String(more), qs(theme::CYAN));
  };
  switch (kind) {
    case Input::CHOICE:
      return framed("QComboBox", theme::INK, "padding: 4px 6px;") +
             QStringLiteral(
                 "QComboBox QAbstractItemView { background: %1; color: %2; selection-background-color: %3;"
                 " border: 1px solid %4; }")
                 .arg(qs(theme::CARD_2), qs(theme::INK), qs(theme::BLUE), qs(theme::EDGE));
    case Input::DATE:
      return framed("QDateEdit", theme::INK, "padding: 4px 6px;") +
             QStringLiteral("QDateEdit:disabled { color: %1; }").arg(qs(theme::INK_3));
    case Input::TEXT_BOX:
      return framed("QPlainTextEdit", theme::INK, "padding: 3px 2px;");
  }
  return {};
}

}  // namespace detail
