// What the window's parts share to build and style their widgets; no public header of the window
// includes this one.
#pragma once

#include "ui/ui.h"

#include <QComboBox>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

class QFontMetrics;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace detail {

// How the window writes a date: the details file's YYYY-MM-DD.
inline constexpr auto DATE_FORMAT = "yyyy-MM-dd";

// Returns `s` (UTF-8) as a QString.
QString qs(std::string_view s);
// Returns `s` as UTF-8.
std::string utf8(const QString& s);

// Gives `w` the window's GROUND background.
void set_ground(QWidget* w);

// Returns a plain area on GROUND named `name`, with a margin-free layout of type L.
template <class L>
std::pair<QWidget*, L*> area(QWidget* parent, const char* name) {
  auto* w = new QWidget(parent);
  w->setObjectName(QLatin1String(name));
  set_ground(w);
  auto* layout = new L(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return {w, layout};
}

// Two cells side by side, each with a margin-free vertical layout, that share the width as a
// contact and its deputy do, so that every such row of the form has the same two columns.
struct PairRow {
  QWidget* row;    // the area holding both, not yet placed
  QWidget* left;   // the wider cell
  QWidget* right;  // the narrower cell
};

// Returns a row named `name` in `parent` with cells named `left` and `right`.
PairRow pair_row(QWidget* parent, const char* name, const char* left, const char* right);

// Shows the placeholder text of the entry or box `w` in INK_3, readable on its CARD_2 ground.
void dim_placeholder(QWidget* w);

// Returns the vertical layout of `w`, making a margin-free one when it has none.
QVBoxLayout* column_of(QWidget* w);

// Names `b` and, when `accessible` is not empty, gives it that accessible name and tooltip.
QPushButton* named(QPushButton* b, const char* name, const QString& accessible = {});

// Returns what an entry calls when its text was cut to `limit`: a warning on `app`'s status line
// naming the entry as `shown`.
std::function<void()> say_cut(ui::App& app, const QString& shown, int limit);

// Places a kit field captioned `caption` in `parent`, named `name`, that holds at most `limit`
// code points (see ui::limit_chars); `accessible` (the caption when empty) names it for assistive
// technology and in the status line's message when something typed, pasted or set was cut.
QLineEdit* limited_field(QWidget* parent, ui::App& app, const QString& caption, const QString& name, int limit,
                         const QString& accessible = {});

// Places at the end of `parent`'s column a caption `text` for `buddy` and `buddy` under it, with
// `alignment` in the column, spaced as a kit field's caption; returns the caption.
QLabel* caption_above(QWidget* parent, const QString& text, QWidget* buddy, Qt::Alignment alignment = {});

// Places in `parent` a caption `caption` and under it a box named `name` that wraps its text over
// `lines` lines and holds at most `limit` code points (see ui::limit_chars), showing `placeholder`
// while empty; Tab leaves it and Enter calls `enter`. `accessible` (the caption when empty) names
// it, as for limited_field. Returns the box.
QPlainTextEdit* limited_box(QWidget* parent, ui::App& app, const QString& caption, const QString& name, int limit,
                            int lines, const QString& placeholder, std::function<void()> enter,
                            const QString& accessible = {});

// A choice list whose pop-up is made when it is first opened. Qt makes a choice's pop-up, its
// list and scroll bars, as soon as the choice's font or style sheet is set, which the window does
// for every choice before its first frame; the pop-up takes on that font and style when it opens.
class Choice : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // Shows the pop-up, first giving it the choice's font and style sheet.
  void showPopup() override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  bool _popup_ready = false;  // the pop-up has had every change of font and style
  bool _font_changed = false;
  bool _style_changed = false;
};

// The widgets the kit has no factory for.
enum class Input { CHOICE, DATE, TEXT_BOX };

// Returns the style sheet of a `kind` of widget the kit has no factory for (a choice list and its
// pop-up, a date, a box of wrapped text), in the kit's entry colours, with a
// brighter border on the focused one.
QString input_style(Input kind);

// Returns a list of the editors' kind in `parent`, named `name` and `accessible`, one item
// selected at a time, its items wrapped and `rows` lines tall. It paints its own look (CARD_2,
// INK_2 text, a 1 px EDGE border that is CYAN while focused, items padded 3 px above and below and
// 4 px left and right, the selected one BLUE with white text) without a style sheet.
QListWidget* editor_list(QWidget* parent, const char* name, const QString& accessible, int rows);

// The buttons under an editor's list that act on the selected item, in a row not yet placed.
struct ListTools {
  QWidget* row;
  QPushButton* change;  // "<prefix>_change"
  QPushButton* remove;  // "<prefix>_remove"
  QPushButton* up;      // "<prefix>_up"
  QPushButton* down;    // "<prefix>_down"
};

// Returns the buttons for a list of `noun`s ("step"), each named from `prefix` and calling
// `change`, `remove` or `move` (-1 up, +1 down); Delete and Ctrl+Up or Ctrl+Down on `list` do
// the same as the last three.
ListTools list_tools(QWidget* parent, QListWidget* list, const char* prefix, const QString& noun,
                     std::function<void()> change, std::function<void()> remove, std::function<void(int)> move);

}  // namespace detail
