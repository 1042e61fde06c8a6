// The editors' lists draw, without a style sheet, exactly what Qt's style-sheet engine draws for
// the sheet they once carried, and the window's lists are made that way.
#include "detail/look.h"
#include "support/pictures.h"
#include "test_window.h"

#include "theme/theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

QString hex(theme::ThemeColour colour) {
  return ui::qcolor(colour).name();
}

// The look of an editor's list, written as the style sheet Qt's own engine draws.
QString list_sheet() {
  return QStringLiteral(
             "QListWidget { background: %1; color: %2; border: 1px solid %3; outline: none; }"
             "QListWidget:focus { border: 1px solid %4; }"
             "QListWidget::item { padding: 3px 4px; }"
             "QListWidget::item:selected { background: %5; color: #FFFFFF; }")
      .arg(hex(theme::CARD_2), hex(theme::INK_2), hex(theme::EDGE), hex(theme::CYAN), hex(theme::BLUE));
}

const QStringList TEXTS{
    QStringLiteral("Call the insurer's incident line"),
    QStringLiteral("Restore the file server from the offline copy taken each night, then check that the "
                   "accounts, the payroll and the shared folders open before anyone works on them again"),
    QStringLiteral("2024-06-30: Ransomware, with Dana, Priya and the IT provider (3 actions, 1 open)"),
    QStringLiteral("Mail"),
};

}  // namespace

class EditorListTest : public QObject {
  Q_OBJECT

 private slots:
  void lists_draw_their_style_sheet_look_data();
  void lists_draw_their_style_sheet_look();
  void the_window_lists_carry_no_style_sheet_data();
  void the_window_lists_carry_no_style_sheet();
};

void EditorListTest::lists_draw_their_style_sheet_look_data() {
  QTest::addColumn<QString>("state");
  QTest::addColumn<int>("items");   // how many of TEXTS, repeated past its end
  QTest::addColumn<bool>("ticks");  // the items have check boxes, every other one ticked
  QTest::addColumn<int>("rows");
  QTest::addColumn<qreal>("scale");  // device pixels per pixel
  struct Case {
    const char* state;  // plain, selected, focused, focused and selected, hovered, disabled
    int items;
    bool ticks;
  };
  for (const Case& k :
       {Case{"plain", 0, false}, Case{"plain", 0, true}, Case{"plain", 1, false}, Case{"plain", 4, false},
        Case{"plain", 4, true}, Case{"plain", 14, false}, Case{"selected", 4, false}, Case{"selected", 4, true},
        Case{"selected", 14, true}, Case{"focused", 0, false}, Case{"focused", 4, false},
        Case{"focused and selected", 4, true}, Case{"hovered", 4, true}, Case{"disabled", 0, true},
        Case{"disabled", 4, true}, Case{"disabled", 4, false}})
    for (const int rows : {3, 4, 8})
      for (const qreal scale : {1.0, 1.25, 2.0})
        QTest::newRow(qPrintable(QStringLiteral("%1, %2 items%3, %4 rows, x%5")
                                     .arg(QLatin1String(k.state))
                                     .arg(k.items)
                                     .arg(k.ticks ? QStringLiteral(" with ticks") : QString())
                                     .arg(rows)
                                     .arg(scale)))
            << QString::fromLatin1(k.state) << k.items << k.ticks << rows << scale;
}

void EditorListTest::lists_draw_their_style_sheet_look() {
  QFETCH(QString, state);
  QFETCH(int, items);
  QFETCH(bool, ticks);
  QFETCH(int, rows);
  QFETCH(qreal, scale);
  auto host = std::make_unique<QWidget>();
  detail::set_ground(host.get());
  host->resize(760, 400);
  QListWidget* ours = detail::editor_list(host.get(), "ours", QStringLiteral("Ours"), rows);
  // As the window made its lists while they carried the sheet.
  auto* sheet = new QListWidget(host.get());
  sheet->setFont(ours->font());
  sheet->setStyleSheet(list_sheet());
  sheet->setWordWrap(true);
  sheet->setSelectionMode(QAbstractItemView::SingleSelection);
  sheet->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sheet->ensurePolished();
  sheet->setFixedHeight(
      std::max(QFontMetrics(sheet->font()).lineSpacing() * rows + 2 * rows * 3 + 2, sheet->minimumSizeHint().height()));
  for (QListWidget* list : {ours, sheet}) {
    for (int i = 0; i < items; ++i) {
      auto* item = new QListWidgetItem(TEXTS[i % TEXTS.size()], list);
      if (!ticks) continue;
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(i % 2 ? Qt::Checked : Qt::Unchecked);
    }
    list->setFixedWidth(340);
  }
  ours->move(10, 10);
  sheet->move(400, 10);
  host->show();
  QVERIFY(QTest::qWaitForWindowExposed(host.get()));
  QApplication::processEvents();

  QVERIFY(ours->styleSheet().isEmpty());
  QCOMPARE(ours->sizeHint(), sheet->sizeHint());
  QCOMPARE(ours->minimumSizeHint(), sheet->minimumSizeHint());
  QCOMPARE(ours->size(), sheet->size());
  QCOMPARE(ours->viewport()->geometry(), sheet->viewport()->geometry());
  QCOMPARE(ours->verticalScrollBar()->isVisible(), sheet->verticalScrollBar()->isVisible());
  for (int row = 0; row < items; ++row) {
    QCOMPARE(ours->sizeHintForRow(row), sheet->sizeHintForRow(row));
    QCOMPARE(ours->visualItemRect(ours->item(row)), sheet->visualItemRect(sheet->item(row)));
  }

  // Puts `list` in the state of this row and returns its picture.
  const auto picture = [&](QListWidget* list) {
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    if (state == QLatin1String("disabled")) list->setEnabled(false);
    if (state.contains(QLatin1String("selected"))) list->setCurrentRow(1);
    if (state.startsWith(QLatin1String("focused"))) {
      list->setFocus(Qt::TabFocusReason);
      if (!QTest::qWaitFor([list] { return list->hasFocus(); })) return QImage();
    }
    if (state == QLatin1String("hovered") && items > 0) {
      QTest::mouseMove(list->viewport(), list->visualItemRect(list->item(0)).center());
      QApplication::processEvents();
    }
    // At the scales of common screens: the border must fall on the same device pixels.
    return testsupport::picture_at(list, scale);
  };
  const QImage drawn = picture(ours);
  const QImage expected = picture(sheet);
  QVERIFY(!drawn.isNull() && !expected.isNull());
  const QString why = testsupport::picture_difference(drawn, expected, QStringLiteral("editor-list"));
  if (!why.isEmpty()) QFAIL(qPrintable(why));
}

void EditorListTest::the_window_lists_carry_no_style_sheet_data() {
  QTest::addColumn<QString>("name");
  for (const char* name : {"steps", "systems", "regions_more", "exercise_list", "actions"})
    QTest::newRow(name) << QString::fromLatin1(name);
}

void EditorListTest::the_window_lists_carry_no_style_sheet() {
  QFETCH(QString, name);
  testsupport::FreshWindow window;
  QVERIFY(window.open());
  auto* list = window.child<QListWidget>(name);
  // Nothing around it brings Qt's style-sheet engine to it either.
  QVERIFY(list->styleSheet().isEmpty());
  QCOMPARE(list->style(), QApplication::style());
  QVERIFY(list->wordWrap());
  QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
}

QTEST_MAIN(EditorListTest)
#include "editor_list_test.moc"
