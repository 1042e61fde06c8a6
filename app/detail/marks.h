// The window's check boxes and radio buttons: flat, on GROUND, painted by themselves. No public
// header of the window includes this one.
#pragma once

#include <QCheckBox>
#include <QFont>
#include <QRadioButton>
#include <QSize>
#include <QString>

namespace detail {

// What a check box or radio button measured its caption by, and the size it worked out.
struct MarkHint {
  QString text;
  QFont font;
  QSize size;
};

// A check box in the window's look: its caption in INK_2 on GROUND, INK while hovered or focused,
// beside a 14 px square of CARD_2 with a LINE edge (CYAN while focused) that holds a filled INK
// square when ticked. It paints itself rather than carry a style sheet, which Qt parses, matches
// and draws through its style-sheet engine for every widget it reaches, a large part of the
// window's start-up. Space ticks it; a click on its square or caption does.
class FlatCheck : public QCheckBox {
 public:
  // Makes a check box captioned `text` in `parent`.
  FlatCheck(const QString& text, QWidget* parent);
  // Returns the caption's size beside the square and the gap between them.
  QSize sizeHint() const override;
  // Returns sizeHint().
  QSize minimumSizeHint() const override;

 protected:
  bool hitButton(const QPoint& pos) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  mutable MarkHint _hint;
};

// A radio button in the window's look: its caption in INK_2 on GROUND, INK while hovered, beside
// a 14 px ring of EDGE around CARD_2 that holds an INK dot when chosen; painted by itself, as
// FlatCheck is. The arrow keys move between the buttons of a group; a click anywhere on it
// chooses it.
class FlatRadio : public QRadioButton {
 public:
  // Makes a radio button in `parent`, without a caption yet.
  explicit FlatRadio(QWidget* parent);
  // Returns the caption's size beside the ring and the gap between them.
  QSize sizeHint() const override;
  // Returns sizeHint().
  QSize minimumSizeHint() const override;

 protected:
  bool hitButton(const QPoint& pos) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  mutable MarkHint _hint;
};

}  // namespace detail
