// The window's check boxes and radio buttons: flat, on GROUND, painted by themselves. No public
// header of the window includes this one.
#pragma once

#include <QCheckBox>
#include <QFont>
#include <QRadioButton>
#include <QSize>
#include <QString>

#include <utility>

namespace detail {

// A check box or radio button (`Button`) on GROUND that paints itself rather than carry a style
// sheet, which Qt parses, matches and draws through its style-sheet engine for every widget it
// reaches, a large part of the window's start-up: its mark, 14 px square, then its caption.
template <class Button>
class FlatMark : public Button {
 public:
  // Makes the button as Button(args...) would, told of the mouse coming and going, as its
  // caption brightens under it.
  template <class... Args>
  explicit FlatMark(Args&&... args) : Button(std::forward<Args>(args)...) {
    this->setAttribute(Qt::WA_Hover);
  }
  // Returns the caption's size beside the mark and the gap between them.
  QSize sizeHint() const override;
  // Returns sizeHint().
  QSize minimumSizeHint() const override;

 private:
  // What the size was measured by, and the size.
  mutable QString _hint_text;
  mutable QFont _hint_font;
  mutable QSize _hint;
};

// A check box in the window's look: its caption in INK_2, INK while hovered or focused, beside a
// square of CARD_2 with a LINE edge (CYAN while focused) that holds a filled INK square when
// ticked. Space ticks it; so does a click on its square or caption.
class FlatCheck : public FlatMark<QCheckBox> {
 public:
  // Makes a check box captioned `text` in `parent`.
  FlatCheck(const QString& text, QWidget* parent);

 protected:
  bool hitButton(const QPoint& pos) const override;
  void paintEvent(QPaintEvent* event) override;
};

// A radio button in the window's look: its caption in INK_2, INK while hovered, beside a ring of
// EDGE around CARD_2 that holds an INK dot when chosen. The arrow keys move between the buttons
// of a group; a click anywhere on it chooses it.
class FlatRadio : public FlatMark<QRadioButton> {
 public:
  // Makes a radio button in `parent`, without a caption yet.
  explicit FlatRadio(QWidget* parent);

 protected:
  bool hitButton(const QPoint& pos) const override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace detail
