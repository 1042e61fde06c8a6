// Drives the real builder window as a person would: clicks, typing, the clipboard and saved files.
#include "builder.h"

#include "plan/plan.h"
#include "store/store.h"
#include "theme/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QByteArray read_all(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QColor text_colour(const QLabel* l) { return l->palette().color(l->foregroundRole()); }

}  // namespace

class BuilderTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Builder> b;
  std::unique_ptr<QTemporaryDir> tmp;  // a fresh folder for every test
  QDir dir;
  QStringList opened;

  QPushButton* build_btn() { return b->app.root->findChild<QPushButton*>(QStringLiteral("build_btn")); }
  QRadioButton* radio(const char* key) {
    return b->app.root->findChild<QRadioButton*>(QStringLiteral("kind_") + QLatin1String(key));
  }
  void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  QString status() { return b->app.status->text(); }
  // Answers the next save dialogs with `path` (empty: cancel) and records the proposed names.
  void answer(const QString& path, QStringList* proposed = nullptr) {
    b->ask_path = [path, proposed](const QString& name, const QString& kind) {
      if (proposed) *proposed << name + QLatin1Char('|') + kind;
      return path;
    };
  }
  bool buttons_enabled(bool on) {
    return b->pdf_btn->isEnabled() == on && b->txt_btn->isEnabled() == on && b->copy_btn->isEnabled() == on;
  }

 private slots:
  void init() {
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    dir = QDir(tmp->path());
    b = std::make_unique<Builder>();
    opened.clear();
    b->open_file = [this](const QString& path) {
      opened << path;
      return true;
    };
    QVERIFY(QTest::qWaitForWindowExposed(b->app.root));
    // The shell shows its window before the form is filled in; let the layout settle.
    QTRY_VERIFY(b->legal->height() > 0 && b->out->height() > 0);
  }
  void cleanup() {
    b.reset();
    tmp.reset();
  }

  void start_up_state() {
    QCOMPARE(b->app.root->windowTitle(), QStringLiteral("Olvane Calmstead"));
    const auto labels = b->app.root->findChildren<QLabel*>();
    const auto has_label = [&](const QString& text) {
      return std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == text; });
    };
    QVERIFY(has_label(QStringLiteral("A short, specific incident response plan you can actually follow under pressure.")));
    const auto badges = b->app.head_right->findChildren<QLabel*>();
    QCOMPARE(badges.size(), 1);
    QCOMPARE(badges.front()->text(), QStringLiteral("Offline"));
    QCOMPARE(text_colour(badges.front()), ui::qcolor(theme::GOOD));

    QVERIFY(radio("ransomware")->isChecked());
    QCOMPARE(radio("ransomware")->accessibleName(), QStringLiteral("Ransomware or file encryption"));
    QCOMPARE(b->kind, QStringLiteral("ransomware"));
    QVERIFY(buttons_enabled(false));
    QVERIFY(build_btn()->isEnabled());
    QVERIFY(b->out->toPlainText().isEmpty());
    QVERIFY(!b->out->isReadOnly());
    QCOMPARE(status(), QStringLiteral("Fill in the left, press Build the plan."));
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::INK_3));
    QVERIFY(!b->plan);
    QCOMPARE(b->app.root->minimumSize(), QSize(880, 600));
  }

  void form_order_and_names() {
    const char* names[] = {"org", "contact", "phone", "email", "insurer", "legal"};
    const char* captions[] = {"Name", "Incident lead", "Reachable on", "IT / security inbox",
                              "Insurer / cyber policy", "Legal"};
    int last_y = -1;
    for (std::size_t i = 0; i < std::size(names); ++i) {
      auto* e = b->app.root->findChild<QLineEdit*>(QLatin1String(names[i]));
      QVERIFY2(e, names[i]);
      QCOMPARE(e->accessibleName(), QLatin1String(captions[i]));
      QVERIFY(e->text().isEmpty());
      const int y = e->mapTo(b->app.root, QPoint(0, 0)).y();
      QVERIFY2(y > last_y, names[i]);
      last_y = y;
    }
    // The radio buttons follow KINDS and sit between the name and the contacts.
    int radio_y = b->org->mapTo(b->app.root, QPoint(0, 0)).y();
    for (const plan::Kind& k : plan::KINDS) {
      QRadioButton* r = radio(std::string(k.key).c_str());
      QVERIFY(r);
      QCOMPARE(r->accessibleName(), qs(std::string(k.label)));
      const int y = r->mapTo(b->app.root, QPoint(0, 0)).y();
      QVERIFY(y > radio_y);
      radio_y = y;
    }
    QVERIFY(radio_y < b->contact->mapTo(b->app.root, QPoint(0, 0)).y());
    QCOMPARE(b->app.root->findChild<QWidget*>(QStringLiteral("form_column"))->width(), 340);
  }

  void tab_moves_down_the_form_and_into_the_actions() {
    b->org->setFocus();
    QList<QWidget*> seen;
    for (int i = 0; i < 12; ++i) {
      seen << QApplication::focusWidget();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const auto at = [&](QWidget* w) { return seen.indexOf(w); };
    QCOMPARE(at(b->org), 0);
    QVERIFY(at(radio("ransomware")) > at(b->org));
    QVERIFY(at(b->contact) > at(radio("ransomware")));
    QVERIFY(at(b->phone) > at(b->contact));
    QVERIFY(at(b->legal) > at(b->insurer));
    QVERIFY(at(build_btn()) > at(b->legal));
    // The output buttons are disabled, so after "Build the plan" the box takes the focus.
    QVERIFY(at(b->out) > at(build_btn()));
  }

  void build_reports_steps_and_phases_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("steps");
    QTest::newRow("untouched form") << QString() << 25;
    QTest::newRow("general") << QStringLiteral("generic") << 20;
    QTest::newRow("bec") << QStringLiteral("bec") << 25;
    QTest::newRow("malware") << QStringLiteral("malware") << 22;
  }
  void build_reports_steps_and_phases() {
    QFETCH(QString, key);
    QFETCH(int, steps);
    if (!key.isEmpty()) QTest::mouseClick(radio(key.toLatin1().constData()), Qt::LeftButton);
    click(build_btn());
    QVERIFY(b->plan);
    QCOMPARE(b->plan->org, std::string("Your organisation"));
    QVERIFY(b->plan->contacts.empty());
    QCOMPARE(status(), QStringLiteral("Built: %1 steps across 5 phases. Print it and put it somewhere that does not "
                                      "need the network to reach.")
                           .arg(steps));
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::GOOD));
    QCOMPARE(b->out->toPlainText(), qs(plan::as_text(*b->plan)));
    QVERIFY(buttons_enabled(true));
  }

  void the_box_is_replaced_and_locked_by_a_build() {
    QTest::keyClicks(b->out, "typed before");
    QCOMPARE(b->out->toPlainText(), QStringLiteral("typed before"));
    QTest::keyClicks(b->org, "First Ltd");
    click(build_btn());
    const QString first = b->out->toPlainText();
    QVERIFY(!first.contains(QStringLiteral("typed before")));
    QVERIFY(b->out->isReadOnly());
    QTest::keyClicks(b->out, "more");
    QTest::keyClick(b->out, Qt::Key_Backspace);
    QCOMPARE(b->out->toPlainText(), first);

    b->org->setText(QStringLiteral("Second Ltd"));
    click(build_btn());
    const QString second = b->out->toPlainText();
    QVERIFY(second.startsWith(QStringLiteral("Incident response plan \u2014 Second Ltd\n")));
    QVERIFY(!second.contains(QStringLiteral("First Ltd")));
    QCOMPARE(second.count(QStringLiteral("DECIDE THESE BEFORE YOU NEED THEM")), 1);
    QVERIFY(buttons_enabled(true));
  }

  void enter_in_any_field_builds() {
    QTest::keyClicks(b->legal, "Counsel & Co");
    QTest::keyClick(b->legal, Qt::Key_Return);
    QVERIFY(b->plan);
    QCOMPARE(b->plan->contacts.size(), std::size_t{1});
    QCOMPARE(b->plan->contacts[0].value, std::string("Counsel & Co"));
  }

  void the_form_reaches_the_plan_exactly_as_typed() {
    b->org->setText(QStringLiteral("  B\u00e4ckerei Gro\u00df  "));
    b->contact->setText(QStringLiteral("  Duty manager "));
    b->phone->setText(QStringLiteral(" "));
    b->insurer->setText(QStringLiteral("Policy 42-17"));
    QTest::mouseClick(radio("databreach"), Qt::LeftButton);
    const plan::PlanDetails d = b->details();
    QCOMPARE(d.size(), std::size_t{7});
    QCOMPARE(d.at("org"), std::string("  B\xC3\xA4" "ckerei Gro\xC3\x9F  "));
    QCOMPARE(d.at("contact"), std::string("  Duty manager "));
    QCOMPARE(d.at("kind"), std::string("databreach"));
    QCOMPARE(d.at("email"), std::string());
    click(build_btn());
    QCOMPARE(b->plan->org, std::string("B\xC3\xA4" "ckerei Gro\xC3\x9F"));
    QCOMPARE(b->plan->contacts.size(), std::size_t{3});
    QCOMPARE(b->plan->contacts[1].value, std::string(" "));
  }

  void outputs_use_the_built_plan_not_the_edited_form() {
    b->org->setText(QStringLiteral("Built Ltd"));
    click(build_btn());
    const std::string text = plan::as_text(*b->plan);
    b->org->setText(QStringLiteral("Edited Ltd"));
    QTest::mouseClick(radio("ddos"), Qt::LeftButton);

    click(b->copy_btn);
    QCOMPARE(QGuiApplication::clipboard()->text(), qs(text));
    const QString path = dir.filePath(QStringLiteral("after-edit.txt"));
    answer(path);
    click(b->txt_btn);
    QCOMPARE(read_all(path), QByteArray::fromStdString(store::native_line_ends(text)));
    QCOMPARE(b->out->toPlainText(), qs(text));
  }

  void copy_twice_leaves_one_rendering() {
    QGuiApplication::clipboard()->setText(QStringLiteral("something older"));
    click(build_btn());
    click(b->copy_btn);
    click(b->copy_btn);
    QCOMPARE(QGuiApplication::clipboard()->text(), qs(plan::as_text(*b->plan)));
    QCOMPARE(status(), QStringLiteral("Copied to the clipboard."));
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::GOOD));
  }

  void save_as_text_writes_the_rendering_exactly() {
    b->org->setText(QStringLiteral("Caf\u00e9 \u00e0 Z\u00fcrich"));
    click(build_btn());
    const QString path = dir.filePath(QStringLiteral("plan.txt"));
    QStringList proposed;
    answer(path, &proposed);
    click(b->txt_btn);
    QCOMPARE(proposed, QStringList{QStringLiteral("incident-response-plan.txt|Text")});
    const QByteArray bytes = read_all(path);
    QCOMPARE(bytes, QByteArray::fromStdString(store::native_line_ends(plan::as_text(*b->plan))));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(!bytes.endsWith('\n'));
    QCOMPARE(status(), QStringLiteral("Saved ") + path);
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::GOOD));
    QVERIFY(!QFile::exists(path + QStringLiteral(".tmp")));
  }

  void cancelled_dialogs_write_nothing_and_keep_the_status() {
    click(build_btn());
    b->app.say(QStringLiteral("before"));
    answer(QString());
    click(b->txt_btn);
    click(b->pdf_btn);
    QCOMPARE(status(), QStringLiteral("before"));
    QVERIFY(dir.isEmpty());
    QVERIFY(opened.isEmpty());
  }

  void save_as_pdf_writes_a_valid_file_and_opens_it() {
    QTest::mouseClick(radio("bec"), Qt::LeftButton);
    b->contact->setText(QStringLiteral("Duty manager"));
    click(build_btn());
    const QString path = dir.filePath(QStringLiteral("plan.pdf"));
    QStringList proposed;
    answer(path, &proposed);
    click(b->pdf_btn);
    QCOMPARE(proposed, QStringList{QStringLiteral("incident-response-plan-%1.pdf|PDF").arg(qs(store::today()))});
    QCOMPARE(status(), QStringLiteral("Saved ") + path);
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::GOOD));
    QCOMPARE(opened, QStringList{path});
    QVERIFY(read_all(path).startsWith("%PDF-1.4\n"));

    QProcess qpdf;
    qpdf.start(QStringLiteral(QPDF), {QStringLiteral("--check"), path});
    QVERIFY2(qpdf.waitForFinished(30000), "qpdf did not run; install the qpdf package");
    QCOMPARE(qpdf.exitCode(), 0);
    // Saving changes nothing in the window.
    QCOMPARE(b->out->toPlainText(), qs(plan::as_text(*b->plan)));
    QVERIFY(buttons_enabled(true));
  }

  void a_pdf_that_nothing_can_open_stays_saved() {
    click(build_btn());
    b->open_file = [](const QString&) { return false; };
    const QString path = dir.filePath(QStringLiteral("unopened.pdf"));
    answer(path);
    click(b->pdf_btn);
    QVERIFY(QFile::exists(path));
    QVERIFY(status().startsWith(QStringLiteral("Saved ") + path));
    QVERIFY(status().contains(QStringLiteral("no application")));
    QVERIFY(b->pdf_btn->isEnabled());
  }

  void failed_saves_report_the_reason_and_keep_the_old_file_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("pdf");
    QTest::newRow("text, missing folder") << QStringLiteral("missing/plan.txt") << false;
    QTest::newRow("pdf, missing folder") << QStringLiteral("missing/plan.pdf") << true;
    QTest::newRow("text, directory in its place") << QStringLiteral("adir") << false;
    QTest::newRow("pdf, directory in its place") << QStringLiteral("adir") << true;
    QTest::newRow("text, temporary file blocked") << QStringLiteral("kept.txt") << false;
    QTest::newRow("pdf, temporary file blocked") << QStringLiteral("kept.pdf") << true;
  }
  void failed_saves_report_the_reason_and_keep_the_old_file() {
    QFETCH(QString, target);
    QFETCH(bool, pdf);
    dir.mkpath(QStringLiteral("adir"));
    const QString path = dir.filePath(target);
    if (target.startsWith(QStringLiteral("kept"))) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("precious");
      f.close();
      dir.mkpath(target + QStringLiteral(".tmp"));
    }
    const QByteArray before = read_all(path);
    click(build_btn());
    answer(path);
    click(pdf ? b->pdf_btn : b->txt_btn);
    QVERIFY2(status().startsWith(QStringLiteral("Could not save: ")), qPrintable(status()));
    QVERIFY(status().size() > 16);
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::BAD));
    QCOMPARE(read_all(path), before);
    QVERIFY(opened.isEmpty());
    QVERIFY(buttons_enabled(true));
    // The window stays usable.
    click(b->copy_btn);
    QCOMPARE(status(), QStringLiteral("Copied to the clipboard."));
  }

  void report_lays_out_the_current_plan() {
    QVERIFY_THROWS_EXCEPTION(std::logic_error, b->report());
    b->org->setText(QStringLiteral("Report Ltd"));
    click(build_btn());
    const pdfw::Pdf pdf = b->report();
    const std::string bytes = pdf.build();
    QVERIFY(bytes.find("(Report Ltd)") != std::string::npos);
  }
};

QTEST_MAIN(BuilderTest)
#include "builder_test.moc"
