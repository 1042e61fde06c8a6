// Helpers the window shell and the widget kit share, off the public include list: no public
// header includes this one.
#pragma once

#include "ui/ui.h"

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QMargins>

#include <functional>
#include <string_view>

class QBoxLayout;

namespace ui::detail {

// A label that measures its text once. Qt measures a label three times over (its preferred size,
// the height of one line and its narrowest width), which for one unwrapped plain text are the same
// size: here it is worked out once, as Qt works it out, and kept until the text or font changes.
// Any other label (empty, wrapped, rich or selectable text, a margin, an indent, a frame, a
// shortcut) is measured by Qt; of wrapped plain text, the sizes Qt gives and the height for each
// width are kept too, as layouts ask them again and again, and Qt forgets its own at every change
// of the label's contents rectangle, even when nothing it measures by has changed.
class PlainLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // Returns what QLabel::sizeHint would.
  QSize sizeHint() const override;
  // Returns what QLabel::minimumSizeHint would.
  QSize minimumSizeHint() const override;
  // Returns what QLabel::heightForWidth would.
  int heightForWidth(int width) const override;

 private:
  // True for plain text Qt lays out alone: no margin, indent, frame, selection, picture or shortcut.
  bool _plain_text() const;
  bool _plain() const;          // one line of it
  bool _wrapped_plain() const;  // wrapped
  // Forgets the wrapped text's sizes and heights when anything Qt measures them by has changed.
  void _check_wrapped() const;
  // What Qt measures a label of wrapped plain text by.
  struct WrappedKey {
    QString text;
    QFont font;
    QMargins margins;
    Qt::Alignment alignment;
    QSize minimum;
    QSize maximum;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    friend bool operator==(const WrappedKey&, const WrappedKey&) = default;
  };
  mutable WrappedKey _wrapped_key;
  mutable QHash<int, int> _heights;  // of wrapped plain text, for each width asked
  mutable QSize _wrapped_hint;       // QLabel::sizeHint of wrapped plain text, or invalid
  mutable QSize _wrapped_minimum;    // QLabel::minimumSizeHint of it
  mutable QString _measured_text;
  mutable QFont _measured_font;
  mutable QMargins _measured_margins;
  mutable QSize _measured;
  mutable bool _known = false;
};

// Returns `s` (UTF-8) as a QString.
QString qstring(std::string_view s);

// Returns whether the kit's fonts are drawn without hinting for a font configuration that asks for
// smoothing (`antialias`), `hinting` and a fontconfig hint `style` (FC_HINT_NONE to FC_HINT_FULL):
// when it asks for slight hinting at most, and smoothed text.
bool draws_unhinted(bool antialias, bool hinting, int style);

// Returns draws_unhinted for the system's font configuration, reading it first if nobody has.
bool unhinted();

// Gives `w` the text colour `fg` and fills its background with `bg`.
void paint(QWidget* w, const QColor& fg, const QColor& bg);

// Returns the background colour `w` has now.
QColor background_of(QWidget* w);

// Throws std::invalid_argument naming `factory` when `parent` is null.
void need(const QWidget* parent, const char* factory);

// Returns the box layout of `parent`, making a vertical one without margins or spacing when it has
// none. Throws std::invalid_argument when its layout is another kind, or, with `vertical`, runs
// other than top to bottom.
QBoxLayout* stack_of(QWidget* parent, bool vertical);

// Adds `w` at the end of `box` with `margins` of empty space around it.
void place(QBoxLayout* box, QWidget* w, const QMargins& margins, int stretch = 0);

// Returns the style of the kit's vertical scroll bars: a CARD slider on a GROUND trough, flat.
QString bar_style();

// Returns the data directory for a program in `exe_dir`: its ../share/calmstead when that exists,
// else the source tree's data directory.
QString resource_base(const QString& exe_dir);

// Scrolls `bar` by minus (`angle_delta_y` plus the part of earlier deltas that made no whole step)
// / 120 steps, truncated toward zero, and keeps the new remainder on `bar`; returns the steps.
int scroll_units(QScrollBar* bar, int angle_delta_y);

// Calls `fn`; a failure it throws is written to Qt's warning log instead of unwinding through the
// event loop, which Qt does not support. `what` names the callback in the message.
void guarded(const std::function<void()>& fn, const char* what) noexcept;

}  // namespace ui::detail
