// The widget kit through real widgets: colours by rendering, fonts by name, geometry by layout.
#include "ui/detail/kit.h"
#include "ui/ui.h"

#include "support/pictures.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Reads the colour from the palette through the widget's own foreground role, so the answer is
// right whichever role a label uses, and the widget need not be shown or painted first.
QColor colour_of(const QWidget* w) {
  return w->palette().color(w->foregroundRole());
}
QColor background_of(const QWidget* w) {
  return w->palette().color(w->backgroundRole());
}
QColor c(theme::ThemeColour colour) {
  return ui::qcolor(colour);
}

// Every colour a widget really paints, as Qt renders it.
QSet<QRgb> painted(QWidget* w) {
  // RGB32 has no alpha channel, and the OR below sets the top byte to 0xFF. QColor::rgb() gives
  // the same opaque form, so paints() can look up a colour by plain equality.
  const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) seen.insert(image.pixel(x, y) | 0xFF000000u);
  return seen;
}
// The match is exact. The blended edge pixels of smoothed text do not count, so a caption's colour
// is found only where some stroke is covered fully; tests need text with enough solid strokes.
bool paints(QWidget* w, const QColor& colour) {
  return painted(w).contains(colour.rgb());
}
// Takes a new picture on each call, so it shows the state the widget is in at that moment. The
// coordinates index the grabbed image and equal widget coordinates only at one device pixel per
// pixel.
QColor pixel(QWidget* w, int x, int y) {
  return w->grab().toImage().pixelColor(x, y);
}

// Gives the widget's rectangle in the coordinates of `ancestor`, which must really be one of its
// parents, as mapTo() requires. Layout checks use it to compare widgets that have different
// parents.
QRect in(const QWidget* w, const QWidget* ancestor) {
  return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size());
}

// A shown top-level widget to build on, with a background of its own.
struct Host {
  std::unique_ptr<QWidget> w = std::make_unique<QWidget>();
  // The colour goes into the host's palette, and Qt hands that palette down to children that set
  // nothing themselves. That makes it the background the factories are expected to find when a
  // test passes host.w as the parent.
  explicit Host(theme::ThemeColour background = theme::GROUND, QSize size = QSize(640, 480)) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c(background));
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->resize(size);
  }
  // Kept apart from the constructor so that a test can add its layout and widgets first. The
  // events run at the end let pending layout and paint work finish before a test reads geometry or
  // pixels.
  void show() {
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QApplication::processEvents();
  }
};

// The look of the kit's entries and buttons, written as the style sheets Qt's own style-sheet
// engine draws; the kit paints these widgets itself, and must paint exactly this.
QString entry_sheet(int pad_y) {
  // The three colours fill %1 to %3 in one call, and the chained arg() puts the number into both
  // places marked %4. With pad_y 4 the entry is 8 pixels taller than with 0. The focus border
  // comes from the widget's own palette, not from a fixed colour.
  return QStringLiteral(
             "QLineEdit { background-color: %1; color: %2; border: 1px solid %3;"
             " padding-top: %4px; padding-bottom: %4px; }"
             " QLineEdit:focus { border-color: palette(highlight); }")
      .arg(c(theme::CARD_2).name(), c(theme::INK).name(), c(theme::EDGE).name())
      .arg(pad_y);
}

// The pressed rule replaces both background and caption, while the disabled rule replaces only the
// caption, so a disabled button keeps its ordinary background. button_variants() checks the same
// behaviour on the kit's buttons by pixel.
QString button_sheet(const QString& background, const QString& caption, const QString& pressed) {
  return QStringLiteral(
             "QPushButton { background-color: %1; color: %2; border: none; padding: 7px 16px; }"
             " QPushButton:pressed { background-color: %3; color: #FFFFFF; }"
             " QPushButton:disabled { color: %4; }")
      .arg(background, caption, pressed, c(theme::INK_3).name());
}

}  // namespace

// Qt Test runs the private slots as tests in the order declared here, not in the order they are
// defined below. A slot whose name ends in _data fills the table for the slot of the same name,
// which then runs once per row. A test that is not declared here does not run.
class KitTest : public QObject {
  Q_OBJECT

 private slots:
  void factories_need_a_parent();
  void heading_data();
  void heading();
  void label_data();
  void label();
  void entry_looks_and_width();
  void entries_show_their_start_without_the_keyboard_data();
  void entries_show_their_start_without_the_keyboard();
  void masked_entries_data();
  void masked_entries();
  void field_places_caption_and_prefilled_entry();
  void field_refuses_a_sideways_parent();
  void button_variants_data();
  void button_variants();
  void button_clicks_calls_and_cursor();
  void entries_and_buttons_draw_their_style_sheet_look_data();
  void entries_and_buttons_draw_their_style_sheet_look();
  void labels_measure_as_qt_does_data();
  void labels_measure_as_qt_does();
  void hinting_data();
  void hinting();
  void needs_shaping_data();
  void needs_shaping();
  void what_a_person_types_is_shaped_data();
  void what_a_person_types_is_shaped();
  void keep_text_font_needs_a_widget_with_text();
  void mono_box_frame_bar_and_padding();
  void mono_box_wrap_data();
  void mono_box_wrap();
  void mono_box_read_only();
  void mono_box_hangs_wrapped_lines_data();
  void mono_box_hangs_wrapped_lines();
  void save_dialog_options_data();
  void save_dialog_options();
  void save_dialog_data();
  void save_dialog();
  void all_files_lists_names_without_a_dot();
};

void KitTest::factories_need_a_parent() {
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ui::heading(nullptr, QStringLiteral("x")));
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ui::label(nullptr, QStringLiteral("x")));
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ui::entry(nullptr));
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ui::field(nullptr, QStringLiteral("x")));
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ui::button(nullptr, QStringLiteral("x"), {}));
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ui::mono_box(nullptr));
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ui::Scroller(nullptr));
  // limit_chars() has an overload for each kind of text widget and a bare nullptr would fit both,
  // so the cast picks the one under test.
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ui::limit_chars(static_cast<QLineEdit*>(nullptr), 5, [] {}));
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ui::limit_chars(static_cast<QPlainTextEdit*>(nullptr), 5, [] {}));
  // A real widget is passed here so that the limit of 0 is the only thing left to refuse.
  Host host;
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ui::limit_chars(ui::entry(host.w.get()), 0, [] {}));
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ui::limit_chars(new QPlainTextEdit(host.w.get()), 0, [] {}));
}

void KitTest::heading_data() {
  QTest::addColumn<bool>("on_card");
  QTest::addColumn<int>("size");
  // A size of 0 stands for calling heading() without a size, which must then give 11 points.
  QTest::newRow("form, default size") << false << 0;
  QTest::newRow("on CARD, 14 points") << true << 14;
}

void KitTest::heading() {
  QFETCH(bool, on_card);
  QFETCH(int, size);
  Host host;
  // A parent that fills its background with CARD, as a card of another tool would.
  QWidget* parent = host.w.get();
  // The card lies between the host and the heading and has a different colour from the host. The
  // heading must therefore take its background from its direct parent, not from the window.
  if (on_card) {
    parent = new QFrame(host.w.get());
    parent->setAutoFillBackground(true);
    QPalette card = parent->palette();
    card.setColor(QPalette::Window, c(theme::CARD));
    parent->setPalette(card);
  }
  QLabel* h = size ? ui::heading(parent, QStringLiteral("Who to call"), size)
                   : ui::heading(parent, QStringLiteral("Who to call"));
  QCOMPARE(h->objectName(), QStringLiteral("heading"));
  QCOMPARE(h->parentWidget(), parent);
  QCOMPARE(h->text(), QStringLiteral("Who to call"));
  QCOMPARE(colour_of(h), c(theme::INK));
  QCOMPARE(background_of(h), c(on_card ? theme::CARD : theme::GROUND));
  QCOMPARE(h->font().family(), ui::qfont(theme::FONT_B).family());
  QCOMPARE(h->font().pointSize(), size ? size : 11);
  QVERIFY(h->font().bold());
  QVERIFY(h->alignment() & Qt::AlignLeft);
  // The colour is taken once, when the heading is made.
  QPalette later = parent->palette();
  // Qt passes a parent's palette change on to children that have not set that colour themselves.
  // The heading must hold its own copy of the background, or this change to BAD would show up in
  // the comparison below.
  later.setColor(QPalette::Window, c(theme::BAD));
  parent->setPalette(later);
  QCOMPARE(background_of(h), c(on_card ? theme::CARD : theme::GROUND));
}

void KitTest::label_data() {
  QTest::addColumn<QString>("colour");  // "-": left out
  QTest::addColumn<int>("font");        // 0 left out, 1 FONT_SUB, 2 empty family
  QTest::addColumn<QString>("ink");
  QTest::addColumn<int>("points");
  QTest::newRow("defaults") << "-" << 0 << "#A9C6E8" << 9;
  QTest::newRow("colour and font given") << "#34D399" << 1 << "#34D399" << 8;
  // An empty colour counts as no colour and gives the same ink as the defaults row. In the row
  // below, a font with an empty family and size 0 likewise falls back to the default 9 points.
  QTest::newRow("empty colour") << "" << 1 << "#A9C6E8" << 8;
  QTest::newRow("empty font") << "#7093BC" << 2 << "#7093BC" << 9;
}

void KitTest::label() {
  QFETCH(QString, colour);
  QFETCH(int, font);
  QFETCH(QString, ink);
  QFETCH(int, points);
  Host host(theme::CARD);
  const QString text = QStringLiteral("First line\nsecond, longer line <b>as typed</b>");
  const std::string col = colour.toStdString();
  const theme::FontSpec chosen = font == 1 ? theme::FONT_SUB : theme::FontSpec{"", 0};
  QLabel* l = colour == QLatin1String("-") ? ui::label(host.w.get(), text)
              : font == 0                  ? ui::label(host.w.get(), text, col)
                                           : ui::label(host.w.get(), text, col, chosen);
  QCOMPARE(l->objectName(), QStringLiteral("label"));
  QCOMPARE(colour_of(l), QColor(ink));
  QCOMPARE(background_of(l), c(theme::CARD));
  QCOMPARE(l->font().family(), ui::qfont(theme::FONT).family());
  QCOMPARE(l->font().pointSize(), points);
  QVERIFY(!l->font().bold());
  QVERIFY(l->alignment() & Qt::AlignLeft);
  // Shown as typed: the markup is text, so the label is as wide as the tags' characters.
  QCOMPARE(l->textFormat(), Qt::PlainText);
  // Only the second line is measured, because the newline still breaks the text and the widest
  // line sets the width. Had the tags been read as markup, they would take no room and the hint
  // would fall short of this.
  QVERIFY(l->sizeHint().width() >=
          QFontMetrics(l->font()).horizontalAdvance(QStringLiteral("second, longer line <b>as typed</b>")));
}

void KitTest::entry_looks_and_width() {
  Host host;
  auto* column = new QVBoxLayout(host.w.get());
  QLineEdit* narrow = ui::entry(host.w.get(), 10);
  QLineEdit* normal = ui::entry(host.w.get());
  QLineEdit* wide = ui::entry(host.w.get(), 64);
  // An entry is only made a child of its parent; placing it in a layout is left to the caller.
  // field(), by contrast, adds its caption and entry to the parent's layout itself.
  QCOMPARE(column->indexOf(normal), -1);
  QCOMPARE(normal->objectName(), QStringLiteral("entry"));
  // Aligning left keeps each entry at its size hint instead of stretching it across the column.
  // The comparison of width with hint further down depends on this.
  for (QLineEdit* e : {narrow, normal, wide}) column->addWidget(e, 0, Qt::AlignLeft);
  host.show();
  const int average = QFontMetrics(normal->font()).averageCharWidth();
  // Subtracting two hints cancels the borders and margins, which are the same for both, and leaves
  // only the characters: 64 - 32 = 32 here and 32 - 10 = 22 on the next line. Together they fix
  // the default width at 32.
  QCOMPARE(wide->sizeHint().width() - normal->sizeHint().width(), 32 * average);
  QCOMPARE(normal->sizeHint().width() - narrow->sizeHint().width(), 22 * average);
  QVERIFY(normal->sizeHint().width() >= 32 * average);
  QCOMPARE(normal->width(), normal->sizeHint().width());

  QCOMPARE(normal->font(), ui::own_words_font(theme::MONO));
  // QFontInfo describes the font that was actually found on the machine, not the one asked for, so
  // this fails if the family is replaced by a proportional one.
  QVERIFY(QFontInfo(normal->font()).fixedPitch());
  QCOMPARE(normal->palette().color(QPalette::Text), c(theme::INK));
  QCOMPARE(pixel(normal, 0, 0), c(theme::EDGE));
  QCOMPARE(pixel(normal, normal->width() - 1, normal->height() - 1), c(theme::EDGE));
  // Three pixels from the right edge and two from the top lies just inside the one-pixel border,
  // in a corner that text does not reach.
  QCOMPARE(pixel(normal, normal->width() - 3, 2), c(theme::CARD_2));
  // Capital H has straight upright strokes, which give paints() fully covered pixels to find.
  normal->setText(QStringLiteral("HHHHHHHH"));
  QVERIFY(paints(normal, c(theme::INK)));
}

void KitTest::entries_show_their_start_without_the_keyboard_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("show");  // the mask, empty for plain text
  QTest::addColumn<bool>("at_start");
  QTest::newRow("typed, then Tab") << "tab" << QString() << true;
  QTest::newRow("typed, then Tab, masked") << "tab" << QStringLiteral("*") << true;
  QTest::newRow("typed, then a click elsewhere") << "click" << QString() << true;
  // A menu takes the keyboard only for a while and then gives it back, so the cursor must stay
  // where the person was typing. The other rows lose the focus for good and go back to the start.
  QTest::newRow("typed, then a menu opens") << "popup" << QString() << false;
}

void KitTest::entries_show_their_start_without_the_keyboard() {
  QFETCH(QString, action);
  QFETCH(QString, show);
  QFETCH(bool, at_start);
  Host host(theme::GROUND, QSize(300, 120));
  auto* column = new QVBoxLayout(host.w.get());
  QLineEdit* e = ui::entry(host.w.get(), 12, show);
  QLineEdit* next = ui::entry(host.w.get(), 12);
  column->addWidget(e, 0, Qt::AlignLeft);
  column->addWidget(next, 0, Qt::AlignLeft);
  host.show();
  // A widget has the keyboard focus only while its window is active, so the focus checks below
  // would time out without this.
  host.w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(host.w.get()));
  // Longer than the entry: the end and the start cannot both be in view.
  const QString value = QStringLiteral("Hawthorn & Finch LLP 020 7946 0321");
  // Guards the test's own premise: if the text fitted, nothing would scroll and the position check
  // at the end would prove nothing.
  QVERIFY(e->fontMetrics().horizontalAdvance(value) > e->width());
  e->setFocus();
  QTRY_VERIFY(e->hasFocus());
  QTest::keyClicks(e, value);
  QCOMPARE(e->cursorPosition(), value.size());
  if (action == QLatin1String("tab")) {
    QTest::keyClick(e, Qt::Key_Tab);
    QTRY_VERIFY(next->hasFocus());
  } else if (action == QLatin1String("click")) {
    QTest::mouseClick(next, Qt::LeftButton);
    QTRY_VERIFY(next->hasFocus());
  } else {
    // No menu is opened. The entry is sent the same event it would get from one, so the reason is
    // exact and the result does not depend on how the window system handles popups.
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(e, &out);
  }
  QCOMPARE(e->text(), value);
  QCOMPARE(e->cursorPosition(), at_start ? 0 : value.size());
  // What is in view follows the cursor: the first character at the left, or the last at the right.
  const QRect cursor = e->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // The cursor's place in the widget shows how far the text has scrolled, which its index in the
  // text cannot. At the start it must lie within two average characters of the left edge; after a
  // popup, in the right half.
  if (at_start)
    QVERIFY2(cursor.left() < 2 * e->fontMetrics().averageCharWidth(), qPrintable(QString::number(cursor.left())));
  else
    QVERIFY2(cursor.left() > e->width() / 2, qPrintable(QString::number(cursor.left())));
}

void KitTest::masked_entries_data() {
  QTest::addColumn<QString>("show");
  QTest::addColumn<QString>("shown");
  QTest::newRow("no mask") << QString() << "secret";
  QTest::newRow("star") << "*"
                        << "******";
  // Only the first character of the mask is used: the six letters of "secret" give six "#" and no
  // "x".
  QTest::newRow("first character only") << "#x"
                                        << "######";
  QTest::newRow("bullet") << QStringLiteral(u"\u2022") << QStringLiteral(u"\u2022").repeated(6);
}

void KitTest::masked_entries() {
  QFETCH(QString, show);
  QFETCH(QString, shown);
  Host host;
  // Both widgets are made before the loop body first runs. The host has no layout here, so this
  // also shows that field() accepts a parent without one.
  for (QLineEdit* e :
       {ui::entry(host.w.get(), 32, show), ui::field(host.w.get(), QStringLiteral("PIN"), QString(), 32, show)}) {
    e->setFocus();
    QTest::keyClicks(e, QStringLiteral("secret"));
    // The mask changes only what is displayed; text() must still give back what was typed.
    QCOMPARE(e->text(), QStringLiteral("secret"));
    QCOMPARE(e->displayText(), shown);
  }
}

void KitTest::field_places_caption_and_prefilled_entry() {
  Host host(theme::GROUND, QSize(400, 300));
  auto* column = new QVBoxLayout(host.w.get());
  // With the column's own margins and spacing at 0, the gaps measured below can come only from
  // field().
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QLabel* before = ui::heading(host.w.get(), QStringLiteral("Organisation"));
  column->addWidget(before);
  QLineEdit* e = ui::field(host.w.get(), QStringLiteral("Name"), QStringLiteral("Example Ltd"));
  // This entry is never put into the column; it serves only as a yardstick for the size hint.
  QLineEdit* plain = ui::entry(host.w.get());
  // The stretch takes up the spare height of the host, so the entry stays at its hinted height,
  // which the last check compares.
  column->addStretch(1);
  host.show();

  QCOMPARE(e->text(), QStringLiteral("Example Ltd"));
  QCOMPARE(e->displayText(), QStringLiteral("Example Ltd"));
  auto* caption = host.w->findChild<QLabel*>(QStringLiteral("caption"));
  QVERIFY(caption);
  QCOMPARE(caption->text(), QStringLiteral("Name"));
  QCOMPARE(colour_of(caption), c(theme::INK_2));
  QCOMPARE(background_of(caption), c(theme::GROUND));
  QCOMPARE(caption->font(), ui::own_words_font(theme::FONT_SUB));
  // Stacked under what was there: 8 above the caption, 2 between caption and entry, both full width.
  const QRect b = in(before, host.w.get()), cap = in(caption, host.w.get()), ent = in(e, host.w.get());
  // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first row
  // below it. A heading 20 pixels high at the top ends at row 19, and the caption must then start
  // at 19 + 1 + 8 = 28.
  QCOMPARE(cap.top(), b.bottom() + 1 + 8);
  QCOMPARE(ent.top(), cap.bottom() + 1 + 2);
  QCOMPARE(cap.width(), 400);
  QCOMPARE(ent.width(), 400);
  // 4 more pixels of room above and below the text than a plain entry.
  QCOMPARE(e->sizeHint().height(), plain->sizeHint().height() + 8);
  QCOMPARE(e->height(), e->sizeHint().height());
}

void KitTest::field_refuses_a_sideways_parent() {
  Host host;
  // field() stacks its caption above its entry, which a horizontal layout would put side by side.
  // The layout itself is not a QWidget, so it does not count in the search for leftovers below.
  new QHBoxLayout(host.w.get());
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ui::field(host.w.get(), QStringLiteral("Name")));
  QVERIFY(host.w->findChildren<QWidget*>().isEmpty());  // nothing made on the way
}

void KitTest::button_variants_data() {
  QTest::addColumn<bool>("primary");
  QTest::addColumn<bool>("danger");
  QTest::addColumn<QString>("background");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("pressed");
  QTest::newRow("ordinary") << false << false << "#0B3768"
                            << "#EAF3FD"
                            << "#134A86";
  QTest::newRow("primary") << true << false << "#1A6FD4"
                           << "#FFFFFF"
                           << "#3B93E8";
  QTest::newRow("danger") << false << true << "#7A2020"
                          << "#FFFFFF"
                          << "#134A86";
  // With both flags set, danger decides the background and primary decides the pressed colour.
  // That is why this row has the background of the danger row and the pressed colour of the
  // primary one.
  QTest::newRow("primary and danger") << true << true << "#7A2020"
                                      << "#FFFFFF"
                                      << "#3B93E8";
}

void KitTest::button_variants() {
  QFETCH(bool, primary);
  QFETCH(bool, danger);
  QFETCH(QString, background);
  QFETCH(QString, caption);
  QFETCH(QString, pressed);
  Host host;
  QPushButton* b = ui::button(
      host.w.get(), QStringLiteral("Build the plan"), [] {}, primary, danger);
  // The host has no layout, so the button must be given its size by hand before its edge pixels
  // mean anything.
  b->move(10, 10);
  b->resize(b->sizeHint());
  host.show();
  QCOMPARE(b->font(), ui::own_words_font(theme::FONT_B));
  // Inner space: 16 px left and right of the caption, 7 above and below.
  const QFontMetrics fm(b->font());
  // The 32 is 16 pixels on each side of the caption, and the 14 on the next line is 7 above and 7
  // below. The text is measured in the button's own font, so the sums hold whatever font the
  // machine supplies.
  QCOMPARE(b->sizeHint().width(), fm.horizontalAdvance(b->text()) + 32);
  QCOMPARE(b->sizeHint().height(), fm.height() + 14);

  QCOMPARE(pixel(b, 0, 0), QColor(background));  // flat: the background reaches the edge
  QVERIFY(paints(b, QColor(caption)));
  // setDown() shows the pressed look without a click, so the command does not run.
  b->setDown(true);
  QCOMPARE(pixel(b, 0, 0), QColor(pressed));
  QVERIFY(paints(b, QColor(QStringLiteral("#FFFFFF"))));
  b->setDown(false);
  b->setEnabled(false);
  QCOMPARE(pixel(b, 0, 0), QColor(background));
  QVERIFY(paints(b, c(theme::INK_3)));
  // The enabled caption colour must be gone entirely; finding INK_3 alone would not rule out text
  // drawn in both colours.
  QVERIFY(!paints(b, QColor(caption)));
}

void KitTest::button_clicks_calls_and_cursor() {
  Host host;
  int calls = 0;
  QPushButton* b = ui::button(host.w.get(), QStringLiteral("Copy"), [&] { ++calls; });
  QPushButton* failing =
      ui::button(host.w.get(), QStringLiteral("Fail"), [] { throw std::runtime_error("no clipboard"); });
  QPushButton* nothing = ui::button(host.w.get(), QStringLiteral("Nothing"), {});
  failing->move(0, 60);
  nothing->move(0, 120);
  host.show();
  QCOMPARE(b->objectName(), QStringLiteral("button"));
  QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(b, Qt::LeftButton);
  QCOMPARE(calls, 1);
  // A disabled button must ignore the click, so the count stays at 1. Once enabled again and given
  // a new caption it must still run the same command, which brings the count to 2.
  b->setEnabled(false);
  QTest::mouseClick(b, Qt::LeftButton);
  QCOMPARE(calls, 1);
  b->setEnabled(true);
  b->setText(QStringLiteral("Copied"));
  QTest::mouseClick(b, Qt::LeftButton);
  QCOMPARE(calls, 2);
  // A failing command is logged; it does not unwind through Qt's event handling.
  QTest::ignoreMessage(QtWarningMsg, "Unhandled failure in the button's command: no clipboard");
  QTest::mouseClick(failing, Qt::LeftButton);
  // A button made with an empty command can still be clicked. Nothing is compared afterwards; the
  // click only has to pass without trouble.
  QTest::mouseClick(nothing, Qt::LeftButton);
}

void KitTest::mono_box_frame_bar_and_padding() {
  Host host(theme::GROUND, QSize(500, 400));
  auto* column = new QVBoxLayout(host.w.get());
  column->setContentsMargins(0, 0, 0, 0);
  auto [frame, text] = ui::mono_box(host.w.get());
  // As with entry(), the caller places the box. What goes into a layout is the frame, and the text
  // widget comes along as its child.
  QCOMPARE(column->indexOf(frame), -1);
  QCOMPARE(frame->objectName(), QStringLiteral("mono_box"));
  QCOMPARE(text->parentWidget(), frame);
  column->addWidget(frame);
  QString lines;
  // Two hundred lines are far more than the 400 pixel host can show, so the bar appears and has
  // somewhere to scroll.
  for (int i = 0; i < 200; ++i) lines += QStringLiteral("%1 step\n").arg(i);
  text->setPlainText(lines);
  host.show();

  const int spacing = QFontMetrics(text->font()).lineSpacing();
  // The default height is 14 lines of text plus 8 pixels above and 8 below. The next line checks
  // the same sum for 5 lines.
  QCOMPARE(text->sizeHint().height(), 14 * spacing + 16);
  QCOMPARE(ui::mono_box(host.w.get(), 5).text->sizeHint().height(), 5 * spacing + 16);
  QCOMPARE(text->font(), ui::own_words_font(theme::MONO));
  QVERIFY(QFontInfo(text->font()).fixedPitch());
  QCOMPARE(text->palette().color(QPalette::Text), c(theme::INK_2));

  // Border in LINE, the text area fills the frame inside it, the bar runs down its right side.
  QCOMPARE(pixel(frame, 0, 0), c(theme::LINE));
  QCOMPARE(in(text, frame), frame->rect().marginsRemoved(QMargins(1, 1, 1, 1)));
  QScrollBar* bar = text->verticalScrollBar();
  QVERIFY(bar->isVisible());
  const QRect b = in(bar, frame);
  // The frame fills the 500 pixel host, so its border lies in columns 0 and 499 and the bar must
  // end at 498, which is the width minus 2. The bottom edge follows the same sum.
  QCOMPARE(b.right(), frame->width() - 2);
  QCOMPARE(b.top(), 1);
  QCOMPARE(b.bottom(), frame->height() - 2);
  QVERIFY(!text->horizontalScrollBar()->isVisible());
  // Text starts 10 px in from the left and 8 down.
  QCOMPARE(in(text->viewport(), text).topLeft(), QPoint(10, 8));
  QCOMPARE(text->cursorRect(text->textCursor()).top(), 0);
  QCOMPARE(pixel(text, 3, 3), c(theme::CARD_2));
  // Bar: CARD slider on a GROUND trough.
  bar->setValue(0);
  // At value 0 the slider sits at the top of the bar, so a point 4 pixels down is on it, while a
  // point 4 pixels from the bottom is on the trough because the text is much longer than the view.
  QCOMPARE(pixel(bar, bar->width() / 2, 4), c(theme::CARD));
  QCOMPARE(pixel(bar, bar->width() / 2, bar->height() - 4), c(theme::GROUND));
  // Linked both ways.
  bar->setValue(bar->maximum());
  // The position at the viewport's corner gives the first line in view, so a high number proves
  // that moving the bar scrolled the text. The lines after it test the other direction, with the
  // cursor moving the bar back to 0.
  QVERIFY(text->cursorForPosition(QPoint(0, 0)).blockNumber() > 150);
  text->moveCursor(QTextCursor::Start);
  text->ensureCursorVisible();
  QCOMPARE(bar->value(), 0);
}

void KitTest::mono_box_wrap_data() {
  QTest::addColumn<int>("wrap");
  QTest::addColumn<int>("min_lines");
  QTest::addColumn<bool>("mid_word");  // whether some visual line ends inside a word
  // The wrap mode travels through the table as an int and is cast back in the test, which spares
  // the enum from being registered as a Qt type.
  QTest::newRow("none") << int(ui::Wrap::NONE) << 1 << false;
  QTest::newRow("char") << int(ui::Wrap::CHAR) << 2 << true;
  QTest::newRow("word") << int(ui::Wrap::WORD) << 2 << false;
}

void KitTest::mono_box_wrap() {
  QFETCH(int, wrap);
  QFETCH(int, min_lines);
  QFETCH(bool, mid_word);
  Host host(theme::GROUND, QSize(300, 300));
  auto* column = new QVBoxLayout(host.w.get());
  auto [frame, text] = ui::mono_box(host.w.get(), 10, static_cast<ui::Wrap>(wrap));
  column->addWidget(frame);
  // Twelve copies of 21 characters make 252, far too many for one line in a host 300 pixels wide,
  // so every mode that wraps must give at least two lines.
  const QString line = QStringLiteral("Restore the backups. ").repeated(12);
  text->setPlainText(line);
  host.show();
  QTextLayout* layout = text->document()->firstBlock().layout();
  QVERIFY(layout->lineCount() >= min_lines);
  if (wrap == int(ui::Wrap::NONE)) QCOMPARE(layout->lineCount(), 1);
  bool inside_word = false;
  // The last visual line is left out, as no character follows it. With Wrap::NONE there is only
  // one line, so the loop does not run and inside_word stays false, as that row expects.
  for (int i = 0; i + 1 < layout->lineCount(); ++i) {
    const QTextLine l = layout->lineAt(i);
    // `end` is the index of the first character on the next line. A break falls inside a word when
    // neither character beside it is a space: "Rest" followed by "ore" counts, "Restore " followed
    // by "the" does not.
    const int end = l.textStart() + l.textLength();
    inside_word = inside_word || (line[end - 1] != QLatin1Char(' ') && line[end] != QLatin1Char(' '));
  }
  QCOMPARE(inside_word, mid_word);
  QVERIFY(!text->horizontalScrollBar()->isVisible());
}

void KitTest::mono_box_hangs_wrapped_lines_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("hang");  // characters the wrapped lines start in
  const QString words = QStringLiteral(
      "Broker Jane Patel 0161 496 0999, ask for the claims desk and give the policy number 12 3456 7890 "
      "before you hire anyone at all");
  // The label with its indent takes 25 characters and 11 spaces follow, so the value starts in
  // column 36, where the wrapped lines must start too. The numbered step counts the same way: 2
  // spaces, "12." and a space make 6.
  QTest::newRow("label and value") << QStringLiteral("  Insurer / cyber policy:           ") + words << 36;
  QTest::newRow("numbered step") << QStringLiteral("  12. ") + words << 6;
  QTest::newRow("bullet") << QStringLiteral("  - ") + words << 4;
  // The short "or: " does not push the wrapped lines further in: they align with the 36 leading
  // spaces, not with column 40.
  QTest::newRow("deputy under its value") << QString(36, QLatin1Char(' ')) + QStringLiteral("or: ") + words << 36;
  // A colon far into a sentence does not make what comes before it a label, so ordinary prose
  // wraps back to the left edge.
  QTest::newRow("prose") << words + QStringLiteral(": once a year") << 0;
}

void KitTest::mono_box_hangs_wrapped_lines() {
  QFETCH(QString, line);
  QFETCH(int, hang);
  // Room for a number beside the deepest indent.
  Host host(theme::GROUND, QSize(520, 400));
  auto* column = new QVBoxLayout(host.w.get());
  auto [frame, text] = ui::mono_box(host.w.get(), 14, ui::Wrap::HANGING);
  column->addWidget(frame);
  text->setPlainText(line + QStringLiteral("\nnext"));
  host.show();
  // What the box gives back is the text as set.
  QCOMPARE(text->toPlainText(), line + QStringLiteral("\nnext"));
  const QTextBlock block = text->document()->firstBlock();
  QTextLayout* layout = block.layout();
  QVERIFY2(layout->lineCount() >= 2, qPrintable(QString::number(layout->lineCount())));
  QTextCursor at(text->document());
  // The left edge of the first character is the base against which the wrapped lines are measured,
  // so the box's own inner space drops out of the sum.
  const int left = text->cursorRect(at).left();
  const qreal space = QFontMetricsF(text->font()).horizontalAdvance(QLatin1Char(' '));
  for (int i = 1; i < layout->lineCount(); ++i) {
    at.setPosition(block.position() + layout->lineAt(i).textStart());
    QVERIFY2(std::abs(text->cursorRect(at).left() - left - hang * space) <= 1, qPrintable(QString::number(i)));
  }
  // No line ends between the digits of a number.
  for (int i = 0; i + 1 < layout->lineCount(); ++i) {
    const QTextLine l = layout->lineAt(i);
    const QString shown = block.text().mid(l.textStart(), l.textLength()).trimmed();
    const QString after = block.text().mid(l.textStart() + l.textLength()).trimmed();
    // Numbers such as "0161 496 0999" contain spaces, at which ordinary wrapping could break.
    // Trimming removes the space at the break, so a split number shows up as a digit on either
    // side of it.
    QVERIFY2(!(shown.back().isDigit() && after.front().isDigit()), qPrintable(shown));
  }
}

void KitTest::mono_box_read_only() {
  Host host;
  auto [frame, text] = ui::mono_box(host.w.get());
  frame->resize(400, 300);
  host.show();
  text->setPlainText(QStringLiteral("PLAN"));
  text->setFocus();
  QTest::keyClicks(text, QStringLiteral("abc"));
  // setPlainText() leaves the cursor at the start, so the typed letters come before PLAN. This
  // also proves that typing reaches the box, without which the read-only check below would mean
  // nothing.
  QCOMPARE(text->toPlainText(), QStringLiteral("abcPLAN"));
  text->setReadOnly(true);
  QTest::keyClicks(text, QStringLiteral("xyz"));
  QCOMPARE(text->toPlainText(), QStringLiteral("abcPLAN"));
}

void KitTest::save_dialog_options_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("suffix");
  QTest::addColumn<QStringList>("filters");
  QTest::newRow("PDF") << "PDF"
                       << ".pdf" << QStringList{"PDF file (*.pdf)", "All files (*)"};
  QTest::newRow("Text") << "Text"
                        << ".txt" << QStringList{"Text file (*.txt)", "All files (*)"};
  // The kind is compared exactly: only "PDF" gives .pdf, and other values get .txt. The filter's
  // caption repeats the kind as given, so an empty kind leaves a caption that starts with a space.
  QTest::newRow("lower-case pdf") << "pdf"
                                  << ".txt" << QStringList{"pdf file (*.txt)", "All files (*)"};
  QTest::newRow("empty") << ""
                         << ".txt" << QStringList{" file (*.txt)", "All files (*)"};
}

void KitTest::save_dialog_options() {
  QFETCH(QString, kind);
  QFETCH(QString, suffix);
  QFETCH(QStringList, filters);
  const ui::SaveOptions options = ui::save_dialog_options(kind);
  QCOMPARE(options.suffix, suffix);
  QCOMPARE(options.filters, filters);
}

void KitTest::save_dialog_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("typed");  // empty: keep the proposed name
  QTest::addColumn<bool>("accept");
  QTest::addColumn<QString>("chosen");  // file name expected back, empty for a cancel
  QTest::newRow("PDF, proposed name") << "PDF" << QString() << true << "incident-response-plan-2024-06-30.pdf";
  QTest::newRow("PDF, typed without extension") << "PDF"
                                                << "plan" << true << "plan.pdf";
  QTest::newRow("Text, typed without extension") << "Text"
                                                 << "plan" << true << "plan.txt";
  // The default suffix is added only to a name that has none, so notes.md stays as typed even
  // though the kind is Text.
  QTest::newRow("typed with its own extension") << "Text"
                                                << "notes.md" << true << "notes.md";
  QTest::newRow("cancelled") << "PDF" << QString() << false << QString();
}

void KitTest::save_dialog() {
  QFETCH(QString, kind);
  QFETCH(QString, typed);
  QFETCH(bool, accept);
  QFETCH(QString, chosen);
  QTemporaryDir dir;
  const QString proposed = kind == QLatin1String("PDF") ? QStringLiteral("incident-response-plan-2024-06-30.pdf")
                                                        : QStringLiteral("incident-response-plan.txt");
  bool seen = false;
  // save_dialog() does not return until the dialog closes, so the steps that work the dialog must
  // be queued beforehand. The timer fires inside the dialog's own event loop, where the dialog is
  // the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    seen = true;
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    // The options hold the suffix with its dot and the dialog reports it without, so ".pdf" is
    // compared as "pdf".
    QCOMPARE(dialog->defaultSuffix(), ui::save_dialog_options(kind).suffix.mid(1));
    QCOMPARE(dialog->nameFilters(), ui::save_dialog_options(kind).filters);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    QCOMPARE(name->text(), proposed);
    dialog->setDirectory(dir.path());
    if (!typed.isEmpty()) {
      name->clear();
      QTest::keyClicks(name, typed);
    } else {
      // The proposed name is entered again after the change of directory, so this row does not
      // depend on what that change leaves in the name box.
      name->setText(proposed);
    }
    if (accept)
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept, which adds the suffix
    else
      dialog->reject();
  });
  const QString path = ui::save_dialog(proposed, kind);
  // In the cancelled row an empty path alone would not show that a dialog ever opened; `seen`
  // does.
  QVERIFY(seen);
  QCOMPARE(path, chosen.isEmpty() ? QString() : QDir(dir.path()).filePath(chosen));
}

// Linux files often have no extension at all; "All files" must list them too.
void KitTest::all_files_lists_names_without_a_dot() {
  QTemporaryDir dir;
  // README is the name that matters here: a pattern such as "*.*" would leave it out, while "*"
  // takes in all three.
  for (const char* name : {"README", "plan.pdf", "notes.txt"}) {
    QFile f(QDir(dir.path()).filePath(QString::fromLatin1(name)));
    QVERIFY(f.open(QIODevice::WriteOnly));
  }
  QStringList listed;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    const auto close = qScopeGuard([dialog] { dialog->reject(); });  // a failed check must not leave it open
    dialog->setDirectory(dir.path());
    // The last filter in the list is "All files (*)"; the first would show only PDF files.
    dialog->selectNameFilter(ui::save_dialog_options(QStringLiteral("PDF")).filters.last());
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QVERIFY(view);
    const auto names = [view] {
      QStringList out;
      const QModelIndex root = view->rootIndex();
      for (int row = 0; row < view->model()->rowCount(root); ++row)
        out << view->model()->index(row, 0, root).data().toString();
      out.sort();
      return out;
    };
    // The dialog's file model reads the directory in the background, so the names turn up some
    // time after setDirectory(). The check therefore asks again until all three are there or the
    // time runs out.
    QTRY_COMPARE(names().size(), 3);
    // The names are copied out because the guard closes the dialog when this function ends; they
    // are compared only after save_dialog() has returned.
    listed = names();
  });
  ui::save_dialog(QStringLiteral("plan.pdf"), QStringLiteral("PDF"));
  // The sort goes by character code, which puts the capital R of README before the lower-case
  // names.
  QCOMPARE(listed, (QStringList{"README", "notes.txt", "plan.pdf"}));
}

void KitTest::entries_and_buttons_draw_their_style_sheet_look_data() {
  QTest::addColumn<QString>("kind");  // entry, field, button, primary, danger
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("state");  // plain, focused, selected, hovered, pressed, checked, disabled, styled box
  QTest::addColumn<qreal>("scale");    // device pixels per pixel
  // Entries give 2 kinds, 6 states, 2 texts and 4 scales, or 96 rows, and buttons below give 3 × 7
  // × 4 × 3 = 252. The state lists differ on purpose of type: "selected" occurs only for entries,
  // "pressed" and "checked" only for buttons, and the casts in the test rely on that.
  for (const char* kind : {"entry", "field"})
    for (const QString& state : {QStringLiteral("plain"), QStringLiteral("focused"), QStringLiteral("selected"),
                                 QStringLiteral("hovered"), QStringLiteral("disabled"), QStringLiteral("styled box")})
      for (const char* text : {"", "Riverside Housing Ltd +44 161 496 0000 and more than fits in the box"})
        for (const qreal scale : {1.0, 1.25, 1.5, 2.0})
          QTest::newRow(qPrintable(
              QStringLiteral("%1, %2, %3 chars, x%4").arg(QLatin1String(kind), state).arg(qstrlen(text)).arg(scale)))
              << kind << text << state << scale;
  for (const char* kind : {"button", "primary", "danger"})
    for (const QString& state :
         {QStringLiteral("plain"), QStringLiteral("focused"), QStringLiteral("hovered"), QStringLiteral("pressed"),
          QStringLiteral("checked"), QStringLiteral("disabled"), QStringLiteral("styled box")})
      for (const char* text : {"Build the plan", "Open\u2026", "\u2191", ""})
        for (const qreal scale : {1.0, 1.25, 2.0})
          QTest::newRow(qPrintable(QStringLiteral("%1, %2, \"%3\", x%4")
                                       .arg(QLatin1String(kind), state, QString::fromUtf8(text))
                                       .arg(scale)))
              << kind << QString::fromUtf8(text) << state << scale;
}

void KitTest::entries_and_buttons_draw_their_style_sheet_look() {
  QFETCH(QString, kind);
  QFETCH(QString, text);
  QFETCH(QString, state);
  QFETCH(qreal, scale);
  const int flash = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);  // a steady text cursor, the same in both pictures
  const auto restore = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
  Host host(theme::GROUND, QSize(700, 200));
  QWidget* place = host.w.get();
  if (state == QLatin1String("styled box")) {
    // A container's style sheet for other kinds of widget reaches these too, through Qt's engine.
    place = new QWidget(host.w.get());
    place->setGeometry(0, 0, 700, 200);
    place->setStyleSheet(
        QStringLiteral("QComboBox { background: #02121F; } QListWidget { border: 1px solid #134A86; }"));
  }
  QWidget* kit = nullptr;
  QWidget* sheet = nullptr;
  if (kind == QLatin1String("entry") || kind == QLatin1String("field")) {
    const bool field = kind == QLatin1String("field");
    auto* column = new QVBoxLayout(place);
    QLineEdit* e = field ? ui::field(place, QStringLiteral("Name"), text) : ui::entry(place);
    e->setText(text);
    // field() has already put its entry into this column; a plain entry still has to be added.
    if (!field) column->addWidget(e);
    auto* reference = new QLineEdit(text, place);
    reference->setFont(e->font());
    reference->setStyleSheet(entry_sheet(field ? 4 : 0));
    column->addWidget(reference);
    // Setting a text leaves the cursor at its end, which scrolls a long text out of view on the
    // left. With both cursors at 0 the two pictures start at the same character.
    for (QLineEdit* one : {e, reference}) one->setCursorPosition(0);
    kit = e;
    sheet = reference;
  } else {
    const bool primary = kind == QLatin1String("primary");
    const bool danger = kind == QLatin1String("danger");
    QPushButton* b = ui::button(
        place, text, [] {}, primary, danger);
    auto* reference = new QPushButton(text, place);
    reference->setFont(b->font());
    // Repeats the kit's choice of colours for the reference button: danger comes before primary
    // for the background, either one gives a white caption, and primary alone decides the pressed
    // colour.
    reference->setStyleSheet(button_sheet(danger    ? "#7A2020"
                                          : primary ? "#1A6FD4"
                                                    : "#0B3768",
                                          (danger || primary) ? "#FFFFFF" : "#EAF3FD",
                                          primary ? "#3B93E8" : "#134A86"));
    b->setGeometry(QRect(QPoint(10, 10), b->sizeHint()));
    reference->setGeometry(QRect(QPoint(10, 100), reference->sizeHint()));
    kit = b;
    sheet = reference;
  }
  host.show();
  QSize hint = sheet->sizeHint();
  if (qobject_cast<QLineEdit*>(kit)) {
    // The kit's entries are 32 average characters wide where Qt's are 17 'x'.
    const QFontMetrics fm(kit->font());
    // Swaps Qt's share of the width for the kit's and leaves borders and margins alone. If both
    // the average character and the "x" were 8 pixels wide, this would add 256 - 136 = 120. The
    // minimum size needs no such correction.
    hint.rwidth() += 32 * fm.averageCharWidth() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
  }
  QCOMPARE(kit->sizeHint(), hint);
  QCOMPARE(kit->minimumSizeHint(), sheet->minimumSizeHint());
  QCOMPARE(kit->size(), sheet->size());
  // Painted by the widget itself, without a style sheet to parse; only an entry that a container's
  // sheet reaches carries one, so that Qt's engine draws it whole.
  QCOMPARE(kit->styleSheet().isEmpty(), state != QLatin1String("styled box") || !qobject_cast<QLineEdit*>(kit));

  // Puts `w` in the state of this row and returns its picture.
  const auto picture = [&](QWidget* w) {
    // Showing the window or taking the first picture may have left the focus on one of the two
    // widgets. Clearing it first means that only the rows that ask for focus show it.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    if (state == QLatin1String("disabled")) w->setEnabled(false);
    if (state == QLatin1String("pressed")) static_cast<QPushButton*>(w)->setDown(true);
    if (state == QLatin1String("checked")) {
      static_cast<QPushButton*>(w)->setCheckable(true);
      static_cast<QPushButton*>(w)->setChecked(true);
    }
    if (state == QLatin1String("hovered")) {
      QTest::mouseMove(w, w->rect().center());
      // A lambda that returns a picture cannot use QVERIFY, which returns nothing. It hands back a
      // null picture instead, and the check after both calls turns that into a failure.
      if (!QTest::qWaitFor([w] { return w->underMouse(); })) return QImage();
    }
    if (state == QLatin1String("focused") || state == QLatin1String("selected")) {
      w->setFocus(Qt::TabFocusReason);
      if (!QTest::qWaitFor([w] { return w->hasFocus(); })) return QImage();
      if (state == QLatin1String("selected")) static_cast<QLineEdit*>(w)->selectAll();
    }
    // At the scales of common screens: the border must fall on the same device pixels.
    return testsupport::picture_at(w, scale);
  };
  // The state set on a widget is not undone, which is fine because each of the two widgets is
  // pictured once and the next row builds new ones.
  const QImage drawn = picture(kit);
  const QImage expected = picture(sheet);
  QVERIFY(!drawn.isNull() && !expected.isNull());
  const QString difference = testsupport::picture_difference(drawn, expected, QStringLiteral("kit-look"));
  if (!difference.isEmpty()) QFAIL(qPrintable(difference));
}

void KitTest::labels_measure_as_qt_does_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("wrapped");    // whether both labels wrap their text at first
  QTest::addColumn<QString>("change");  // what happens to both labels after the first measurement
  const QStringList texts{
      QString(),
      QStringLiteral("Name"),
      QStringLiteral("Restored the form from last time. The plan was due for review on 2024-01-31."),
      QStringLiteral("first line\na much longer second line"),
      QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD, right to left"),
      QStringLiteral(u"Caf\u00E9 \u6771\u4EAC \u2191\u2193 \u25CF"),
      QStringLiteral("Fish && chips & peas")};
  // Seven texts, wrapped or not, with nine changes make 126 rows. Newlines in the text become
  // spaces in the row's name only, not in the text that is measured.
  for (const QString& text : texts)
    for (const bool wrapped : {false, true})
      for (const char* change :
           {"none", "text", "font", "margins", "minimum width", "maximum width", "wrap", "right aligned", "selectable"})
        QTest::newRow(qPrintable(QStringLiteral("%1%2: %3")
                                     .arg(text.left(24).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                          wrapped ? QStringLiteral(" (wrapped)") : QString(), QLatin1String(change))))
            << text << wrapped << change;
}

void KitTest::labels_measure_as_qt_does() {
  QFETCH(QString, text);
  QFETCH(bool, wrapped);
  QFETCH(QString, change);
  Host host;
  QLabel* kit = ui::label(host.w.get(), text, theme::INK_2, theme::MONO);
  auto* qt = new QLabel(text, host.w.get());
  // The reference label takes over the kit label's format, alignment and font, so any difference
  // in the sizes can come only from how the two measure.
  qt->setTextFormat(kit->textFormat());
  qt->setAlignment(kit->alignment());
  qt->setFont(kit->font());
  for (QLabel* l : {kit, qt}) l->setWordWrap(wrapped);
  host.show();
  // The heights a layout asks a wrapped label for, each width twice (any below zero is none).
  const auto same_heights = [&] {
    // Each positive width comes back after others have been asked for, so an answer remembered for
    // one width must not be given for another. The two negative values check that widths below
    // zero are treated as Qt treats them.
    for (const int width : {40, 120, 400, -10, 40, 120, 400, -1})
      if (kit->heightForWidth(width) != qt->heightForWidth(width)) return false;
    return true;
  };
  QCOMPARE(kit->sizeHint(), qt->sizeHint());
  QCOMPARE(kit->minimumSizeHint(), qt->minimumSizeHint());
  QVERIFY(same_heights());
  // The change comes after a full round of measuring, so a size kept from before it would show as
  // a difference below. At most one of these conditions applies in a row; "none" simply measures
  // again.
  for (QLabel* l : {kit, qt}) {
    if (change == QLatin1String("text")) l->setText(text + QStringLiteral(" and then some more words"));
    if (change == QLatin1String("font")) l->setFont(ui::qfont(theme::FONT_H));
    if (change == QLatin1String("margins")) l->setContentsMargins(3, 5, 7, 11);
    if (change == QLatin1String("minimum width")) l->setMinimumWidth(90);
    if (change == QLatin1String("maximum width")) l->setMaximumWidth(150);
    if (change == QLatin1String("wrap")) l->setWordWrap(!wrapped);
    if (change == QLatin1String("right aligned")) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (change == QLatin1String("selectable")) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  QCOMPARE(kit->sizeHint(), qt->sizeHint());
  QCOMPARE(kit->minimumSizeHint(), qt->minimumSizeHint());
  QVERIFY(same_heights());
}

void KitTest::hinting_data() {
  QTest::addColumn<bool>("antialias");
  QTest::addColumn<bool>("hinting");
  QTest::addColumn<int>("style");
  QTest::addColumn<bool>("unhinted");
  QTest::newRow("smoothed, slight: the distributions' default") << true << true << FC_HINT_SLIGHT << true;
  QTest::newRow("smoothed, hint style none") << true << true << FC_HINT_NONE << true;
  // The style still says full here, but with hinting switched off it has no effect, so the text
  // counts as unhinted.
  QTest::newRow("smoothed, hinting off") << true << false << FC_HINT_FULL << true;
  QTest::newRow("smoothed, medium") << true << true << FC_HINT_MEDIUM << false;
  QTest::newRow("smoothed, full") << true << true << FC_HINT_FULL << false;
  // Only smoothed text may lose its hinting: the same slight style that gives true in the first
  // row gives false here.
  QTest::newRow("not smoothed, slight") << false << true << FC_HINT_SLIGHT << false;
}

// Slight hinting is left out, as it changes next to nothing; a configuration that asks for more,
// or for sharp unsmoothed text, keeps what it asks for.
void KitTest::hinting() {
  QFETCH(bool, antialias);
  QFETCH(bool, hinting);
  QFETCH(int, style);
  QFETCH(bool, unhinted);
  QCOMPARE(ui::detail::draws_unhinted(antialias, hinting, style), unhinted);
}

void KitTest::needs_shaping_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("needs");
  QTest::newRow("empty") << QString() << false;
  QTest::newRow("English, digits, signs")
      << QStringLiteral("Broker Jane Patel 0161 496 0999, \u00A35 \u2013 50%") << false;
  QTest::newRow("accented Latin, one code point each")
      << QStringLiteral("\u0141\u00F3d\u017A Caf\u00E9 Ba\u0431\u0259k") << false;
  QTest::newRow("Greek") << QStringLiteral("\u0391\u03B8\u03AE\u03BD\u03B1") << false;
  QTest::newRow("Cyrillic") << QStringLiteral("\u041C\u043E\u0441\u043A\u0432\u0430") << false;
  QTest::newRow("arrows and a single-code-point sign") << QStringLiteral("\u2192 \u260E") << false;
  // Of the two marked letters only the Z needs shaping, because its cedilla is a separate code
  // point. The u with its macron is a single one, like those in the accented Latin row.
  QTest::newRow("a combining mark") << QStringLiteral("Ab\u016B Z\u0327aby") << true;
  QTest::newRow("Arabic") << QStringLiteral("\u0645\u0631\u062D\u0628\u0627") << true;
  QTest::newRow("Hebrew") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD") << true;
  QTest::newRow("Devanagari") << QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947") << true;
  QTest::newRow("Han") << QStringLiteral("\u6771\u4EAC") << true;
  // The sign itself passes without shaping in the arrows row above; it is the selector after it
  // that makes the difference.
  QTest::newRow("an emoji with its presentation selector") << QStringLiteral("\u260E\uFE0F") << true;
  // A QString holds such a character as two UTF-16 units, so it has to be recognised from a
  // surrogate rather than from one value.
  QTest::newRow("beyond the Basic Multilingual Plane") << QStringLiteral("ok \U0001F600") << true;
  QTest::newRow("a joiner") << QStringLiteral("a\u200Db") << true;
}

void KitTest::needs_shaping() {
  QFETCH(QString, text);
  QFETCH(bool, needs);
  QCOMPARE(ui::needs_shaping(text), needs);
  // text_font() must reach the same verdict as needs_shaping(): the plain qfont() when the text
  // needs shaping, and the font of the program's own words when it does not.
  QCOMPARE(ui::text_font(theme::MONO, text), needs ? ui::qfont(theme::MONO) : ui::own_words_font(theme::MONO));
}

void KitTest::what_a_person_types_is_shaped_data() {
  QTest::addColumn<QString>("widget");
  for (const char* widget : {"label", "entry", "field", "mono box", "text box", "list", "choice"})
    QTest::newRow(widget) << QString::fromLatin1(widget);
}

// Whatever a person types or a file holds is laid out with a shaping engine as soon as it needs
// one, so that Arabic letters join and marks sit on their letters: each such widget draws Arabic
// exactly as it does in a font that asks for shaping, and not as it would without. Latin text
// shares the program's own words' font, and a widget goes back to it when the Arabic goes.
void KitTest::what_a_person_types_is_shaped() {
  QFETCH(QString, widget);
  const QString arabic = QStringLiteral(u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645");
  const QString latin = QStringLiteral("Riverside Housing");
  const theme::FontSpec wanted = widget == QLatin1String("list") || widget == QLatin1String("choice") ? theme::FONT_SUB
                                 : widget == QLatin1String("label")                                   ? theme::FONT
                                                                                                      : theme::MONO;
  Host host;
  QWidget* w = nullptr;
  std::function<void(const QString&)> show_text;
  if (widget == QLatin1String("label")) {
    auto* l = ui::label(host.w.get(), latin);
    // A label does not follow its text by itself: whoever changes the text calls fit_font()
    // afterwards. The other widgets here adjust their font on their own, so their functions only
    // set the text.
    show_text = [l, wanted](const QString& t) {
      l->setText(t);
      ui::fit_font(l, wanted, t);
    };
    w = l;
  }
  if (widget == QLatin1String("entry") || widget == QLatin1String("field")) {
    QLineEdit* e = widget == QLatin1String("entry") ? ui::entry(host.w.get(), 20)
                                                    : ui::field(host.w.get(), QStringLiteral("Name"), latin);
    show_text = [e](const QString& t) { e->setText(t); };
    w = e;
  }
  if (widget == QLatin1String("mono box")) {
    QTextEdit* t = ui::mono_box(host.w.get(), 4).text;
    show_text = [t](const QString& text) { t->setPlainText(text); };
    w = t;
  }
  if (widget == QLatin1String("text box")) {
    auto* t = new QPlainTextEdit(host.w.get());
    ui::keep_text_font(t, wanted);
    show_text = [t](const QString& text) { t->setPlainText(text); };
    w = t;
  }
  if (widget == QLatin1String("list")) {
    auto* l = new QListWidget(host.w.get());
    l->addItem(latin);
    ui::keep_text_font(l, wanted);
    // The Latin item stays at the top and the Arabic is added below it, so the list must look
    // beyond its first item to choose the font. takeItem() hands the item over to the caller,
    // hence the delete.
    show_text = [l](const QString& t) {
      while (l->count() > 1) delete l->takeItem(1);
      if (t != l->item(0)->text()) l->addItem(t);
    };
    w = l;
  }
  if (widget == QLatin1String("choice")) {
    auto* c = new QComboBox(host.w.get());
    c->addItem(latin);
    ui::keep_text_font(c, wanted);
    // The first choice stays Latin. The Arabic is added second and made current, and removed again
    // when the Latin text returns.
    show_text = [c](const QString& t) {
      while (c->count() > 1) c->removeItem(1);
      if (t != c->itemText(0)) {
        c->addItem(t);
        c->setCurrentIndex(1);
      } else {
        c->setCurrentIndex(0);
      }
    };
    w = c;
  }
  QVERIFY(w);
  show_text(latin);
  QCOMPARE(w->font(), ui::own_words_font(wanted));

  show_text(arabic);
  // Lets any work queued by the change of text run before the font is read.
  QApplication::processEvents();
  QCOMPARE(w->font(), ui::qfont(wanted));
  w->resize(300, 60);
  host.show();
  // Draws the widget in its present font with only the shaping strategy replaced. The strategy
  // stays set on the widget afterwards, so the first picture, which uses the widget's own, has to
  // be taken before the other two.
  const auto picture = [&](QFont::StyleStrategy strategy) {
    QFont font = w->font();
    font.setStyleStrategy(strategy);
    w->setFont(font);
    QApplication::processEvents();
    QImage shot(w->size(), QImage::Format_RGB32);
    w->render(&shot);
    return shot;
  };
  const QImage drawn = picture(w->font().styleStrategy());
  QVERIFY(drawn == picture(QFont::PreferDefault));
  // Shows that the comparison above can fail at all: if joined and unjoined letters looked alike
  // in this font, equal pictures would prove nothing.
  QVERIFY(drawn != picture(QFont::PreferNoShaping));

  show_text(latin);
  QApplication::processEvents();
  QCOMPARE(w->font(), ui::own_words_font(wanted));
}

void KitTest::keep_text_font_needs_a_widget_with_text() {
  Host host;
  // A bare frame has no text whose changes could be followed, so it is refused like the null
  // widget on the next line.
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ui::keep_text_font(new QFrame(host.w.get()), theme::MONO));
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ui::fit_font(nullptr, theme::MONO, QString()));
}

// Supplies main() with a QApplication, which must exist before any widget is made. The moc file is
// included after it because the class with Q_OBJECT is defined in this source file rather than in
// a header.
QTEST_MAIN(KitTest)
#include "kit_test.moc"
