// Lays the real window out at the sizes people use, with a details file that fills every field,
// and checks the form's geometry: every entry, box, list, choice, button and caption at least as
// large as it needs to be and inside the form, and no two of them on top of each other.
#include "builder.h"
#include "test_window.h"

#include "plan/details.h"
#include "plan/fields.h"
#include "plan/plan.h"
#include "plan/regions.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// How long the window may take to lay the form out after a resize.
constexpr int SETTLE_MS = 3000;

// A value as long as people type: the longest that still fits the field's limit.
std::string long_text(const plan::Field& f) {
  std::string text = f.label + ": Riverside Housing Association, out of hours via the duty manager 0330 088 1234";
  const std::size_t limit = f.max_chars > 0 ? f.max_chars : plan::MAX_VALUE_CHARS;
  if (text.size() > limit) text.resize(limit);
  return text;
}

// Details with a value in every field of the table and a few items in every list.
plan::Details every_field() {
  plan::Details d;
  for (const plan::Field& f : plan::fields()) {
    switch (f.type) {
      case plan::FieldType::KIND:
        d.fields.emplace(f.key, std::string(plan::KINDS.back().key));
        break;
      case plan::FieldType::DATE:
        d.fields.emplace(f.key, "2026-09-30");
        break;
      case plan::FieldType::PAPER:
        d.fields.emplace(f.key, std::string(plan::PAPER_LETTER));
        break;
      default:
        d.fields.emplace(f.key, long_text(f));
        break;
    }
  }
  d.regions = {"GB", "IE", "DE"};
  d.sectors = {std::string(plan::SECTORS.front().key)};
  d.systems = {{.name = "Microsoft 365 mail and files",
                .depends = "everyone's mail and the shared drive",
                .admin = "Dana; break-glass account in the safe"},
               {.name = "Sage accounts", .depends = "payroll and rent", .admin = "Priya (finance)"}};
  d.own_steps = {{.phase = std::string(plan::CORE.front().phase), .text = "Ring the chair of the board"},
                 {.phase = std::string(plan::CORE.back().phase), .text = "Tell the tenants' panel what happened"}};
  d.exercises = {{.date = "2026-03-12",
                  .kind = std::string(plan::KINDS.front().key),
                  .participants = "Dana, Sam, Priya and the IT provider",
                  .actions = {{.text = "Print the card for every office", .owner = "Sam", .due = "2026-04-01"},
                              {.text = "Test the bridge line", .owner = "Dana", .done = true}}}};
  return d;
}

// The widgets of the form a person reads or uses, leaving out the parts Qt builds inside them
// (a date's editing line, a list's viewport).
bool is_leaf(const QWidget* w) {
  if (w->parentWidget() != nullptr && (qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) != nullptr ||
                                       qobject_cast<const QComboBox*>(w->parentWidget()) != nullptr))
    return false;
  return qobject_cast<const QLineEdit*>(w) != nullptr || qobject_cast<const QPlainTextEdit*>(w) != nullptr ||
         qobject_cast<const QAbstractItemView*>(w) != nullptr || qobject_cast<const QAbstractButton*>(w) != nullptr ||
         qobject_cast<const QLabel*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}

// Names `w` by its own and its containers' object names, up to the form: "contacts/insurer_box/insurer_rules".
QString path_of(const QWidget* w, const QWidget* form) {
  QStringList names;
  for (const QWidget* at = w; at != nullptr && at != form; at = at->parentWidget())
    if (!at->objectName().isEmpty()) names.prepend(at->objectName());
  return names.join(QLatin1Char('/')) + QStringLiteral(" (%1)").arg(QLatin1String(w->metaObject()->className()));
}

QString rect_text(const QRect& r) {
  return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

}  // namespace

class FormLayoutTest : public QObject {
  Q_OBJECT

 private:
  testsupport::FreshWindow b;

  QWidget* form() { return b.child<QWidget>(QStringLiteral("form")); }

  // The form's visible leaf widgets with their rectangles in the form's coordinates.
  std::vector<std::pair<QWidget*, QRect>> leaves() {
    std::vector<std::pair<QWidget*, QRect>> out;
    QWidget* f = form();
    for (QWidget* w : f->findChildren<QWidget*>())
      if (w->isVisibleTo(f) && is_leaf(w)) out.emplace_back(w, QRect(w->mapTo(f, QPoint(0, 0)), w->size()));
    return out;
  }

  // What is wrong with the form's layout now, one line each: a leaf widget smaller than its
  // minimum, out of the form or not tall enough for its wrapped text, and two leaves that overlap.
  QStringList faults() {
    const auto all = leaves();
    QStringList faults;
    for (const auto& [w, r] : all) {
      const int needed = std::max(w->minimumSizeHint().height(), w->minimumHeight());
      if (r.height() < needed)
        faults << QStringLiteral("%1 is %2 tall, needs %3").arg(path_of(w, form())).arg(r.height()).arg(needed);
      else if (r.width() < w->minimumSizeHint().width())
        faults << QStringLiteral("%1 is %2 wide, needs %3")
                      .arg(path_of(w, form()))
                      .arg(r.width())
                      .arg(w->minimumSizeHint().width());
      else if (!form()->rect().contains(r))
        faults << QStringLiteral("%1 (%2) reaches out of the form (%3)")
                      .arg(path_of(w, form()), rect_text(r), rect_text(form()->rect()));
      // A wrapped caption shows every line it breaks into at its width.
      else if (w->hasHeightForWidth() && r.height() < w->heightForWidth(r.width()))
        faults << QStringLiteral("%1 is %2 tall, its text needs %3")
                      .arg(path_of(w, form()))
                      .arg(r.height())
                      .arg(w->heightForWidth(r.width()));
    }
    for (std::size_t i = 0; i < all.size(); ++i)
      for (std::size_t j = i + 1; j < all.size(); ++j)
        if (all[i].second.intersects(all[j].second))
          faults << QStringLiteral("%1 (%2) overlaps %3 (%4)")
                        .arg(path_of(all[i].first, form()), rect_text(all[i].second), path_of(all[j].first, form()),
                             rect_text(all[j].second));
    return faults;
  }

 private slots:
  void init() {
    QVERIFY(b.open());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("full.calmstead")).toStdString();
    plan::save_details(path, every_field());
    QVERIFY(b->open_details(QString::fromStdString(path)));
  }
  void cleanup() { b.close(); }

  void form_lays_out_every_widget_in_full_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("880x600") << QSize(880, 600);
    QTest::newRow("1280x900") << QSize(1280, 900);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
  }
  void form_lays_out_every_widget_in_full() {
    QFETCH(QSize, size);
    b->app.root->resize(size);
    QTRY_COMPARE(b->app.root->size(), size);
    const auto all = leaves();
    // The insurer's rows, the decisions and the dates are all there to be checked.
    for (const char* name : {"insurer_policy", "insurer_claims", "insurer_rules", "decide_bank", "paper"})
      QVERIFY2(std::any_of(all.begin(), all.end(), [&](const auto& l) { return l.first->objectName() == name; }), name);
    // Every fault is listed, so that one run shows the whole picture; the form settles first.
    QStringList now;
    QTRY_VERIFY2_WITH_TIMEOUT((now = faults()).isEmpty(), qPrintable(QLatin1Char('\n') + now.join(QLatin1Char('\n'))),
                              SETTLE_MS);
  }

  // The first frame a new window paints is the finished form, not one squeezed into the visible
  // part and laid out again a moment later.
  void the_first_frame_shows_the_form_laid_out() {
    b.close();
    struct FirstFrame : QObject {
      std::function<void()> check;
      bool seen = false;
      bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !std::exchange(seen, true)) check();
        return false;
      }
    } frame;
    QStringList at_first_frame;
    frame.check = [&] { at_first_frame = faults(); };
    qApp->installEventFilter(&frame);
    const bool opened = b.open();
    QTRY_VERIFY(frame.seen);
    qApp->removeEventFilter(&frame);
    QVERIFY(opened);
    QVERIFY2(at_first_frame.isEmpty(), qPrintable(QLatin1Char('\n') + at_first_frame.join(QLatin1Char('\n'))));
  }
};

QTEST_MAIN(FormLayoutTest)
#include "form_layout_test.moc"
