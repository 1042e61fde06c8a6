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
#include <QScrollBar>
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
  QDir dir;   // where the tests save
  QDir home;  // the home folder the window sees
  QStringList opened;

  QLineEdit* field(const char* key) {
    QLineEdit* e = b->contact_field(key);
    if (e == nullptr) qFatal("no contact row %s", key);
    return e;
  }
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
    // Saves go to out/; whatever the window keeps per user goes to home/, never the real home.
    QVERIFY(QDir(tmp->path()).mkpath(QStringLiteral("out")));
    QVERIFY(QDir(tmp->path()).mkpath(QStringLiteral("home/.local/share")));
    dir = QDir(tmp->filePath(QStringLiteral("out")));
    home = QDir(tmp->filePath(QStringLiteral("home")));
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral(".local/share")).toLocal8Bit());
#ifdef _WIN32
    qputenv("APPDATA", home.path().toLocal8Bit());
#else
    qunsetenv("APPDATA");
#endif
    b = std::make_unique<Builder>();
    opened.clear();
    b->open_file = [this](const QString& path) {
      opened << path;
      return true;
    };
    QVERIFY(QTest::qWaitForWindowExposed(b->app.root));
    // The shell shows its window before the form is filled in; let the layout settle.
    QTRY_VERIFY(b->contacts.back()->height() > 0 && b->out->height() > 0);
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
    // The name, then one row for every entry of the plan's contact table, in its order.
    std::vector<std::pair<std::string, std::string>> rows{{"org", "Name"}};
    for (const plan::ContactRow& row : plan::CONTACTS) rows.emplace_back(row.key, row.label);
    QCOMPARE(b->contacts.size(), plan::CONTACTS.size());
    int last_y = -1;
    for (const auto& [key, caption] : rows) {
      auto* e = b->app.root->findChild<QLineEdit*>(qs(key));
      QVERIFY2(e, key.c_str());
      QCOMPARE(e->accessibleName(), qs(caption));
      QVERIFY(e->text().isEmpty());
      QVERIFY(e->isVisibleTo(b->app.root));
      const int y = e->mapTo(b->app.root, QPoint(0, 0)).y();
      QVERIFY2(y > last_y, key.c_str());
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
    QVERIFY(radio_y < field("contact")->mapTo(b->app.root, QPoint(0, 0)).y());
    QCOMPARE(b->app.root->findChild<QWidget*>(QStringLiteral("form_column"))->width(), 340);
  }

  void tab_moves_down_the_form_and_into_the_actions() {
    b->org->setFocus();
    QList<QWidget*> seen;
    for (std::size_t i = 0; i < b->contacts.size() + 8; ++i) {
      seen << QApplication::focusWidget();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const auto at = [&](QWidget* w) { return seen.indexOf(w); };
    QCOMPARE(at(b->org), 0);
    QVERIFY(at(radio("ransomware")) > at(b->org));
    QVERIFY(at(b->contacts.front()) > at(radio("ransomware")));
    for (std::size_t i = 1; i < b->contacts.size(); ++i) QVERIFY(at(b->contacts[i]) > at(b->contacts[i - 1]));
    QVERIFY(at(build_btn()) > at(b->contacts.back()));
    // The output buttons are disabled, so after "Build the plan" the box takes the focus.
    QVERIFY(at(b->out) > at(build_btn()));
  }

  void build_reports_steps_and_phases_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("steps");
    QTest::newRow("untouched form") << QString() << 26;
    QTest::newRow("general") << QStringLiteral("generic") << 20;
    QTest::newRow("bec") << QStringLiteral("bec") << 26;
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
    QTest::keyClicks(field("legal"), "Counsel & Co");
    QTest::keyClick(field("legal"), Qt::Key_Return);
    QVERIFY(b->plan);
    QCOMPARE(b->plan->contacts.size(), std::size_t{1});
    QCOMPARE(b->plan->contacts[0].value, std::string("Counsel & Co"));
  }

  void the_form_reaches_the_plan_exactly_as_typed() {
    b->org->setText(QStringLiteral("  B\u00e4ckerei Gro\u00df  "));
    field("contact")->setText(QStringLiteral("  Duty manager "));
    field("phone")->setText(QStringLiteral(" "));
    field("insurer")->setText(QStringLiteral("Policy 42-17"));
    QTest::mouseClick(radio("databreach"), Qt::LeftButton);
    const plan::PlanDetails d = b->details();
    QCOMPARE(d.size(), plan::CONTACTS.size() + 2);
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
    field("contact")->setText(QStringLiteral("Duty manager"));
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

  void every_contact_row_reaches_the_plan() {
    for (std::size_t i = 0; i < b->contacts.size(); ++i)
      b->contacts[i]->setText(QStringLiteral("Value %1").arg(i));
    click(build_btn());
    QCOMPARE(b->plan->contacts.size(), plan::CONTACTS.size());
    for (std::size_t i = 0; i < plan::CONTACTS.size(); ++i) {
      QCOMPARE(b->plan->contacts[i].label, std::string(plan::CONTACTS[i].label));
      QCOMPARE(qs(b->plan->contacts[i].value), QStringLiteral("Value %1").arg(i));
    }
  }

  void the_form_scrolls_to_whatever_has_the_focus() {
    // The form is taller than its column; moving down it by keyboard brings each field into view.
    auto* viewport = b->app.root->findChild<QWidget*>(QStringLiteral("viewport"));
    QVERIFY(viewport);
    const auto in_view = [&](QWidget* w) {
      const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
      return viewport->rect().contains(r);
    };
    auto* bar = b->app.root->findChild<QScrollBar*>(QStringLiteral("bar"));
    QVERIFY(bar);
    // At the window's smallest the form is taller than its column.
    b->app.root->resize(b->app.root->minimumSize());
    QTRY_VERIFY(b->app.root->findChild<QWidget*>(QStringLiteral("form"))->height() > viewport->height());
    b->org->setFocus();
    QVERIFY(in_view(b->org));
    QCOMPARE(bar->value(), 0);
    QWidget* last = build_btn();
    for (int i = 0; i < 40 && QApplication::focusWidget() != last; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), last);
    QTRY_VERIFY(in_view(last));
    QVERIFY(bar->value() > 0);
  }

  void overlong_input_is_cut_and_said_data() {
    QTest::addColumn<QString>("key");  // "org" or a contact key
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("at_start");  // the cursor at the start rather than the end
    QTest::addColumn<QString>("how");    // "paste", "type" or "set"
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("warned");
    const QString a300(300, QLatin1Char('a'));
    QTest::newRow("a 1 MB name pasted") << "org" << "" << false << "paste" << QString(1'000'000, QLatin1Char('x'))
                                        << QString(300, QLatin1Char('x')) << true;
    QTest::newRow("a contact of 600 pasted") << "email" << "" << false << "paste" << QString(600, QLatin1Char('e'))
                                             << QString(500, QLatin1Char('e')) << true;
    QTest::newRow("a name of exactly 300 pasted") << "org" << "" << false << "paste" << a300 << a300 << false;
    QTest::newRow("a contact of exactly 500 pasted")
        << "contact" << "" << false << "paste" << QString(500, QLatin1Char('c')) << QString(500, QLatin1Char('c'))
        << false;
    QTest::newRow("pasted after text already there")
        << "org" << QString(290, QLatin1Char('A')) << false << "paste" << QString(20, QLatin1Char('b'))
        << QString(290, QLatin1Char('A')) + QString(10, QLatin1Char('b')) << true;
    QTest::newRow("pasted in front of text already there")
        << "org" << QString(295, QLatin1Char('A')) << true << "paste" << "12345678"
        << QStringLiteral("12345") + QString(295, QLatin1Char('A')) << true;
    QTest::newRow("a wide character does not split at the edge")
        << "org" << QString(299, QLatin1Char('a')) << false << "paste" << QStringLiteral(u"😀😀")
        << QString(299, QLatin1Char('a')) << true;
    QTest::newRow("a key typed at the limit") << "org" << a300 << false << "type" << "z" << a300 << true;
    QTest::newRow("a key typed below the limit")
        << "org" << QString(299, QLatin1Char('a')) << false << "type" << "z"
        << QString(299, QLatin1Char('a')) + QLatin1Char('z') << false;
    QTest::newRow("set from outside the form") << "legal" << "" << false << "set" << QString(700, QLatin1Char('l'))
                                               << QString(500, QLatin1Char('l')) << true;
  }
  void overlong_input_is_cut_and_said() {
    QFETCH(QString, key);
    QFETCH(QString, before);
    QFETCH(bool, at_start);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(bool, warned);
    QLineEdit* e = key == QLatin1String("org") ? b->org : field(key.toLatin1().constData());
    const QString caption = e->accessibleName();
    e->setText(before);
    e->setFocus();
    e->setCursorPosition(at_start ? 0 : int(before.size()));
    b->app.say(QStringLiteral("before"));
    if (how == QLatin1String("paste")) {
      QGuiApplication::clipboard()->setText(input);
      QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    } else if (how == QLatin1String("type")) {
      QTest::keyClicks(e, input);
    } else {
      e->setText(input);
    }
    QCOMPARE(e->text().size(), expected.size());
    QCOMPARE(e->text(), expected);
    if (warned) {
      const int limit = key == QLatin1String("org") ? Builder::NAME_LIMIT : Builder::CONTACT_LIMIT;
      QCOMPARE(status(), QStringLiteral("%1 holds at most %2 characters: the rest was cut.").arg(caption).arg(limit));
      QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::WARN));
    } else {
      QCOMPARE(status(), QStringLiteral("before"));
    }
    // What the entry holds is what the plan gets.
    click(build_btn());
    if (key == QLatin1String("org"))
      QCOMPARE(qs(b->plan->org), expected.trimmed().isEmpty() ? QStringLiteral("Your organisation") : expected);
  }

  void without_a_display_it_names_the_command_line_tool_data() {
    QTest::addColumn<QStringList>("env");
    QTest::newRow("nothing set") << QStringList{};
    QTest::newRow("set but empty") << QStringList{QStringLiteral("DISPLAY="), QStringLiteral("WAYLAND_DISPLAY="),
                                                  QStringLiteral("QT_QPA_PLATFORM=")};
  }
  void without_a_display_it_names_the_command_line_tool() {
#if !defined(__unix__) || defined(__APPLE__)
    QSKIP("only X11 and Wayland desktops can be missing");
#endif
    QFETCH(QStringList, env);
    QProcessEnvironment scrubbed;
    for (const char* keep : {"PATH", "LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
      if (qEnvironmentVariableIsSet(keep)) scrubbed.insert(QLatin1String(keep), qEnvironmentVariable(keep));
    scrubbed.insert(QStringLiteral("HOME"), home.path());
    for (const QString& pair : env) scrubbed.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(scrubbed);
    p.start(QStringLiteral(CALMSTEAD_EXE), {});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("calmstead-cli")), qPrintable(err));
    QCOMPARE(err.count(QLatin1Char('\n')), 1);
    QVERIFY(err.endsWith(QLatin1Char('\n')));
    QVERIFY(p.readAllStandardOutput().isEmpty());
  }

  void with_a_platform_chosen_it_opens_its_window() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("CALMSTEAD_QUIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CALMSTEAD_EXE), {});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(!p.readAllStandardError().contains("calmstead-cli"));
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
