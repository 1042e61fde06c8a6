// The window's check boxes and radio buttons against stock Qt ones carrying the style sheets they
// replace, drawn by Qt's style-sheet engine: the same sizes, pixels, clickable area and keys.
#include "detail/marks.h"

#include "support/pictures.h"

#include "theme/theme.h"
#include "ui/ui.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QImage>
#include <QtTest>

#include <memory>

namespace {

QString hex(theme::ThemeColour colour) {
  return ui::qcolor(colour).name();
}

// The look the window's radio buttons had, set on the box holding them.
QString radio_sheet() {
  return QStringLiteral(
             "QRadioButton { background: %1; color: %2; border: none; outline: none; text-align: left; }"
             "QRadioButton:hover { background: %1; color: %3; }"
             "QRadioButton::indicator { width: 12px; height: 12px; border: 1px solid %4; border-radius: 7px;"
             " background: %5; }"
             "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5,"
             " fx:0.5, fy:0.5, stop:0 %3, stop:0.45 %3, stop:0.5 %5, stop:1 %5); }")
      .arg(hex(theme::GROUND), hex(theme::INK_2), hex(theme::INK), hex(theme::EDGE), hex(theme::CARD_2));
}

// The look the window's check boxes had.
QString check_sheet() {
  return QStringLiteral(
             "QCheckBox { background: %1; color: %2; border: none; outline: none; }"
             "QCheckBox:hover, QCheckBox:focus { color: %3; }"
             "QCheckBox::indicator { width: 12px; height: 12px; border: 1px solid %4; background: %5; }"
             "QCheckBox::indicator:focus { border: 1px solid %6; }"
             "QCheckBox::indicator:checked { width: 8px; height: 8px; background: %3; border: 3px solid %5; }"
             "QCheckBox::indicator:checked:focus { border: 3px solid %6; }")
      .arg(hex(theme::GROUND), hex(theme::INK_2), hex(theme::INK), hex(theme::LINE), hex(theme::CARD_2),
           hex(theme::CYAN));
}

// A shown window on GROUND holding one of ours and, in a box carrying the old sheet, a stock one,
// each wider than it asks, as the form's column lays them out.
struct Pair {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  QAbstractButton* flat = nullptr;
  QAbstractButton* stock = nullptr;

  Pair(bool radio, const QString& text) {
    QPalette p = window->palette();
    p.setColor(QPalette::Window, ui::qcolor(theme::GROUND));
    window->setPalette(p);
    window->setAutoFillBackground(true);
    window->resize(500, 200);
    auto* box = new QWidget(window.get());
    box->setGeometry(0, 100, 500, 100);
    box->setStyleSheet(radio ? radio_sheet() : check_sheet());
    if (radio) {
      flat = new detail::FlatRadio(window.get());
      stock = new QRadioButton(box);
    } else {
      flat = new detail::FlatCheck(QString(), window.get());
      stock = new QCheckBox(box);
    }
    for (QAbstractButton* b : {flat, stock}) {
      b->setFont(ui::own_words_font(theme::FONT_SUB));
      b->setText(text);
      // Apart, so that each has a group of its own.
      b->setAutoExclusive(false);
    }
    flat->setGeometry(QRect(QPoint(10, 10), flat->sizeHint() + QSize(60, 0)));
    stock->setGeometry(QRect(QPoint(10, 10), stock->sizeHint() + QSize(60, 0)));
  }
  bool show() {
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
  }
};

}  // namespace

class MarksTest : public QObject {
  Q_OBJECT

 private slots:
  void marks_draw_their_style_sheet_look_data();
  void marks_draw_their_style_sheet_look();
  void clicks_land_where_they_did_data();
  void clicks_land_where_they_did();
  void keys_do_what_they_did_data();
  void keys_do_what_they_did();
};

void MarksTest::marks_draw_their_style_sheet_look_data() {
  QTest::addColumn<bool>("radio");
  QTest::addColumn<bool>("checked");
  QTest::addColumn<QString>("state");  // plain, hovered, focused, disabled
  QTest::addColumn<QString>("text");
  QTest::addColumn<qreal>("scale");  // device pixels per pixel
  for (const bool radio : {true, false})
    for (const bool checked : {false, true})
      for (const char* state : {"plain", "hovered", "focused", "disabled"})
        // One line, and two as the incident types are broken between words.
        for (const char* text :
             {"Operational technology", "Ransomware or other malware that\nencrypts or locks systems"})
          for (const qreal scale : {1.0, 1.25, 1.5, 2.0})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3, %4 line(s), x%5")
                                         .arg(radio ? "radio" : "check", checked ? "checked" : "unchecked")
                                         .arg(QLatin1String(state))
                                         .arg(QString::fromLatin1(text).count(QLatin1Char('\n')) + 1)
                                         .arg(scale)))
                << radio << checked << QString::fromLatin1(state) << QString::fromLatin1(text) << scale;
}

void MarksTest::marks_draw_their_style_sheet_look() {
  QFETCH(bool, radio);
  QFETCH(bool, checked);
  QFETCH(QString, state);
  QFETCH(QString, text);
  QFETCH(qreal, scale);
  Pair pair(radio, text);
  QVERIFY(pair.show());
  QCOMPARE(pair.flat->sizeHint(), pair.stock->sizeHint());
  QCOMPARE(pair.flat->minimumSizeHint(), pair.stock->minimumSizeHint());
  QVERIFY(pair.flat->styleSheet().isEmpty() && pair.flat->parentWidget()->styleSheet().isEmpty());

  // Puts `b` in the state of this row and returns its picture.
  const auto picture = [&](QAbstractButton* b, const QString& now) {
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QTest::mouseMove(pair.window.get(), QPoint(490, 190));  // away from both
    b->setEnabled(now != QLatin1String("disabled"));
    b->setChecked(checked);
    if (now == QLatin1String("hovered")) {
      QTest::mouseMove(b, b->rect().center());
      if (!QTest::qWaitFor([b] { return b->underMouse(); })) return QImage();
    }
    if (now == QLatin1String("focused")) {
      b->setFocus(Qt::TabFocusReason);
      if (!QTest::qWaitFor([b] { return b->hasFocus(); })) return QImage();
    }
    QImage shot(b->size() * scale, QImage::Format_RGB32);
    shot.setDevicePixelRatio(scale);
    shot.fill(Qt::black);
    b->render(&shot);
    return shot;
  };
  const QImage drawn = picture(pair.flat, state);
  const QImage expected = picture(pair.stock, state);
  QVERIFY(!drawn.isNull() && !expected.isNull());
  // The state shows where the sheet says it does: hovered captions brighten, and a focused
  // check box brightens its caption and edge.
  const bool shows = state == QLatin1String("hovered") || (state == QLatin1String("focused") && !radio);
  if (shows) QVERIFY(expected != picture(pair.stock, QStringLiteral("plain")));
  const QString difference = testsupport::picture_difference(drawn, expected, QStringLiteral("marks"));
  if (!difference.isEmpty()) QFAIL(qPrintable(difference));
}

void MarksTest::clicks_land_where_they_did_data() {
  QTest::addColumn<bool>("radio");
  QTest::addColumn<QString>("text");
  for (const bool radio : {true, false})
    for (const char* text : {"", "OT", "Ransomware or other malware that\nencrypts or locks systems"})
      QTest::newRow(qPrintable(QStringLiteral("%1, \"%2\"").arg(radio ? "radio" : "check", QLatin1String(text))))
          << radio << QString::fromLatin1(text);
}

void MarksTest::clicks_land_where_they_did() {
  QFETCH(bool, radio);
  QFETCH(QString, text);
  Pair pair(radio, text);
  QVERIFY(pair.show());
  QCOMPARE(pair.flat->size(), pair.stock->size());
  // Every third pixel across both, and a click on each: the same points must reach each one.
  const auto reached = [](QAbstractButton* b) {
    int clicks = 0;
    const QMetaObject::Connection counted = QObject::connect(b, &QAbstractButton::clicked, b, [&clicks] { ++clicks; });
    QList<QPoint> points;
    for (int y = 0; y < b->height(); y += 3)
      for (int x = 0; x < b->width(); x += 3) {
        const int before = clicks;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(x, y));
        if (clicks > before) points.append(QPoint(x, y));
      }
    QObject::disconnect(counted);
    return points;
  };
  const QList<QPoint> flat = reached(pair.flat);
  QVERIFY(!flat.isEmpty());
  QCOMPARE(flat, reached(pair.stock));
}

void MarksTest::keys_do_what_they_did_data() {
  QTest::addColumn<bool>("radio");
  QTest::addColumn<int>("from");  // the button checked and focused at first
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<QList<bool>>("checked");  // afterwards, for each of the three
  const QList<bool> first{true, false, false};
  const QList<bool> second{false, true, false};
  const QList<bool> third{false, false, true};
  QTest::newRow("radio, down") << true << 0 << QList<int>{Qt::Key_Down} << second;
  QTest::newRow("radio, down twice") << true << 0 << QList<int>{Qt::Key_Down, Qt::Key_Down} << third;
  QTest::newRow("radio, down and up") << true << 0 << QList<int>{Qt::Key_Down, Qt::Key_Up} << first;
  // Sideways there is no other button in a column: the choice stays.
  QTest::newRow("radio, right") << true << 0 << QList<int>{Qt::Key_Right} << first;
  QTest::newRow("radio, left") << true << 1 << QList<int>{Qt::Key_Left} << second;
  QTest::newRow("radio, space") << true << 1 << QList<int>{Qt::Key_Space} << second;
  QTest::newRow("check, space") << false << 0 << QList<int>{Qt::Key_Space} << first;
  QTest::newRow("check, space twice") << false << 1 << QList<int>{Qt::Key_Space, Qt::Key_Space}
                                      << QList<bool>{false, false, false};
  // What the arrows do among check boxes, Qt decides: the same for both.
  QTest::newRow("check, down and space") << false << 0 << QList<int>{Qt::Key_Down, Qt::Key_Space} << QList<bool>();
}

void MarksTest::keys_do_what_they_did() {
  QFETCH(bool, radio);
  QFETCH(int, from);
  QFETCH(QList<int>, keys);
  QFETCH(QList<bool>, checked);
  QWidget window;
  window.resize(500, 300);
  // Three of ours in a column and group as the form has them, and three stock ones under the sheet.
  const auto column = [&](bool flat) {
    auto* box = new QWidget(&window);
    box->setGeometry(flat ? 0 : 250, 0, 250, 300);
    if (!flat) box->setStyleSheet(radio ? radio_sheet() : check_sheet());
    auto* layout = new QVBoxLayout(box);
    auto* group = radio ? new QButtonGroup(box) : nullptr;
    QList<QAbstractButton*> buttons;
    for (const char* text : {"Ransomware", "Malware", "Data exposure"}) {
      QAbstractButton* b = nullptr;
      if (radio)
        b = flat ? static_cast<QAbstractButton*>(new detail::FlatRadio(box)) : new QRadioButton(box);
      else
        b = flat ? static_cast<QAbstractButton*>(new detail::FlatCheck(QString(), box)) : new QCheckBox(box);
      b->setText(QString::fromLatin1(text));
      if (group) group->addButton(b);
      layout->addWidget(b);
      buttons.append(b);
    }
    return buttons;
  };
  const QList<QAbstractButton*> flat = column(true);
  const QList<QAbstractButton*> stock = column(false);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // Returns which buttons are checked after the keys, and which one has the keyboard.
  const auto after_keys = [&](const QList<QAbstractButton*>& buttons) {
    for (int i = 0; i < buttons.size(); ++i) buttons[i]->setChecked(radio && i == from);
    buttons[from]->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([&] { return buttons[from]->hasFocus(); })) return std::pair{QList<bool>(), -2};
    for (const int key : keys) QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QList<bool> now;
    for (QAbstractButton* b : buttons) now.append(b->isChecked());
    return std::pair{now,
                     static_cast<int>(buttons.indexOf(qobject_cast<QAbstractButton*>(QApplication::focusWidget())))};
  };
  const auto drawn = after_keys(flat);
  QCOMPARE(drawn, after_keys(stock));
  if (!checked.isEmpty()) QCOMPARE(drawn.first, checked);
}

QTEST_MAIN(MarksTest)
#include "marks_test.moc"
