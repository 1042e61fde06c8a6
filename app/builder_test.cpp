// Drives the real builder window as a person would: clicks, typing, the clipboard and saved files.
#include "builder.h"
#include "form.h"

#include "plan/details.h"
#include "plan/fields.h"
#include "plan/plan.h"
#include "plan/regions.h"
#include "store/store.h"
#include "support/batch_rows.h"
#include "support/test_support.h"
#include "theme/theme.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

// fromStdString reads the bytes as UTF-8, so accented names and dashes from the plan library
// compare correctly with what the widgets show.
QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// A file that cannot be opened gives the same empty array as an empty file. The tests that compare
// a path before and after a failed save lean on this: a missing file or a folder reads as empty
// both times.
QByteArray read_all(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Asks the palette through the label's own foreground role, so the answer is the colour the label
// is set to draw with. No pixels are looked at, which keeps the comparison with the theme's
// constants exact.
QColor text_colour(const QLabel* l) {
  return l->palette().color(l->foregroundRole());
}

}  // namespace

// Qt Test runs init(), one slot and cleanup() for each test, or for each row of the matching _data
// slot, so a test starts with a new window, an empty out/ folder and no remembered form. Input
// goes in through real mouse and key events or by setting a widget. Results are read back from the
// status line, the plan that was built and the files on disk. The window's two hooks, ask_file and
// open_file, are replaced so that no dialog or viewer appears unless a test asks for the real one.
class BuilderTest : public QObject {
  Q_OBJECT

 private:
  // Destroying the window makes it remember its form. A test that plants its own remembered file
  // therefore resets this first, or the closing window could write over what was planted.
  std::unique_ptr<Builder> b;
  std::unique_ptr<QTemporaryDir> tmp;  // a fresh folder for every test
  QDir dir;                            // where the tests save
  QDir home;                           // the home folder the window sees
  // The paths given to the open_file hook, in the order of the saves. init() empties it, and
  // restart() keeps it while pointing the new window's hook at the same list.
  QStringList opened;

  // The window's widgets, found by their object names as assistive technology and tests see them.
  template <class W>
  W* child(const QString& name) {
    W* w = b->app.root->findChild<W*>(name);
    // A missing widget stops the whole run with its name. QVERIFY is no use here: it leaves the
    // function with a bare return, and this one has to return a widget.
    if (w == nullptr) qFatal("no widget named %s", qPrintable(name));
    return w;
  }
  QLineEdit* org() { return child<QLineEdit>(QStringLiteral("org")); }
  QLineEdit* step_text() { return child<QLineEdit>(QStringLiteral("step_text")); }
  QComboBox* step_phase() { return child<QComboBox>(QStringLiteral("step_phase")); }
  QListWidget* steps() { return child<QListWidget>(QStringLiteral("steps")); }
  QPushButton* step_add() { return child<QPushButton>(QStringLiteral("step_add")); }
  QPushButton* step_change() { return child<QPushButton>(QStringLiteral("step_change")); }
  QPushButton* step_remove() { return child<QPushButton>(QStringLiteral("step_remove")); }
  QPushButton* step_up() { return child<QPushButton>(QStringLiteral("step_up")); }
  QPushButton* step_down() { return child<QPushButton>(QStringLiteral("step_down")); }
  QDateEdit* review() { return child<QDateEdit>(QStringLiteral("review_by")); }
  QComboBox* paper() { return child<QComboBox>(QStringLiteral("paper")); }
  QTextEdit* out() { return child<QTextEdit>(QStringLiteral("out")); }
  QPushButton* pdf_btn() { return child<QPushButton>(QStringLiteral("pdf_btn")); }
  QPushButton* card_btn() { return child<QPushButton>(QStringLiteral("card_btn")); }
  QPushButton* exercise_btn() { return child<QPushButton>(QStringLiteral("exercise_btn")); }
  QPushButton* record_btn() { return child<QPushButton>(QStringLiteral("record_btn")); }
  QPushButton* messages_btn() { return child<QPushButton>(QStringLiteral("messages_btn")); }
  QPushButton* txt_btn() { return child<QPushButton>(QStringLiteral("txt_btn")); }
  QPushButton* copy_btn() { return child<QPushButton>(QStringLiteral("copy_btn")); }
  QPushButton* open_btn() { return child<QPushButton>(QStringLiteral("open_btn")); }
  QPushButton* save_btn() { return child<QPushButton>(QStringLiteral("save_btn")); }
  QLabel* file_label() { return child<QLabel>(QStringLiteral("file_label")); }
  // The object name is the contact's key with a suffix, so "insurer" gives "insurer_deputy".
  QLineEdit* deputy(const char* key) { return child<QLineEdit>(QLatin1String(key) + QStringLiteral("_deputy")); }
  // The contact entries, and their deputies, in the order of the plan's contact table.
  std::vector<QLineEdit*> contacts() {
    std::vector<QLineEdit*> all;
    // The widgets are looked up again on each call, so the pointers belong to the current window
    // even after restart(). Entry i belongs to plan::CONTACTS[i], and several tests index both
    // with the same number.
    for (const plan::ContactRow& row : plan::CONTACTS) all.push_back(child<QLineEdit>(qs(std::string(row.key))));
    return all;
  }
  std::vector<QLineEdit*> deputies() {
    std::vector<QLineEdit*> all;
    for (const plan::ContactRow& row : plan::CONTACTS) all.push_back(deputy(std::string(row.key).c_str()));
    return all;
  }
  QLineEdit* field(const char* key) {
    // Finds any line entry by its object name, not just a contact: the tests also use it for the
    // back channel, the decisions and the approver. The key is taken as Latin-1, which is enough
    // for the plain ASCII keys of the table.
    QLineEdit* e = b->app.root->findChild<QLineEdit*>(QLatin1String(key));
    if (e == nullptr) qFatal("no contact row %s", key);
    return e;
  }
  QPushButton* build_btn() { return b->app.root->findChild<QPushButton*>(QStringLiteral("build_btn")); }
  QRadioButton* radio(const char* key) {
    // The name is "kind_" and the key, as in "kind_bec". The result is null when there is no such
    // button, and form_order_and_names checks for that as it walks plan::KINDS.
    return b->app.root->findChild<QRadioButton*>(QStringLiteral("kind_") + QLatin1String(key));
  }
  // The press and the release are delivered before this returns, so what a button does directly
  // has happened by the next line and can be checked at once. Only what finishes later, such as
  // layout or a started process, needs the QTRY macros.
  void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  QString status() { return b->app.status->text(); }
  // Answers the next save dialogs with `path` (empty: cancel) and records the proposed names.
  void answer(const QString& path, QStringList* proposed = nullptr, const QString& filter = {}) {
    // The hook stays in place until the next call replaces it, so one answer serves several saves
    // in a row. It keeps the pointer to the list, which must live as long as dialogs may still be
    // asked. Each question adds one entry made of the proposed name, a bar and the kind, for
    // instance "saved-quoted-ltd.calmstead|Details".
    b->ask_file = [path, proposed, filter](const FileQuestion& q) {
      if (proposed) *proposed << q.default_name + QLatin1Char('|') + q.kind;
      return FileAnswer{path, filter};
    };
  }
  // A new window in place of the current one, as at the next start of the program.
  void restart() {
    // The old window has to be gone before the new one is constructed. Assigning the new one
    // directly would construct it first, and it would read the remembered form before the old
    // window had written it.
    b.reset();
    b = std::make_unique<Builder>();
    b->open_file = [this](const QString& path) {
      opened << path;
      return true;
    };
    QVERIFY(QTest::qWaitForWindowExposed(b->app.root));
    QTRY_VERIFY(contacts().back()->height() > 0 && out()->height() > 0);
  }
  // The environment of a machine without a desktop: the search path, the sanitizers' options and
  // the scratch home, nothing that names a display.
  QProcessEnvironment without_display() const {
    // A default-constructed environment is empty, so the child process sees just what is inserted
    // here. A variable that is not set in this process is left out and not passed on as an empty
    // one.
    QProcessEnvironment scrubbed;
    for (const char* keep : {"PATH", "LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
      if (qEnvironmentVariableIsSet(keep)) scrubbed.insert(QLatin1String(keep), qEnvironmentVariable(keep));
    scrubbed.insert(QStringLiteral("HOME"), home.path());
    return scrubbed;
  }
  // Copied from the window in init(), because tests need the path while no window exists, between
  // b.reset() and restart().
  QString memory;  // where the window remembers the form
  QString remembered() const { return memory; }
  static void write(const QString& path, const QByteArray& bytes) {
    // The folder of the remembered form may not exist yet: init() makes it only down to
    // .local/share. Creating the parents first lets a test plant a file before a window has ever
    // written one.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
  }
  // A details file as a person or another program might have written it.
  static QByteArray details_file(const QString& org, const QString& review_by, const QString& extra = {}) {
    // All three arguments are filled in one pass, so a percent sign inside a value is not taken
    // for a place marker. The values go in without JSON escaping and must hold no quotes or
    // backslashes, and `extra` must begin with a comma because it follows the last member. Tests
    // that need a file with one wrong value call replace() on the result, for example turning
    // "bec" into an unknown kind.
    return QStringLiteral(R"({"format": "calmstead-details", "version": 1, "org": "%1", "kind": "bec",
      "contacts": {"contact": {"value": "Jana Novak", "deputy": "Piotr Nowak"}, "bank": {"value": "0800 123"}},
      "own_steps": [{"phase": "Contain", "text": "Ring Acme IT on 0161 496 0000"},
                    {"phase": "Recover", "text": "The backup disk is in the safe"}],
      "review_by": "%2", "paper": "letter"%3})")
        .arg(org, review_by, extra)
        .toUtf8();
  }
  // The plan's steps of `phase`.
  std::vector<std::string> steps_of(const char* phase) {
    // Needs a plan, so the Build button must have been pressed before. The steps are copied, which
    // keeps the result usable after a later build has replaced the plan. A phase the plan does not
    // have gives an empty list.
    for (const plan::PlanSection& s : b->built()->sections)
      if (s.phase == phase) return s.steps;
    return {};
  }
  QStringList step_list() {
    // Each item reads as the list shows it, phase first: "Contain: Then tell the bank". The order
    // is the form's, which is what the tests of sorting and moving compare.
    QStringList items;
    for (int i = 0; i < steps()->count(); ++i) items << steps()->item(i)->text();
    return items;
  }
  bool buttons_enabled(bool on) {
    // True only when all seven output buttons are in the asked state. So buttons_enabled(false)
    // means that none can be pressed, which is stronger than the negation of
    // buttons_enabled(true).
    return pdf_btn()->isEnabled() == on && card_btn()->isEnabled() == on && exercise_btn()->isEnabled() == on &&
           record_btn()->isEnabled() == on && messages_btn()->isEnabled() == on && txt_btn()->isEnabled() == on &&
           copy_btn()->isEnabled() == on;
  }

  // Every detail there is, told apart: each single value of the table, the regions and sectors,
  // own steps, systems and exercises with done and open actions, in the order the form keeps them.
  static plan::Details every_detail() {
    plan::Details d;
    for (const plan::Field& f : plan::fields()) {
      // The key is part of the value, so two fields swapped on the way would not compare equal.
      // The quotes, commas, semicolon, bar and non-ASCII letters have to come through JSON, CSV
      // and the window's entries unharmed.
      std::string value = f.key + ": \"Acme\", Caf\u00e9 \u2014 r\u00e9sum\u00e9; a | b";
      // The fields with a fixed choice or a date cannot take the free text above, so they get a
      // value of their own sort. The kind and the paper differ from what the other tests find in
      // an untouched form or in details_file(), or must at least be carried over to match.
      if (f.type == plan::FieldType::KIND) value = "ransomware";
      if (f.type == plan::FieldType::PAPER) value = "letter";
      if (f.key == plan::KEY_REVIEW_BY) value = "2025-03-31";
      if (f.key == plan::KEY_CONTACTS_CONFIRMED) value = "2024-05-01";
      d.fields.emplace(f.key, value);
    }
    d.regions = {"GB", "IE"};
    d.sectors = {"nis2", "processor"};  // the form lists them in the order of SECTORS
    d.own_steps = {{"Contain", "Ring Acme IT on 0161 496 0000"}, {"Recover", "The backup disk is in the safe"}};
    // Apostrophes, semicolons, bars and backslashes are spread over the parts of the systems,
    // since these are the characters that a list packed into one cell or a JSON string has to
    // protect.
    d.systems = {{"E-mail and files (Microsoft 365)", "everyone's mail; the shared drive", "Dana | the safe"},
                 {"Domain registrar and DNS", "the website, e-mail", "C:\\Keys\\dns.txt"},
                 {"Bank's online portal", "payments", "the finance director"}};
    // The order is oldest first. The later exercise has two open actions around one that is done,
    // so the plan must pick by date and by state: the round-trip test expects the two open ones in
    // the text and neither the done one nor anything of 2023. Two actions have no due date, to
    // carry an empty part through as well.
    d.exercises = {{"2023-05-10", "bec", "Dana", {{"Old action", "Nobody", "2023-06-01", true}}},
                   {"2024-03-01",
                    "ransomware",
                    "Dana, Sam, Acme IT",
                    {{"Print the card for reception", "Sam Okafor", "2024-04-01", false},
                     {"Test the backup restore", "IT provider", "", true},
                     {"Add the bank's fraud line", "Dana Reyes", "", false}}}};
    return d;
  }
  // Runs the command-line tool with `args` and returns what it printed; fails the test unless it
  // ends with status 0.
  static QByteArray run_cli(const QStringList& args) {
    QProcess cli;
    cli.start(QStringLiteral(CALMSTEAD_CLI_EXE), args);
    // This is also false when the program could not be started at all, so a wrong path ends the
    // run here with a clear message.
    if (!cli.waitForFinished(60000)) qFatal("calmstead-cli did not finish");
    const QByteArray err = cli.readAllStandardError();
    // A crash is told apart from a normal end first, since the exit code means nothing after a
    // crash. The arguments and standard error go into the message, because the run stops here and
    // no later check could show them.
    if (cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0)
      qFatal("calmstead-cli %s failed: %s", qPrintable(args.join(QLatin1Char(' '))), err.constData());
    return cli.readAllStandardOutput();
  }

 private slots:
  void init() {
    // Many tests start from the remembered form; unless one writes its own, there is none.
    tmp = std::make_unique<QTemporaryDir>();
    // Checked at once, as every path used below is built from this folder.
    QVERIFY(tmp->isValid());
    // Saves go to out/; whatever the window keeps per user goes to home/, never the real home.
    QVERIFY(QDir(tmp->path()).mkpath(QStringLiteral("out")));
    QVERIFY(QDir(tmp->path()).mkpath(QStringLiteral("home/.local/share")));
    dir = QDir(tmp->filePath(QStringLiteral("out")));
    home = QDir(tmp->filePath(QStringLiteral("home")));
    // The environment must be in place before the window is constructed, because the window finds
    // its data folder and restores the form as it starts. The programs that tests start inherit
    // these settings too, unless a test gives them an environment of its own.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral(".local/share")).toLocal8Bit());
    qunsetenv("APPDATA");
    b = std::make_unique<Builder>();
    // The remembered form lives in the per-user data folder under the scratch home.
    memory = b->remembered_path();
    // Tests plant, overwrite and compare files at this path, so it has to be inside the scratch
    // home before anything else happens. The slash at the end matters: without it a neighbour such
    // as "home2" would pass as well.
    QVERIFY2(memory.startsWith(home.path() + QLatin1Char('/')), qPrintable(memory));
    QVERIFY2(memory.endsWith(QStringLiteral("/Olvane/Calmstead/details.json")), qPrintable(memory));
    opened.clear();
    // Stands in for the desktop's opener: the path is noted and success reported, so saving a PDF
    // starts no viewer. Tests of failed opening put their own function here.
    b->open_file = [this](const QString& path) {
      opened << path;
      return true;
    };
    QVERIFY(QTest::qWaitForWindowExposed(b->app.root));
    // The shell shows its window before the form is filled in; let the layout settle.
    QTRY_VERIFY(contacts().back()->height() > 0 && out()->height() > 0);
  }
  void cleanup() {
    // The window goes first, since it may write its form while closing and needs the scratch home
    // for that. The temporary folder then deletes itself with everything in it.
    b.reset();
    tmp.reset();
  }

  void start_up_state() {
    QCOMPARE(b->app.root->windowTitle(), QStringLiteral("Olvane Calmstead"));
    const auto labels = b->app.root->findChildren<QLabel*>();
    // The caption labels have no object name that a test could rely on, so the tagline is searched
    // by its text among all labels of the window.
    const auto has_label = [&](const QString& text) {
      return std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == text; });
    };
    QVERIFY(
        has_label(QStringLiteral("A short, specific incident response plan you can actually follow under pressure.")));
    const auto badges = b->app.head_right->findChildren<QLabel*>();
    // The size is compared before front() is used, and only labels in the right part of the header
    // count. A second badge would fail here too.
    QCOMPARE(badges.size(), 1);
    QCOMPARE(badges.front()->text(), QStringLiteral("Offline"));
    QCOMPARE(text_colour(badges.front()), ui::qcolor(theme::GOOD));

    QVERIFY(radio("ransomware")->isChecked());
    QCOMPARE(radio("ransomware")->accessibleName(), QStringLiteral("Ransomware or file encryption"));
    QCOMPARE(b->form().details().fields.at("kind"), "ransomware");
    QVERIFY(buttons_enabled(false));
    QVERIFY(build_btn()->isEnabled());
    QVERIFY(out()->toPlainText().isEmpty());
    // Before the first build the box takes typing. the_box_is_replaced_and_locked_by_a_build
    // covers the change to read-only.
    QVERIFY(!out()->isReadOnly());
    QCOMPARE(status(), QStringLiteral("Fill in the left, press Build the plan."));
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::INK_3));
    // Without a plan there is nothing to save or copy, which is why the output buttons are off
    // while Build is on.
    QVERIFY(!b->built());
    QCOMPARE(b->app.root->minimumSize(), QSize(880, 600));
  }

  void form_order_and_names() {
    // The name, then one row for every entry of the plan's contact table, in its order.
    std::vector<std::pair<std::string, std::string>> rows{{"org", "Name"}};
    for (const plan::ContactRow& row : plan::CONTACTS) rows.emplace_back(row.key, row.label);
    // Comparing the number of rows catches a row too many, which the walk through the table below
    // would not notice.
    QCOMPARE(std::size_t(b->app.root->findChildren<QWidget*>(QStringLiteral("contact_row")).size()),
             plan::CONTACTS.size());
    // Starting at -1 lets the first entry sit at 0. The comparison is strict, so two entries on
    // one line fail as well as two in the wrong order.
    int last_y = -1;
    for (const auto& [key, caption] : rows) {
      auto* e = b->app.root->findChild<QLineEdit*>(qs(key));
      QVERIFY2(e, key.c_str());
      QCOMPARE(e->accessibleName(), qs(caption));
      QVERIFY(e->text().isEmpty());
      QVERIFY(e->isVisibleTo(b->app.root));
      // The entries have different parents, so their own coordinates cannot be compared. Mapping
      // the corner to the window gives them a common origin.
      const int y = e->mapTo(b->app.root, QPoint(0, 0)).y();
      QVERIFY2(y > last_y, key.c_str());
      last_y = y;
    }
    // The radio buttons follow KINDS and sit between the name and the contacts.
    int radio_y = org()->mapTo(b->app.root, QPoint(0, 0)).y();
    for (const plan::Kind& k : plan::KINDS) {
      QRadioButton* r = radio(std::string(k.key).c_str());
      QVERIFY(r);
      QCOMPARE(r->accessibleName(), qs(std::string(k.label)));
      const int y = r->mapTo(b->app.root, QPoint(0, 0)).y();
      QVERIFY(y > radio_y);
      radio_y = y;
    }
    QVERIFY(radio_y < field("contact")->mapTo(b->app.root, QPoint(0, 0)).y());
  }

  void the_form_grows_with_the_window_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("whole");  // a long contact and deputy must fit their entries
    QTest::newRow("narrowest") << QSize(880, 600) << 340 << false;
    // The expected width is 340 px plus 55 percent of what the window has beyond 880 px. At 1280
    // that is 400 px more, so 340 + 220 = 560. The same sum at 1900 would give 340 + 561 = 901,
    // and the row below expects 640 instead, the width at which the form stops growing.
    QTest::newRow("1280 wide") << QSize(1280, 900) << 340 + 400 * 55 / 100 << true;
    QTest::newRow("wider than the form needs") << QSize(1900, 900) << 640 << true;
  }
  void the_form_grows_with_the_window() {
    QFETCH(QSize, window);
    QFETCH(int, form);
    QFETCH(bool, whole);
    b->app.root->resize(window);
    // The window takes its new size through events, so the test waits for it. The widths of the
    // two columns are settled only after that.
    QTRY_COMPARE(b->app.root->size(), window);
    auto* column = b->app.root->findChild<QWidget*>(QStringLiteral("form_column"));
    QTRY_COMPARE(column->width(), form);
    // The plan keeps the rest, and the form's entries span the column.
    auto* side = b->app.root->findChild<QWidget*>(QStringLiteral("output_side"));
    // The point (form, 0) in the column is its right edge. The output side must begin there or
    // further right, so the two never overlap.
    QTRY_VERIFY(side->mapTo(b->app.root, QPoint(0, 0)).x() >= column->mapTo(b->app.root, QPoint(form, 0)).x());
    // The 40 px leave room for the margins around the entries, while an entry that did not stretch
    // would be far narrower.
    QTRY_VERIFY(org()->width() > form - 40);
    // Values of the length people write fit whole where there is room for them.
    const QString value = QStringLiteral("Broker Jane Patel 0161 496 0999");
    if (!whole) return;
    for (QLineEdit* e : {field("insurer"), deputy("insurer")}) {
      e->setText(value);
      // The text and the entry's border and margins, 6 px each side.
      QVERIFY2(e->fontMetrics().horizontalAdvance(value) + 12 <= e->width(),
               qPrintable(QStringLiteral("%1 is %2 px wide").arg(e->objectName()).arg(e->width())));
    }
  }

  void fields_show_the_start_of_their_values_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("restored at start") << "restored";
    QTest::newRow("opened from a file") << "opened";
    QTest::newRow("typed, then Tab") << "typed";
  }
  void fields_show_the_start_of_their_values() {
    QFETCH(QString, how);
    const QString value = QStringLiteral("Hawthorn & Finch LLP, ask for the duty solicitor, 020 7946 0321");
    // The hand-written contact is swapped for the long value inside the JSON. The value has an
    // ampersand and commas but no quotes, so it needs no escaping.
    const QByteArray file = details_file(QStringLiteral("Start Ltd"), QStringLiteral("2030-01-01"))
                                .replace("\"Jana Novak\"", "\"" + value.toUtf8() + "\"");
    if (how == QLatin1String("restored")) {
      // The window has to be closed before the file is planted, and restart() then finds no old
      // window that could overwrite it.
      b.reset();
      write(remembered(), file);
      restart();
    } else if (how == QLatin1String("opened")) {
      const QString path = dir.filePath(QStringLiteral("start.calmstead"));
      write(path, file);
      QVERIFY(b->open_details(path));
    } else {
      field("contact")->setFocus();
      QTRY_VERIFY(field("contact")->hasFocus());
      QTest::keyClicks(field("contact"), value);
      // After typing, the cursor stands at the end and the entry has scrolled to it. This makes
      // sure that the Tab below has something to undo.
      QCOMPARE(field("contact")->cursorPosition(), value.size());
      QTest::keyClick(field("contact"), Qt::Key_Tab);
      QTRY_VERIFY(deputy("contact")->hasFocus());
    }
    QLineEdit* e = field("contact");
    QCOMPARE(e->text(), value);
    // A value that fits would show its start wherever the cursor is, and the checks after this one
    // would prove nothing. So the value must really be wider than the entry.
    QVERIFY(e->fontMetrics().horizontalAdvance(value) > e->width());
    QCOMPARE(e->cursorPosition(), 0);
    // In view: the first characters, at the entry's left.
    QVERIFY(e->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < 2 * e->fontMetrics().averageCharWidth());
  }

  void tab_moves_down_the_form_and_into_the_actions() {
    org()->setFocus();
    QList<QWidget*> seen;
    // The bound ends the walk if the focus gets stuck or goes round without reaching the box. It
    // grows with the tables, two stops for each contact and one for each sector and decision, plus
    // 50 for the rest of the form. Normally the loop ends when the box has the focus.
    for (std::size_t i = 0; i < 2 * contacts().size() + plan::SECTORS.size() + plan::DECISIONS.size() + 50 &&
                            QApplication::focusWidget() != out();
         ++i) {
      seen << QApplication::focusWidget();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    seen << QApplication::focusWidget();
    // The first place of the widget in the walk, or -1 if Tab never reached it. A widget that was
    // missed fails the comparisons below, since the positions expected there are 0 or more.
    const auto at = [&](QWidget* w) { return seen.indexOf(w); };
    QCOMPARE(at(org()), 0);
    QVERIFY(at(radio("ransomware")) > at(org()));
    // Then where the organisation is and its sectors, before the contacts.
    const int country = at(child<QComboBox>(QStringLiteral("region_country")));
    const int last_sector = at(child<QWidget>(qs("sector_" + std::string(plan::SECTORS.back().key))));
    QVERIFY(country > at(radio("ransomware")));
    QVERIFY(last_sector > country);
    // The back channel heads whom to call.
    QCOMPARE(at(field("back_channel")), last_sector + 1);
    QCOMPARE(at(contacts().front()), at(field("back_channel")) + 1);
    // Each contact, then its deputy, then the next contact; the insurer's policy under the insurer.
    const QStringList policy{"insurer_policy", "insurer_claims", "insurer_rules"};
    for (std::size_t i = 0; i < contacts().size(); ++i) {
      QVERIFY(at(contacts()[i]) > 0);
      QCOMPARE(at(deputies()[i]), at(contacts()[i]) + 1);
      if (i == 0) continue;
      const bool after_insurer = plan::CONTACTS[i - 1].key == "insurer";
      // Normally the next contact follows the previous deputy directly. After the insurer the
      // three policy entries come in between: with the insurer's deputy at place n, the next
      // contact is expected at n + 1 + 3. The inner loop then checks the three names at n + 1, n +
      // 2 and n + 3.
      QCOMPARE(at(contacts()[i]), at(deputies()[i - 1]) + 1 + (after_insurer ? static_cast<int>(policy.size()) : 0));
      if (!after_insurer) continue;
      for (qsizetype p = 0; p < policy.size(); ++p)
        QCOMPARE(seen.at(at(deputies()[i - 1]) + 1 + p)->objectName(), policy.at(p));
    }
    // Then the systems, the own steps, the decisions in their order, who approved it and the dates.
    const int systems = at(child<QWidget>(QStringLiteral("system_name")));
    QVERIFY(systems > at(deputies().back()));
    QVERIFY(at(step_text()) > systems);
    int last = at(step_text());
    for (const plan::Decision& d : plan::DECISIONS) {
      // Only the order is pinned here, each decision after the one before, so that other stops may
      // lie between them.
      QVERIFY2(at(field(std::string(d.key).c_str())) > last, d.key.data());
      last = at(field(std::string(d.key).c_str()));
    }
    // The exercises held, then who approved the plan and the review date.
    QCOMPARE(at(child<QWidget>(QStringLiteral("exercise_date"))), last + 1);
    QVERIFY(at(field("approved_by")) > last + 1);
    QCOMPARE(at(review()), at(field("approved_by")) + 1);
    // Tab moves through the date's year, month and day, then on.
    const int confirmed = at(child<QWidget>(QStringLiteral("contacts_confirmed_set")));
    // The date entry keeps the focus while Tab steps through its parts, so it is in the list
    // several times. The next control follows its last occurrence and not the first.
    QCOMPARE(confirmed, seen.lastIndexOf(review()) + 1);
    // The confirmation's date is off until the box is ticked, so the paper comes next.
    QCOMPARE(at(paper()), confirmed + 1);
    QVERIFY(at(build_btn()) > at(review()));
    // The output buttons are disabled, so after "Build the plan" the box takes the focus.
    QVERIFY(at(out()) > at(build_btn()));
  }

  void everything_the_keyboard_reaches_has_a_name_for_assistive_technology() {
    int reached = 0;
    for (QWidget* w : b->app.root->findChildren<QWidget*>()) {
      // The widgets come from the focus policy and not from a list kept by hand, so a control
      // added to the form is checked without touching this test. Hidden ones are left out, as
      // nobody can reach them.
      if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(b->app.root)) continue;
      if (qobject_cast<QScrollBar*>(w) != nullptr) continue;  // parts of a scrolling area, not controls
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      QVERIFY(a);
      // Asked through the accessibility interface and not from accessibleName(), because a control
      // may also get its name from its caption or label. This is the name a screen reader is
      // given.
      const QString name = a->text(QAccessible::Name);
      QVERIFY2(!name.trimmed().isEmpty(),
               qPrintable(w->objectName() + QLatin1Char(' ') + w->metaObject()->className()));
      // The object name is required as well, since it is how the tests find a control.
      QVERIFY2(!w->objectName().isEmpty(), w->metaObject()->className());
      ++reached;
    }
    // The name, seven kinds, ten contacts and deputies, the step editor and list, dates, buttons, the box.
    QVERIFY(reached > 40);
  }

  void the_file_label_names_the_file_to_assistive_technology_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("name");
    QTest::newRow("no file yet") << "none"
                                 << "Details file: not saved to a file";
    QTest::newRow("saved") << "save"
                           << "Details file: kept.calmstead";
    QTest::newRow("opened") << "open"
                            << "Details file: kept.calmstead";
  }
  // The text a sighted person sees is just the file's name, or a sentence saying the details were
  // not saved. The accessible name puts "Details file: " in front, so that the label makes sense
  // when read on its own. With "none" nothing is done, and the state after init() is checked.
  void the_file_label_names_the_file_to_assistive_technology() {
    QFETCH(QString, how);
    QFETCH(QString, name);
    const QString path = dir.filePath(QStringLiteral("kept.calmstead"));
    if (how == QLatin1String("save")) {
      answer(path);
      QTest::keyClick(b->app.root, Qt::Key_S, Qt::ControlModifier);
    } else if (how == QLatin1String("open")) {
      write(path, details_file(QStringLiteral("Kept Ltd"), QStringLiteral("2031-01-01")));
      answer(path);
      QTest::keyClick(b->app.root, Qt::Key_O, Qt::ControlModifier);
    }
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(file_label());
    QVERIFY(a);
    QCOMPARE(a->text(QAccessible::Name), name);
  }

  void the_phase_choice_is_captioned() {
    auto* caption = child<QLabel>(QStringLiteral("step_phase_caption"));
    QVERIFY(caption->isVisible());
    QCOMPARE(caption->text(), QStringLiteral("Phase"));
    // Beside the choice, on its left, and its label for assistive technology.
    QVERIFY(caption->mapTo(b->app.root, QPoint(caption->width(), 0)).x() <=
            step_phase()->mapTo(b->app.root, QPoint(0, 0)).x());
    // A choice list is named by its label (on Linux its own name is the value chosen).
    QAccessibleInterface* choice = QAccessible::queryAccessibleInterface(step_phase());
    QVERIFY(choice);
    QStringList labels;
    // Each relation pairs another object with the way it relates to this one, and here only those
    // that label the choice are asked for. The exact list is compared, so a second label would
    // fail as well as a missing one.
    for (const auto& [other, relation] : choice->relations(QAccessible::Label))
      labels << other->text(QAccessible::Name);
    QCOMPARE(labels, QStringList{QStringLiteral("Phase")});
    QCOMPARE(choice->text(QAccessible::Value), QStringLiteral("Detect"));
  }

  void control_edges_are_drawn_in_the_edge_colour() {
    b->app.root->resize(1280, 900);
    QTRY_VERIFY(org()->width() > 400);
    // Unfocused, each control's outer pixels are the edge, 3:1 against what is around it.
    b->app.root->findChild<QPushButton*>(QStringLiteral("build_btn"))->setFocus();
    for (QWidget* w : std::initializer_list<QWidget*>{org(), field("phone"), paper(), steps(), review()}) {
      // The control is rendered to an image, and the middle pixel of the left side and of the top
      // side are read. The corners are left alone, where a rounded edge would blend with the
      // background.
      const QImage image = w->grab().toImage();
      QCOMPARE(image.pixelColor(0, image.height() / 2), ui::qcolor(theme::EDGE));
      QCOMPARE(image.pixelColor(image.width() / 2, 0), ui::qcolor(theme::EDGE));
    }
  }

  void long_who_to_call_rows_continue_under_their_values() {
    b->app.root->resize(880, 600);
    // The wrapping depends on the width of the box, so the value is set only once the window has
    // its smallest width.
    QTRY_COMPARE(b->app.root->width(), 880);
    const QString value = QStringLiteral(
        "Broker Jane Patel 0161 496 0999, ask for the claims desk, policy number 12 3456 7890, then Sam on 0161 496 "
        "0998");
    field("insurer")->setText(value);
    click(build_btn());
    // Searching for the value gives a cursor at the place found, and its block is the whole
    // paragraph with label and value. The layout of that block knows where the lines were broken.
    const QTextBlock block = out()->document()->find(value).block();
    QVERIFY(block.isValid());
    QTextLayout* layout = block.layout();
    QVERIFY2(layout->lineCount() >= 2, "the row fits the box at 880 px: make the value longer");
    // Every continuation starts where the value starts, and no line ends inside a number.
    // The box holds numbers together with no-break spaces; it gives them back as spaces.
    const QString text = block.text().replace(QChar::Nbsp, QLatin1Char(' '));
    QVERIFY(text.indexOf(value) > 0);
    QTextCursor at(out()->document());
    at.setPosition(block.position() + text.indexOf(value));
    // The horizontal place of the value's first character. Each wrapped line must start at this
    // same place, which shows that the row has a hanging indent.
    const int column = out()->cursorRect(at).left();
    for (int i = 1; i < layout->lineCount(); ++i) {
      at.setPosition(block.position() + layout->lineAt(i).textStart());
      QCOMPARE(out()->cursorRect(at).left(), column);
      // Takes the text up to the break, without the space at the break itself. If "0161 496" ended
      // one line and "0999" began the next, the last character would be 6 and the first 0, two
      // digits, and the check would fail.
      const QString before = block.text().left(layout->lineAt(i).textStart()).trimmed();
      QVERIFY2(!(before.back().isDigit() && block.text().at(layout->lineAt(i).textStart()).isDigit()),
               qPrintable(before));
    }
  }

  void build_reports_steps_and_phases_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("steps");
    // The count the plan of that kind has: the window reports it, whatever the content tables hold.
    const auto steps_of_kind = [](std::string_view kind) {
      int n = 0;
      for (const plan::PlanSection& s : plan::build({{"kind", std::string(kind)}}).sections)
        n += static_cast<int>(s.steps.size());
      return n;
    };
    // An empty key means that no radio button is clicked. The number expected is then the one of
    // the first kind in the table, the choice a fresh form starts with.
    QTest::newRow("untouched form") << QString() << steps_of_kind(plan::KINDS.front().key);
    for (const char* kind : {"generic", "bec", "malware"})
      QTest::newRow(kind) << QString::fromLatin1(kind) << steps_of_kind(kind);
  }
  void build_reports_steps_and_phases() {
    QFETCH(QString, key);
    QFETCH(int, steps);
    if (!key.isEmpty()) QTest::mouseClick(radio(key.toLatin1().constData()), Qt::LeftButton);
    click(build_btn());
    QVERIFY(b->built());
    // An empty name does not stop a build: the plan gets a neutral name instead, and contacts left
    // empty are not carried over at all.
    QCOMPARE(b->built()->org, std::string("Your organisation"));
    QVERIFY(b->built()->contacts.empty());
    QCOMPARE(status(), QStringLiteral("Built: %1 steps across 5 phases. Print it and put it somewhere that does not "
                                      "need the network to reach.")
                           .arg(steps));
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::GOOD));
    // The box is compared with the library's own text rendering of the same plan, so nothing may
    // be added or lost on the way into the widget.
    QCOMPARE(out()->toPlainText(), qs(plan::as_text(*b->built())));
    QVERIFY(buttons_enabled(true));
  }

  void the_box_is_replaced_and_locked_by_a_build() {
    QTest::keyClicks(out(), "typed before");
    QCOMPARE(out()->toPlainText(), QStringLiteral("typed before"));
    QTest::keyClicks(org(), "First Ltd");
    click(build_btn());
    const QString first = out()->toPlainText();
    QVERIFY(!first.contains(QStringLiteral("typed before")));
    // Both a typed letter and Backspace are tried, because a read-only box must refuse deleting as
    // well as inserting.
    QVERIFY(out()->isReadOnly());
    QTest::keyClicks(out(), "more");
    QTest::keyClick(out(), Qt::Key_Backspace);
    QCOMPARE(out()->toPlainText(), first);

    org()->setText(QStringLiteral("Second Ltd"));
    click(build_btn());
    const QString second = out()->toPlainText();
    QVERIFY(second.startsWith(QStringLiteral("Incident response plan \u2014 Second Ltd\n")));
    QVERIFY(!second.contains(QStringLiteral("First Ltd")));
    // A heading that occurs once in a plan is counted. Two of them would mean that the second plan
    // had been added below the first.
    QCOMPARE(second.count(QStringLiteral("DECIDE THESE BEFORE YOU NEED THEM")), 1);
    QVERIFY(buttons_enabled(true));
  }

  void enter_in_any_field_builds() {
    QTest::keyClicks(field("legal"), "Counsel & Co");
    QTest::keyClick(field("legal"), Qt::Key_Return);
    QVERIFY(b->built());
    // The form has an entry for each contact of the table, but just the filled one reaches the
    // plan, so it is at index 0 whatever its place in the form.
    QCOMPARE(b->built()->contacts.size(), std::size_t{1});
    QCOMPARE(b->built()->contacts[0].value, std::string("Counsel & Co"));
  }

  void the_form_reaches_the_plan_exactly_as_typed() {
    org()->setText(QStringLiteral("  B\u00e4ckerei Gro\u00df  "));
    // The blanks around the values are there on purpose. The form must hand them on untouched, and
    // what is trimmed is left to the plan: the name loses its blanks, while a contact of one space
    // stays as it is.
    field("contact")->setText(QStringLiteral("  Duty manager "));
    field("phone")->setText(QStringLiteral(" "));
    field("insurer")->setText(QStringLiteral("Policy 42-17"));
    QTest::mouseClick(radio("databreach"), Qt::LeftButton);
    const plan::PlanDetails d = b->form().details().fields;
    // Every field of the table: org, kind, each contact and its deputy, the other single values.
    QCOMPARE(d.size(), plan::fields().size());
    // The literal is cut in two after the umlaut's bytes because a hex escape runs on as long as
    // hex digits follow. The "c" of the next part would otherwise be read as part of the escape.
    QCOMPARE(d.at("org"), std::string("  B\xC3\xA4"
                                      "ckerei Gro\xC3\x9F  "));
    QCOMPARE(d.at("contact"), std::string("  Duty manager "));
    QCOMPARE(d.at("kind"), std::string("databreach"));
    QCOMPARE(d.at("email"), std::string());
    click(build_btn());
    QCOMPARE(b->built()->org, std::string("B\xC3\xA4"
                                          "ckerei Gro\xC3\x9F"));
    // The three are contact, phone and insurer. The phone holds a single space, which counts as
    // filled, while the e-mail address is an empty string and is left out. The phone is at index 1
    // because the plan follows the table's order.
    QCOMPARE(b->built()->contacts.size(), std::size_t{3});
    QCOMPARE(b->built()->contacts[1].value, std::string(" "));
  }

  void outputs_use_the_built_plan_not_the_edited_form() {
    org()->setText(QStringLiteral("Built Ltd"));
    click(build_btn());
    // Rendered before the form is changed, so it is the text of the plan as it was built. The
    // copy, the saved file and the box must all still equal it after the name and the kind have
    // been edited.
    const std::string text = plan::as_text(*b->built());
    org()->setText(QStringLiteral("Edited Ltd"));
    QTest::mouseClick(radio("ddos"), Qt::LeftButton);

    click(copy_btn());
    QCOMPARE(QGuiApplication::clipboard()->text(), qs(text));
    const QString path = dir.filePath(QStringLiteral("after-edit.txt"));
    answer(path);
    click(txt_btn());
    QCOMPARE(read_all(path), QByteArray::fromStdString(text));
    QCOMPARE(out()->toPlainText(), qs(text));
  }

  void copy_twice_leaves_one_rendering() {
    // The clipboard is shared by the tests, so something known is put there first. The final
    // comparison then shows that the copy replaced it and that a second copy did not add to the
    // first.
    QGuiApplication::clipboard()->setText(QStringLiteral("something older"));
    click(build_btn());
    click(copy_btn());
    click(copy_btn());
    QCOMPARE(QGuiApplication::clipboard()->text(), qs(plan::as_text(*b->built())));
    QCOMPARE(status(), QStringLiteral("Copied to the clipboard."));
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::GOOD));
  }

  void save_as_text_writes_the_rendering_exactly() {
    org()->setText(QStringLiteral("Caf\u00e9 \u00e0 Z\u00fcrich"));
    click(build_btn());
    const QString path = dir.filePath(QStringLiteral("plan.txt"));
    QStringList proposed;
    answer(path, &proposed);
    click(txt_btn());
    // The name is put in lower case and its words are joined with hyphens, while the accented
    // letters stay. The bar separates the proposed name from the kind of question.
    QCOMPARE(proposed, QStringList{QStringLiteral("caf\u00e9-\u00e0-z\u00fcrich-incident-response-plan.txt|Text")});
    const QByteArray bytes = read_all(path);
    QCOMPARE(bytes, QByteArray::fromStdString(plan::as_text(*b->built())));
    // The file holds the rendering's bytes and nothing else: no byte order mark in front and no
    // line break added at the end.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(!bytes.endsWith('\n'));
    QCOMPARE(status(), QStringLiteral("Saved ") + path);
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::GOOD));
    // A file under this name would be a leftover of the save.
    QVERIFY(!QFile::exists(path + QStringLiteral(".tmp")));
  }

  void save_as_text_writes_markdown_when_asked_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("markdown");
    // Markdown is written when the Markdown type was chosen, whatever the name is, or when the
    // name ends in .md in upper or lower case, whatever type was chosen. In the remaining rows,
    // plan.txt and a name without an extension, the file is plain text.
    QTest::newRow("text file") << "Text file (*.txt)"
                               << "plan.txt" << false;
    QTest::newRow("Markdown chosen") << "Markdown (*.md)"
                                     << "plan.md" << true;
    QTest::newRow("Markdown chosen, other name") << "Markdown (*.md)"
                                                 << "plan.wiki" << true;
    QTest::newRow("a .md name with the text type") << "Text file (*.txt)"
                                                   << "notes.md" << true;
    QTest::newRow("an .MD name with all files") << "All files (*)"
                                                << "NOTES.MD" << true;
    QTest::newRow("no extension, all files") << "All files (*)"
                                             << "plan" << false;
  }
  void save_as_text_writes_markdown_when_asked() {
    QFETCH(QString, filter);
    QFETCH(QString, name);
    QFETCH(bool, markdown);
    // The name is full of characters that mean something in Markdown: asterisks for emphasis, a
    // bar for tables, angle brackets for HTML and a hash and underscores besides. The contact has
    // a bar as well.
    org()->setText(QStringLiteral("Acme *Bold* | Pipe <b>x</b> #1_a_"));
    field("contact")->setText(QStringLiteral("Jana | Novak"));
    click(build_btn());
    const QString path = dir.filePath(name);
    answer(path, nullptr, filter);
    click(txt_btn());
    QCOMPARE(status(), QStringLiteral("Saved ") + path);
    const std::string expected = markdown ? plan::as_markdown(*b->built()) : plan::as_text(*b->built());
    QCOMPARE(read_all(path), QByteArray::fromStdString(expected));
    if (!markdown) return;
    // A CommonMark renderer shows the user's characters literally: no emphasis, no HTML, no extra heading.
    QProcess cmark;
    // The saved file is rendered by a separate program, so the escaping is judged by how it
    // displays and not by how it looks in the source. A machine without that program fails the
    // test with a message naming the package.
    cmark.start(QStringLiteral("cmark"), {path});
    QVERIFY2(cmark.waitForFinished(30000), "cmark did not run; install the cmark package");
    QCOMPARE(cmark.exitCode(), 0);
    const QString html = QString::fromUtf8(cmark.readAllStandardOutput());
    QVERIFY2(html.contains(QStringLiteral("Acme *Bold* | Pipe &lt;b&gt;x&lt;/b&gt; #1_a_")), qPrintable(html));
    QVERIFY(!html.contains(QStringLiteral("<em>")));
    QVERIFY(!html.contains(QStringLiteral("<b>x</b>")));
    // One heading of the first level is the plan's title. A second would mean that the hash in the
    // name had started another.
    QCOMPARE(html.count(QStringLiteral("<h1>")), 1);
  }

  void the_text_dialog_follows_the_chosen_type() {
    click(build_btn());
    b->ask_file = [this](const FileQuestion& q) {
      // The timer is set before the dialog opens and fires inside the dialog's own event loop.
      // ask_with_dialog() does not return until the dialog is closed, so code placed after it
      // could not operate the dialog.
      QTimer::singleShot(0, [this] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        QCOMPARE(dialog->nameFilters(),
                 (QStringList{QStringLiteral("Text file (*.txt)"), QStringLiteral("Markdown (*.md)"),
                              QStringLiteral("All files (*)")}));
        dialog->setDirectory(dir.path());
        // Pick Markdown from the file types by keyboard, type a bare name, press Enter.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        types->setFocus();
        // One press moves from the text type, the first in the list, to Markdown, the second. The
        // name typed next has no extension, and the file is expected as wiki-page.md, so the
        // extension has to come from the chosen type.
        QTest::keyClick(types, Qt::Key_Down);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("wiki-page"));
        QTest::keyClick(name, Qt::Key_Return);
      });
      return ask_with_dialog(q);
    };
    click(txt_btn());
    const QString path = dir.filePath(QStringLiteral("wiki-page.md"));
    QCOMPARE(status(), QStringLiteral("Saved ") + path);
    QCOMPARE(read_all(path), QByteArray::fromStdString(plan::as_markdown(*b->built())));
  }

  void cancelled_dialogs_write_nothing_and_keep_the_status() {
    click(build_btn());
    // A marker is put into the status line. If a cancelled save said anything at all, the marker
    // would be gone.
    b->app.say(QStringLiteral("before"));
    answer(QString());
    click(txt_btn());
    click(pdf_btn());
    QCOMPARE(status(), QStringLiteral("before"));
    // The folder must hold nothing, not even an empty or temporary file left by a save that was
    // never answered.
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
    click(pdf_btn());
    // With no organisation typed the name starts at "incident", and the date is the one the
    // program itself takes for today, so the test is not tied to a fixed day.
    QCOMPARE(proposed, QStringList{QStringLiteral("incident-response-plan-%1.pdf|PDF").arg(qs(store::today()))});
    QCOMPARE(status(), QStringLiteral("Saved ") + path);
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::GOOD));
    QCOMPARE(opened, QStringList{path});
    QVERIFY(read_all(path).startsWith("%PDF-1.4\n"));

    QProcess qpdf;
    qpdf.start(QStringLiteral(QPDF), {QStringLiteral("--check"), path});
    QVERIFY2(qpdf.waitForFinished(30000), "qpdf did not run; install the qpdf package");
    // qpdf ends with 0 only if it found neither errors nor warnings, as warnings alone already
    // give another code. So this asks for a file it has nothing to say about.
    QCOMPARE(qpdf.exitCode(), 0);
    // Saving changes nothing in the window.
    QCOMPARE(out()->toPlainText(), qs(plan::as_text(*b->built())));
    QVERIFY(buttons_enabled(true));
  }

  void characters_no_font_has_are_named_after_saving_data() {
    QTest::addColumn<QString>("org");
    QTest::addColumn<QString>("named");  // what the status line adds after "Saved <path>"; empty: nothing
    QTest::newRow("only WinAnsi") << QStringLiteral("Caf\u00e9 \u20ac Ltd") << QString();
    QTest::newRow("Cyrillic, which a font has") << QStringLiteral("\u041e\u043b\u0435\u0433") << QString();
    // U+0378 is not assigned in Unicode, so no font is expected to have it. The row below adds
    // U+10FFFD, a private-use character that takes two UTF-16 units, to show that the message
    // names whole characters and separates them with commas.
    QTest::newRow("an unassigned character") << QStringLiteral("Acme \u0378 Ltd") << QStringLiteral("U+0378");
    QTest::newRow("two, beyond the BMP too")
        << QStringLiteral("\u0378 and \U0010FFFD") << QStringLiteral("\u0378 (U+0378), \U0010FFFD (U+10FFFD)");
  }
  void characters_no_font_has_are_named_after_saving() {
    QFETCH(QString, org);
    QFETCH(QString, named);
    // The column fetched above hides the accessor of the same name, so the entry is reached
    // through this->.
    this->org()->setText(org);
    click(build_btn());
    const QString path = dir.filePath(QStringLiteral("unicode.pdf"));
    answer(path);
    click(pdf_btn());
    QVERIFY(QFile::exists(path));
    QCOMPARE(opened, QStringList{path});
    if (named.isEmpty()) {
      QCOMPARE(status(), QStringLiteral("Saved ") + path);
      QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::GOOD));
    } else {
      // The missing character does not stop the save: the file exists and was opened, and the
      // warning is added after the usual text. It changes the colour from good to warning as well.
      QVERIFY2(status().startsWith(QStringLiteral("Saved ") + path + QStringLiteral(". No installed font can print ")),
               qPrintable(status()));
      QVERIFY2(status().contains(named), qPrintable(status()));
      QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::WARN));
    }
  }

  void the_card_the_report_and_the_messages_are_printed_on_the_chosen_paper_data() {
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("size");  // as pdfinfo gives it
    QTest::newRow("A4") << QStringLiteral("a4") << QStringLiteral("595.28 x 841.89 pts");
    QTest::newRow("US Letter") << QStringLiteral("letter") << QStringLiteral("612 x 792 pts");
  }
  void the_card_the_report_and_the_messages_are_printed_on_the_chosen_paper() {
    QFETCH(QString, paper);
    QFETCH(QString, size);
    QTest::mouseClick(radio("ransomware"), Qt::LeftButton);
    org()->setText(QStringLiteral("Card Ltd"));
    field("contact")->setText(QStringLiteral("Jana Novak"));
    deputy("contact")->setText(QStringLiteral("Piotr Nowak"));
    // The choice is found by the key stored with it, "a4" or "letter", so the captions can be
    // reworded freely.
    this->paper()->setCurrentIndex(this->paper()->findData(paper));
    click(build_btn());
    // The paper of the build counts, not a later change of the form.
    this->paper()->setCurrentIndex(
        this->paper()->findData(paper == QLatin1String("a4") ? QStringLiteral("letter") : QStringLiteral("a4")));

    const QString card = dir.filePath(QStringLiteral("card.pdf"));
    QStringList proposed;
    answer(card, &proposed);
    click(card_btn());
    QCOMPARE(proposed, QStringList{QStringLiteral("card-ltd-first-hour-card-%1.pdf|Card").arg(qs(store::today()))});
    QCOMPARE(status(), QStringLiteral("Saved ") + card);
    QCOMPARE(opened, QStringList{card});
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    answer(report);
    click(pdf_btn());
    QCOMPARE(opened, (QStringList{card, report}));
    const QString pack = dir.filePath(QStringLiteral("exercise.pdf"));
    // The hook adds to the same list as before, so the newest name is the last one. Before the
    // messages are saved the list is cleared, and there the whole list can be compared.
    answer(pack, &proposed);
    click(exercise_btn());
    QCOMPARE(proposed.last(), QStringLiteral("card-ltd-tabletop-exercise-%1.pdf|Exercise").arg(qs(store::today())));
    QCOMPARE(status(), QStringLiteral("Saved ") + pack);
    const QString record = dir.filePath(QStringLiteral("record.pdf"));
    answer(record, &proposed);
    click(record_btn());
    QCOMPARE(proposed.last(), QStringLiteral("card-ltd-insurer-record-%1.pdf|Record").arg(qs(store::today())));
    // Each saved PDF is opened once and in the order of the clicks, so this list grows by one path
    // for each document.
    QCOMPARE(opened, (QStringList{card, report, pack, record}));
    const QString messages = dir.filePath(QStringLiteral("messages.pdf"));
    proposed.clear();
    answer(messages, &proposed);
    click(messages_btn());
    QCOMPARE(proposed,
             QStringList{QStringLiteral("card-ltd-prepared-messages-%1.pdf|Messages").arg(qs(store::today()))});
    QCOMPARE(opened, (QStringList{card, report, pack, record, messages}));

    // A failure is returned as text, because a lambda with a result cannot use QVERIFY. A search
    // for the wanted text then fails too, and where the output is printed it names the tool that
    // did not work.
    const auto run = [](const QString& tool, const QStringList& args) {
      QProcess p;
      p.start(tool, args);
      if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("FAILED: ") + tool;
      return QString::fromUtf8(p.readAllStandardOutput());
    };
    for (const QString& pdf : {card, report, pack, record, messages}) {
      QVERIFY(!run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).startsWith(QStringLiteral("FAILED")));
      const QString info = run(QStringLiteral("pdfinfo"), {pdf});
      // pdfinfo gives the size in points, and the spaces before it are part of its column layout.
      // Comparing the label together with the size avoids a match elsewhere in the output.
      QVERIFY2(info.contains(QStringLiteral("Page size:       ") + size), qPrintable(info));
    }
    const QString card_text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), card, QStringLiteral("-")});
    // The line break in the pattern closes the number, so a card of 20 pages would not pass as 2.
    QVERIFY2(run(QStringLiteral("pdfinfo"), {card}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))),
             "the card is two pages");
    for (const char* want : {"Card Ltd", "Jana Novak", "Piotr Nowak", "Incident declared at:"})
      QVERIFY2(card_text.contains(QLatin1String(want)), want);
    // The exercise names the deputy who takes over; the record is one page with the lead on it.
    const QString pack_text = run(QStringLiteral("pdftotext"), {pack, QStringLiteral("-")});
    for (const char* want : {"Card Ltd", "Piotr Nowak", "Decision Log", "After-Action Form"})
      QVERIFY2(pack_text.contains(QLatin1String(want)), want);
    QVERIFY(run(QStringLiteral("pdfinfo"), {record}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    QVERIFY(run(QStringLiteral("pdftotext"), {record, QStringLiteral("-")}).contains(QStringLiteral("Jana Novak")));
    // The messages of the plan that was built: its organisation and incident lead in them.
    const QString messages_text = run(QStringLiteral("pdftotext"), {messages, QStringLiteral("-")});
    // Each message of the plan must be there by its recipient, whatever messages the content
    // tables hold. The fixed texts below check that the name and the incident lead were filled in.
    for (const plan::Message& m : b->built()->messages)
      QVERIFY2(messages_text.contains(qs(m.to)), qPrintable(qs(m.to)));
    for (const char* want : {"1. To: All staff", "Sent by:", "Jana Novak", "incident at Card Ltd."})
      QVERIFY2(messages_text.contains(QLatin1String(want)), want);
  }

  void a_pdf_that_nothing_can_open_stays_saved() {
    click(build_btn());
    // Reports that nothing could open the file. The save has succeeded by then, so the window must
    // keep the file and the buttons and turn only the status line into a warning.
    b->open_file = [](const QString&) { return false; };
    const QString path = dir.filePath(QStringLiteral("unopened.pdf"));
    answer(path);
    click(pdf_btn());
    QVERIFY(QFile::exists(path));
    QCOMPARE(status(), QStringLiteral("Saved %1, but it could not be opened (no application is set up to open PDF "
                                      "files)")
                           .arg(path));
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::WARN));
    QVERIFY(pdf_btn()->isEnabled());
  }

  // The desktop's own opener, as a machine without a PDF viewer has it: xdg-open exits 3 and
  // complains on standard error, after Qt would have reported success.
  void the_desktop_opener_reports_what_it_could_not_open_data() {
    QTest::addColumn<QString>("script");  // xdg-open's body; empty: there is no xdg-open
    QTest::addColumn<QString>("said");    // the status after the save
    QTest::newRow("a viewer opens it") << "exit 0"
                                       << "Saved %1";
    // The script complains as the real program does, with its own name in front and the path in
    // quotes. The expected status has the complaint without the "xdg-open: " prefix. The path
    // stands there twice, and one arg() call fills both places.
    QTest::newRow("no viewer") << R"(echo "xdg-open: no method available for opening '$1'" >&2; exit 3)"
                               << "Saved %1, but it could not be opened (no method available for opening '%1')";
    // With nothing on standard error there is no reason to quote, so the window falls back to its
    // general explanation. The row without the program expects the same words.
    QTest::newRow("fails without a word") << "exit 4"
                                          << "Saved %1, but it could not be opened (no application is set up to "
                                             "open PDF files)";
    QTest::newRow("no xdg-open at all") << QString()
                                        << "Saved %1, but it could not be opened (no application is set up to open "
                                           "PDF files)";
  }
  void the_desktop_opener_reports_what_it_could_not_open() {
    QFETCH(QString, script);
    QFETCH(QString, said);
    QVERIFY(QDir(tmp->path()).mkpath(QStringLiteral("bin")));
    const QString bin = tmp->filePath(QStringLiteral("bin"));
    if (!script.isEmpty()) {
      write(bin + QStringLiteral("/xdg-open"), (QStringLiteral("#!/bin/sh\n") + script + QLatin1Char('\n')).toUtf8());
      QVERIFY(QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFile::ReadOwner | QFile::ExeOwner));
    }
    // The search path is cut down to the scratch folder, so the desktop's real opener cannot be
    // found. The script still runs: its shell is named by a full path, and echo and exit are built
    // into the shell.
    const QByteArray path_before = qgetenv("PATH");
    // Restores the path however the test ends, since a failing check returns at once. Without this
    // the tests after it could not find qpdf or python3.
    const auto restore_path = qScopeGuard([&] { qputenv("PATH", path_before); });
    qputenv("PATH", bin.toLocal8Bit());
    // init() replaced the opener by one that merely takes notes. This puts the window's own route
    // through the desktop back.
    b->open_file = [this](const QString& file) { return b->open_with_desktop(file); };
    click(build_btn());
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    answer(path);
    click(pdf_btn());
    QVERIFY(QFile::exists(path));
    // The window never waits for the opener: whatever it says comes later.
    QTRY_VERIFY(b->app.root->findChildren<QProcess*>().isEmpty());
    QTRY_COMPARE(status(), said.arg(path));
    QCOMPARE(text_colour(b->app.status), ui::qcolor(said == QLatin1String("Saved %1") ? theme::GOOD : theme::WARN));
  }

  void save_dialogs_start_in_documents_named_after_the_organisation_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("organisation");
    QTest::addColumn<QString>("name");  // proposed at the first dialog
    const QString day = qs(store::today());
    QTest::newRow("report") << "pdf"
                            << "Acme Ltd" << QStringLiteral("acme-ltd-incident-response-plan-%1.pdf").arg(day);
    QTest::newRow("card") << "card"
                          << "Acme Ltd" << QStringLiteral("acme-ltd-first-hour-card-%1.pdf").arg(day);
    QTest::newRow("text") << "text"
                          << "Acme Ltd"
                          << "acme-ltd-incident-response-plan.txt";
    QTest::newRow("details") << "details"
                             << "Acme Ltd"
                             << "acme-ltd.calmstead";
    QTest::newRow("open, no name to propose") << "open"
                                              << "Acme Ltd" << QString();
    // The apostrophe, the ampersand and the full stop are dropped without leaving gaps or double
    // hyphens, and the o with its umlaut is kept.
    QTest::newRow("punctuation and accents") << "details"
                                             << "O'Brien & S\u00F6hne GmbH."
                                             << "obrien-s\u00F6hne-gmbh.calmstead";
    QTest::newRow("other scripts") << "text"
                                   << "\u6771\u4EAC Trading"
                                   << "\u6771\u4EAC-trading-incident-response-plan.txt";
    // The words joined up to "of" make 48 characters. Adding "-independent" would make 60, so the
    // name ends before that word and not in the middle of it.
    QTest::newRow("cut at a word") << "details"
                                   << "The Northern and Western Regional Association of Independent Veterinary "
                                      "Practices Ltd"
                                   << "the-northern-and-western-regional-association-of.calmstead";
    // Nothing is left of this name once the punctuation is gone, so the file gets a general name.
    QTest::newRow("nothing to name it by") << "details"
                                           << " & - "
                                           << "incident-response-details.calmstead";
    QTest::newRow("no name typed") << "pdf" << QString() << QStringLiteral("incident-response-plan-%1.pdf").arg(day);
  }
  void save_dialogs_start_in_documents_named_after_the_organisation() {
    QFETCH(QString, action);
    QFETCH(QString, organisation);
    QFETCH(QString, name);
    // The folder is made for this test. Without one the dialog starts in the home folder, which
    // the_open_dialog_offers_details_files checks.
    QVERIFY(home.mkpath(QStringLiteral("Documents")));
    const QString documents = home.filePath(QStringLiteral("Documents"));
    org()->setFocus();
    org()->insert(organisation);  // as typed or pasted
    click(build_btn());
    QList<FileQuestion> asked;
    b->ask_file = [&](const FileQuestion& q) {
      asked << q;
      // The question is recorded and a save is answered with the proposed name in the scratch
      // folder. Opening is answered with an empty path, which cancels it, so that no folder counts
      // as used.
      return FileAnswer{q.open ? QString() : dir.filePath(q.default_name), {}};
    };
    QPushButton* button = action == QLatin1String("pdf")       ? pdf_btn()
                          : action == QLatin1String("card")    ? card_btn()
                          : action == QLatin1String("text")    ? txt_btn()
                          : action == QLatin1String("details") ? save_btn()
                                                               : open_btn();
    // The button is pressed twice because the folder proposed depends on the session: the first
    // question starts in Documents, the second where the first file was saved.
    click(button);
    click(button);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].default_name, name);
    QCOMPARE(asked[0].folder, documents);
    if (action == QLatin1String("open")) {
      QCOMPARE(asked[1].folder, documents);  // cancelled: no folder was used
    } else {
      QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(status()));
      // Then where the last file went, this session.
      QCOMPARE(asked[1].folder, dir.path());
    }
  }

  void failed_saves_report_the_reason_and_keep_the_old_file_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("pdf");
    // Three ways to fail are each tried with the text and the PDF: the folder does not exist, a
    // folder has the target's name, and the write breaks off part of the way over an existing
    // file.
    QTest::newRow("text, missing folder") << QStringLiteral("missing/plan.txt") << false;
    QTest::newRow("pdf, missing folder") << QStringLiteral("missing/plan.pdf") << true;
    QTest::newRow("text, directory in its place") << QStringLiteral("adir") << false;
    QTest::newRow("pdf, directory in its place") << QStringLiteral("adir") << true;
    QTest::newRow("text, write cut short") << QStringLiteral("kept.txt") << false;
    QTest::newRow("pdf, write cut short") << QStringLiteral("kept.pdf") << true;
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
    }
    // For the missing folder and the folder in the file's place this is empty. For the kept files
    // it is "precious", which has to survive the failed save.
    const QByteArray before = read_all(path);
    click(build_btn());
    answer(path);
    std::optional<testsupport::FileSizeLimit> limit;  // the save fails after its temporary file was made
    // The limit is set after the old file was written and the plan built, so it affects the save
    // alone. Both outputs have to be longer than 1024 for the write to break off.
    if (target.startsWith(QStringLiteral("kept"))) limit.emplace(1024);
    click(pdf ? pdf_btn() : txt_btn());
    // The limiter is destroyed straight after the click, before the checks and the copy below.
    limit.reset();
    QVERIFY2(status().startsWith(QStringLiteral("Could not save: ")), qPrintable(status()));
    // "Could not save: " is exactly 16 characters long, so anything longer means that a reason was
    // given.
    QVERIFY(status().size() > 16);
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::BAD));
    QCOMPARE(read_all(path), before);
    QVERIFY(opened.isEmpty());
    QVERIFY(buttons_enabled(true));
    // The window stays usable.
    click(copy_btn());
    QCOMPARE(status(), QStringLiteral("Copied to the clipboard."));
  }

  void every_contact_row_reaches_the_plan() {
    // Each entry gets a value with its own number, so two rows mixed up on the way to the plan
    // would not compare equal.
    for (std::size_t i = 0; i < contacts().size(); ++i) contacts()[i]->setText(QStringLiteral("Value %1").arg(i));
    click(build_btn());
    QCOMPARE(b->built()->contacts.size(), plan::CONTACTS.size());
    for (std::size_t i = 0; i < plan::CONTACTS.size(); ++i) {
      QCOMPARE(b->built()->contacts[i].label, std::string(plan::CONTACTS[i].label));
      QCOMPARE(qs(b->built()->contacts[i].value), QStringLiteral("Value %1").arg(i));
    }
  }

  void the_form_scrolls_to_whatever_has_the_focus() {
    // The form is taller than its column; moving down it by keyboard brings each field into view.
    auto* viewport = b->app.root->findChild<QWidget*>(QStringLiteral("viewport"));
    QVERIFY(viewport);
    const auto in_view = [&](QWidget* w) {
      // The widget's rectangle is mapped into the visible part of the scroll area and must lie
      // inside it completely. A field that is half visible does not count.
      const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
      return viewport->rect().contains(r);
    };
    auto* bar = b->app.root->findChild<QScrollBar*>(QStringLiteral("bar"));
    QVERIFY(bar);
    // At the window's smallest the form is taller than its column.
    b->app.root->resize(b->app.root->minimumSize());
    QTRY_VERIFY(b->app.root->findChild<QWidget*>(QStringLiteral("form"))->height() > viewport->height());
    org()->setFocus();
    QVERIFY(in_view(org()));
    QCOMPARE(bar->value(), 0);
    QWidget* last = paper();
    // The bound ends the loop if Tab never arrives at the paper choice, and the comparison after
    // it then fails with a clear message.
    for (int i = 0; i < 120 && QApplication::focusWidget() != last; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), last);
    QTRY_VERIFY(in_view(last));
    QVERIFY(bar->value() > 0);
  }

  void build_is_in_reach_without_scrolling_data() {
    QTest::addColumn<QSize>("window");
    QTest::newRow("narrowest") << QSize(880, 600);
    QTest::newRow("1280 wide") << QSize(1280, 900);
  }
  void build_is_in_reach_without_scrolling() {
    QFETCH(QSize, window);
    b->app.root->resize(window);
    QTRY_COMPARE(b->app.root->size(), window);
    auto* viewport = b->app.root->findChild<QWidget*>(QStringLiteral("viewport"));
    auto* bar = b->app.root->findChild<QScrollBar*>(QStringLiteral("bar"));
    QTRY_VERIFY(bar->maximum() > 0);  // the form is taller than its column at either size
    // Worked out again at each call, since the button's place could change as the form scrolls.
    const auto place = [&] { return QRect(build_btn()->mapTo(b->app.root, QPoint(0, 0)), build_btn()->size()); };
    for (int value : {0, bar->maximum() / 2, bar->maximum()}) {
      bar->setValue(value);
      QVERIFY(build_btn()->isVisible());
      // Whole, inside the window, under the scrolling part rather than in it.
      QVERIFY(b->app.root->rect().contains(place()));
      // The button and the scrolling part must not contain each other in either direction. That is
      // what keeps the button still while the form moves.
      QVERIFY(!build_btn()->isAncestorOf(viewport) && !viewport->isAncestorOf(build_btn()));
      QVERIFY(place().top() >= viewport->mapTo(b->app.root, QPoint(0, viewport->height())).y());
    }
    // Still the form's last stop for the keyboard, and still building.
    paper()->setFocus();
    QTest::keyClick(paper(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), build_btn());
    // Space presses the button that has the focus, so this shows that the keyboard alone can
    // build.
    QTest::keyClick(build_btn(), Qt::Key_Space);
    QTRY_VERIFY(b->built());
  }

  void at_its_smallest_the_window_shows_every_action_whole() {
    QCOMPARE(card_btn()->text(), QStringLiteral("Save first-hour card"));
    QCOMPARE(card_btn()->accessibleName(), QStringLiteral("Save first-hour card"));
    b->app.root->resize(b->app.root->minimumSize());
    QTRY_COMPARE(b->app.root->size(), b->app.root->minimumSize());
    // The narrow side is awaited first. Without this the check below could pass on the old, wider
    // layout, where everything still fits.
    QTRY_VERIFY(b->app.root->findChild<QWidget*>(QStringLiteral("output_side"))->width() < 500);
    auto* side = b->app.root->findChild<QWidget*>(QStringLiteral("output_side"));
    // The first action not shown whole inside the side, once the side and its rows have settled.
    const auto cut_off = [&]() -> QString {
      // Returns the caption of the first button that sticks out of the side or is narrower than
      // its caption needs, and an empty text if there is none. QTRY_COMPARE calls it again until
      // the layout has settled, and if it never does, the failure names the button.
      for (QPushButton* button :
           {pdf_btn(), card_btn(), exercise_btn(), record_btn(), messages_btn(), txt_btn(), copy_btn()}) {
        const QRect r(button->mapTo(side, QPoint(0, 0)), button->size());
        if (!side->rect().contains(r) || button->width() < button->sizeHint().width()) return button->text();
      }
      return {};
    };
    QTRY_COMPARE(cut_off(), QString());
    // Where the full caption does not fit, the card button says less but is still named in full.
    QCOMPARE(card_btn()->text(), QStringLiteral("Save card"));
    QCOMPARE(card_btn()->accessibleName(), QStringLiteral("Save first-hour card"));
    // What is prepared beforehand stands on the row below, in one line.
    const auto top_left = [&](QPushButton* button) { return button->mapTo(side, QPoint(0, 0)); };
    // Row and order are checked by position: exercise begins below the bottom of the PDF button
    // and at the same left edge, and messages is level with exercise and to the right of record.
    QVERIFY(top_left(exercise_btn()).y() >= top_left(pdf_btn()).y() + pdf_btn()->height());
    QCOMPARE(top_left(exercise_btn()).x(), top_left(pdf_btn()).x());
    QCOMPARE(top_left(messages_btn()).y(), top_left(exercise_btn()).y());
    QVERIFY(top_left(messages_btn()).x() > top_left(record_btn()).x() + record_btn()->width());
    b->app.root->resize(1080, 800);
    QTRY_COMPARE(card_btn()->text(), QStringLiteral("Save first-hour card"));
    auto* column = b->app.root->findChild<QWidget*>(QStringLiteral("form_column"));
    // These buttons are on the form's side, so their right edge is measured against the form
    // column and not against the output side.
    for (QPushButton* button : {open_btn(), save_btn(), step_add(), step_change(), step_remove()}) {
      QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
      QVERIFY2(button->mapTo(b->app.root, QPoint(button->width(), 0)).x() <=
                   column->mapTo(b->app.root, QPoint(column->width(), 0)).x(),
               qPrintable(button->text()));
    }
  }

  void the_wheel_scrolls_the_form_and_leaves_choices_alone() {
    b->app.root->resize(b->app.root->minimumSize());
    auto* bar = b->app.root->findChild<QScrollBar*>(QStringLiteral("bar"));
    QTRY_VERIFY(bar->maximum() > 0);
    for (QWidget* w : std::initializer_list<QWidget*>{paper(), step_phase(), review()}) {
      // The bar starts in the middle so that it has room to move down. At its end even a correct
      // scroll would leave the value unchanged.
      bar->setValue(bar->maximum() / 2);
      const int at = bar->value();
      const QString before = w == review() ? review()->text() : qobject_cast<QComboBox*>(w)->currentText();
      // The control under the pointer must not have the focus, which is the case of a person
      // scrolling past it.
      org()->setFocus();
      // A turn of -120 is one notch of the wheel towards the user, which scrolls down. The event
      // goes straight to the control, so the bar moves only if the control lets the event through
      // to the form instead of changing its own value.
      QWheelEvent down(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(w, &down);
      QVERIFY2(bar->value() > at, qPrintable(w->objectName()));
      QCOMPARE(w == review() ? review()->text() : qobject_cast<QComboBox*>(w)->currentText(), before);
    }
  }

  void overlong_input_is_cut_and_said_data() {
    QTest::addColumn<QString>("key");  // "org" or a contact key
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("at_start");  // the cursor at the start rather than the end
    QTest::addColumn<QString>("how");    // "paste", "type", "set" or "file" (opened as a details file)
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("warned");
    // Limits count characters (code points), as the details checks do: a character outside the
    // Basic Multilingual Plane is two UTF-16 units but one character, and is never split.
    const auto times = [](int n, const QString& one) { return one.repeated(n); };
    const QString a300(300, QLatin1Char('a'));
    const QString e_acute = QStringLiteral(u"\u00e9");    // two bytes in UTF-8
    const QString han = QStringLiteral(u"\u6f22");        // three bytes in UTF-8
    const QString smile = QStringLiteral(u"\U0001F600");  // outside the BMP: two UTF-16 units
    const QString fish = QStringLiteral(u"\U0001F41F");
    // The name entry takes 300 characters and a contact 500. The rows go through the lengths
    // around these limits for each way that text gets into an entry, and the last column says
    // whether the status line has to report a cut.
    QTest::newRow("a 1 MB name pasted") << "org"
                                        << "" << false << "paste" << QString(1'000'000, QLatin1Char('x'))
                                        << QString(300, QLatin1Char('x')) << true;
    QTest::newRow("a contact of 600 pasted")
        << "email"
        << "" << false << "paste" << QString(600, QLatin1Char('e')) << QString(500, QLatin1Char('e')) << true;
    QTest::newRow("a name of exactly 300 pasted") << "org"
                                                  << "" << false << "paste" << a300 << a300 << false;
    QTest::newRow("a contact of exactly 500 pasted")
        << "contact"
        << "" << false << "paste" << QString(500, QLatin1Char('c')) << QString(500, QLatin1Char('c')) << false;
    QTest::newRow("a name of 300 two-byte characters pasted")
        << "org"
        << "" << false << "paste" << times(300, e_acute) << times(300, e_acute) << false;
    QTest::newRow("a name of 301 three-byte characters pasted")
        << "org"
        << "" << false << "paste" << times(301, han) << times(300, han) << true;
    // 300 of these characters are 600 UTF-16 units. A limit counted in units would cut half of
    // them, so keeping them whole shows that characters are counted.
    QTest::newRow("a name of 300 astral characters pasted is kept whole")
        << "org"
        << "" << false << "paste" << times(300, smile) << times(300, smile) << false;
    QTest::newRow("a name of 301 astral characters pasted loses the 301st")
        << "org"
        << "" << false << "paste" << times(301, smile) << times(300, smile) << true;
    QTest::newRow("1000 astral characters pasted")
        << "org"
        << "" << false << "paste" << times(1000, smile) << times(300, smile) << true;
    // The single letter moves each pair to an odd place, so a cut after 300 units would fall in
    // the middle of one. The correct result is the letter and 299 whole characters, 300 in all.
    QTest::newRow("an odd start before astral characters: none is split")
        << "org"
        << "" << false << "paste" << QStringLiteral("a") + times(400, smile) << QStringLiteral("a") + times(299, smile)
        << true;
    QTest::newRow("a contact of 500 astral characters pasted is kept whole")
        << "phone"
        << "" << false << "paste" << times(500, fish) << times(500, fish) << false;
    // 290 characters are there and 20 arrive, so 10 fit and the other 10 are dropped.
    QTest::newRow("pasted after text already there")
        << "org" << QString(290, QLatin1Char('A')) << false << "paste" << QString(20, QLatin1Char('b'))
        << QString(290, QLatin1Char('A')) + QString(10, QLatin1Char('b')) << true;
    // The pasted text is shortened, not the text that was there. 295 characters leave room for 5,
    // so "12345" goes in front and the old text stays whole behind it.
    QTest::newRow("pasted in front of text already there")
        << "org" << QString(295, QLatin1Char('A')) << true << "paste"
        << "12345678" << QStringLiteral("12345") + QString(295, QLatin1Char('A')) << true;
    QTest::newRow("astral characters pasted in front of astral text")
        << "org" << times(298, fish) << true << "paste" << times(5, smile) << times(2, smile) + times(298, fish)
        << true;
    // The 300th character is a wide one, which brings the entry to 301 units. It still fits, and
    // the second one is dropped whole.
    QTest::newRow("a wide character at the edge is kept, the next one cut")
        << "org" << QString(299, QLatin1Char('a')) << false << "paste" << smile + smile
        << QString(299, QLatin1Char('a')) + smile << true;
    QTest::newRow("a key typed at the limit") << "org" << a300 << false << "type"
                                              << "z" << a300 << true;
    QTest::newRow("a key typed below the limit") << "org" << QString(299, QLatin1Char('a')) << false << "type"
                                                 << "z" << QString(299, QLatin1Char('a')) + QLatin1Char('z') << false;
    QTest::newRow("an astral character typed as the 300th")
        << "org" << times(299, smile) << false << "type" << fish << times(299, smile) + fish << false;
    QTest::newRow("an astral character typed as the 301st")
        << "org" << times(300, smile) << false << "type" << fish << times(300, smile) << true;
    QTest::newRow("a two-byte character typed as the 501st")
        << "legal" << times(500, e_acute) << false << "type" << e_acute << times(500, e_acute) << true;
    // setText() from the program gets the same limit and the same message as a person's typing.
    QTest::newRow("set from outside the form")
        << "legal"
        << "" << false << "set" << QString(700, QLatin1Char('l')) << QString(500, QLatin1Char('l')) << true;
    QTest::newRow("501 astral characters set from outside the form")
        << "legal"
        << "" << false << "set" << times(501, smile) << times(500, smile) << true;
    QTest::newRow("a name of 300 astral characters from a details file is kept whole")
        << "org"
        << "" << false << "file" << times(300, smile) << times(300, smile) << false;
    QTest::newRow("a name of 301 astral characters from a details file loses the 301st")
        << "org"
        << "" << false << "file" << times(301, smile) << times(300, smile) << true;
    QTest::newRow("a contact of 500 astral characters from a details file is kept whole")
        << "insurer"
        << "" << false << "file" << times(500, fish) << times(500, fish) << false;
    QTest::newRow("a contact of 500 three-byte characters from a details file is kept whole")
        << "bank"
        << "" << false << "file" << times(500, han) << times(500, han) << false;
  }
  void overlong_input_is_cut_and_said() {
    QFETCH(QString, key);
    QFETCH(QString, before);
    QFETCH(bool, at_start);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(bool, warned);
    QLineEdit* e = key == QLatin1String("org") ? org() : field(key.toLatin1().constData());
    // The status message names the entry by this caption, so it is read from the widget and not
    // repeated in the table.
    const QString caption = e->accessibleName();
    e->setText(before);
    e->setFocus();
    e->setCursorPosition(at_start ? 0 : int(before.size()));
    // Set after the entry was filled, so that a message from the filling is gone. If nothing is
    // cut, this marker must still be there at the end.
    b->app.say(QStringLiteral("before"));
    if (how == QLatin1String("paste")) {
      QGuiApplication::clipboard()->setText(input);
      QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    } else if (how == QLatin1String("type")) {
      // One key event per character, as a keyboard sends it, an astral one included.
      for (const char32_t c : input.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        // The key is given as unknown, so only the text of the event counts. This is how a
        // character that has no key of its own arrives.
        QTest::sendKeyEvent(QTest::Press, e, Qt::Key_unknown, one, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, e, Qt::Key_unknown, one, Qt::NoModifier);
      }
    } else if (how == QLatin1String("file")) {
      const QString path = dir.filePath(QStringLiteral("long.calmstead"));
      const QByteArray value = input.toUtf8();
      // {"org": VALUE} or {"contacts": {KEY: {"value": VALUE}}}, as another program might write it.
      const QByteArray member = key == QLatin1String("org")
                                    ? QByteArrayLiteral("\"org\": \"") + value + '"'
                                    : QByteArrayLiteral("\"contacts\": {\"") + key.toUtf8() +
                                          QByteArrayLiteral("\": {\"value\": \"") + value + "\"}}";
      write(path, QByteArrayLiteral("{\"format\": \"calmstead-details\", \"version\": 1, ") + member + '}');
      QVERIFY2(b->open_details(path), qPrintable(status()));
    } else {
      e->setText(input);
    }
    // The lengths are compared first, because a wrong one says more at a glance than two texts of
    // hundreds of characters.
    QCOMPARE(e->text().size(), expected.size());
    QCOMPARE(e->text(), expected);
    if (how == QLatin1String("file")) {
      // The file's report is the last word on the status line, whatever was cut.
      QVERIFY2(status().startsWith(QStringLiteral("Opened ")), qPrintable(status()));
    } else if (warned) {
      // The number in the message is taken from the field table, the same place the limit comes
      // from, so changing the table does not break this check.
      const std::size_t limit = plan::field(key.toStdString())->max_chars;
      QCOMPARE(status(), QStringLiteral("%1 holds at most %2 characters: the rest was cut.").arg(caption).arg(limit));
      QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::WARN));
    } else {
      QCOMPARE(status(), QStringLiteral("before"));
    }
    // What the entry holds is what the plan gets, and the same rule as the command line's holds it.
    click(build_btn());
    const plan::Details d = b->form().details();
    QCOMPARE(qs(d.fields.at(key.toStdString())), expected);
    try {
      // check() throws when a value breaks the rules for details. The exception is turned into a
      // test failure with its text, so the reason appears in the report.
      plan::check(d);
    } catch (const std::exception& ex) {
      QFAIL(ex.what());
    }
    // The plan puts a neutral name in place of an empty one. The other expected names have no
    // blanks around them, so they must arrive unchanged.
    if (key == QLatin1String("org"))
      QCOMPARE(qs(b->built()->org), expected.trimmed().isEmpty() ? QStringLiteral("Your organisation") : expected);
  }

  void without_a_display_it_names_the_command_line_tool_data() {
    QTest::addColumn<QStringList>("env");
    QTest::newRow("nothing set") << QStringList{};
    // Variables that are set but empty must count the same as variables that are not set, so both
    // rows expect the same message and exit code.
    QTest::newRow("set but empty") << QStringList{QStringLiteral("DISPLAY="), QStringLiteral("WAYLAND_DISPLAY="),
                                                  QStringLiteral("QT_QPA_PLATFORM=")};
  }
  void without_a_display_it_names_the_command_line_tool() {
#if !defined(__unix__) || defined(__APPLE__)
    QSKIP("only X11 and Wayland desktops can be missing");
#endif
    QFETCH(QStringList, env);
    QProcessEnvironment scrubbed = without_display();
    for (const QString& pair : env)
      scrubbed.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(scrubbed);
    p.start(QStringLiteral(CALMSTEAD_EXE), {});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    // The program has to end by itself with code 1 and one line of advice. A crash while looking
    // for a display would already fail at the exit status above.
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("calmstead-cli")), qPrintable(err));
    QCOMPARE(err.count(QLatin1Char('\n')), 1);
    QVERIFY(err.endsWith(QLatin1Char('\n')));
    QVERIFY(p.readAllStandardOutput().isEmpty());
  }

  void help_version_and_wrong_options_need_no_display_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("out");  // what standard output holds, line by line; {"*"}: anything
    QTest::addColumn<QStringList>("err");  // texts standard error contains; empty: it is empty
    const QStringList usage{QStringLiteral("*")};
    // Three exit codes are expected: 0 when information was asked for, 2 for wrong options, and 1
    // when a window was wanted but there is no display. Output for the first goes to standard
    // output and complaints go to standard error.
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringList{CALMSTEAD_VERSION} << QStringList{};
    QTest::newRow("--version before a file")
        << QStringList{"--version", "plan.calmstead"} << 0 << QStringList{CALMSTEAD_VERSION} << QStringList{};
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QStringList{};
    QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << QStringList{};
    QTest::newRow("an unknown long option") << QStringList{"--bogus"} << 2 << QStringList{}
                                            << QStringList{"calmstead: unknown option \"--bogus\"", "--help"};
    QTest::newRow("an unknown short option after a file")
        << QStringList{"plan.calmstead", "-x"} << 2 << QStringList{} << QStringList{"unknown option \"-x\""};
    // A mistake in the options is reported even if help was asked for as well, so nothing is
    // printed on standard output.
    QTest::newRow("an unknown option wins over --help")
        << QStringList{"--help", "--verbose"} << 2 << QStringList{} << QStringList{"\"--verbose\""};
    QTest::newRow("-platform without its name")
        << QStringList{"-platform"} << 2 << QStringList{} << QStringList{"-platform needs"};
    // After "--" every argument is a file name: the window is wanted, and without a display it
    // says where to go instead.
    QTest::newRow("--version after --") << QStringList{"--", "--version"} << 1 << QStringList{}
                                        << QStringList{"calmstead-cli"};
  }
  void help_version_and_wrong_options_need_no_display() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);
    // No display is named here, so an answer at all shows that the options are dealt with before
    // the program needs one.
    QProcessEnvironment scrubbed = without_display();
    QProcess p;
    p.setProcessEnvironment(scrubbed);
    p.start(QStringLiteral(CALMSTEAD_EXE), args);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    const QString stdout_text = QString::fromUtf8(p.readAllStandardOutput());
    const QString stderr_text = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), status);
    if (out == QStringList{QStringLiteral("*")}) {
      // The usage: the one form of the command, what FILE is, and where to go without a desktop.
      const QStringList lines = stdout_text.split(QLatin1Char('\n'));
      QVERIFY2(lines.contains(QStringLiteral("Usage: calmstead [FILE]")), qPrintable(stdout_text));
      QVERIFY2(stdout_text.contains(QStringLiteral("FILE          a details file (*.calmstead")),
               qPrintable(stdout_text));
      QVERIFY2(stdout_text.contains(QStringLiteral("calmstead-cli --help")), qPrintable(stdout_text));
      QVERIFY(stdout_text.endsWith(QLatin1Char('\n')));
      QVERIFY(lines.size() < 16);
    } else {
      // An empty list means that not a single character was printed. Otherwise the lines must
      // match exactly, with one line break after the last.
      QCOMPARE(stdout_text, out.isEmpty() ? QString() : out.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    if (args.first() == QLatin1String("--version")) {
      // The same line as the command-line tool's.
      QProcess cli;
      cli.start(QStringLiteral(CALMSTEAD_CLI_EXE), {QStringLiteral("--version")});
      QVERIFY(cli.waitForFinished(60000));
      QCOMPARE(stdout_text, QString::fromUtf8(cli.readAllStandardOutput()));
    }
    // An empty list demands complete silence on standard error, so a warning from the toolkit
    // would fail the test. The loop below would accept it, having nothing to look for.
    if (err.isEmpty()) QVERIFY2(stderr_text.isEmpty(), qPrintable(stderr_text));
    for (const QString& part : err) QVERIFY2(stderr_text.contains(part), qPrintable(stderr_text));
    // Nothing was remembered: no window was ever made.
    QVERIFY(!QFileInfo::exists(remembered()));
  }

  void with_a_platform_chosen_it_opens_its_window() {
    // This copies the environment of the test process, in which init() has already put the scratch
    // home, so the program's data goes there.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Makes the program close itself once its window has been painted. It would otherwise stay
    // open and the wait below would run out.
    env.insert(QStringLiteral("CALMSTEAD_QUIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CALMSTEAD_EXE), {});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(!p.readAllStandardError().contains("calmstead-cli"));
  }

  // ---- Deputies, own steps, review date -------------------------------------------------------

  void a_deputy_is_shown_in_the_plan() {
    QCOMPARE(std::size_t(b->app.root->findChildren<QWidget*>(QStringLiteral("deputy_cell")).size()),
             plan::CONTACTS.size());
    for (std::size_t i = 0; i < plan::CONTACTS.size(); ++i) {
      // The deputy's name for assistive technology repeats the contact's label, since "deputy"
      // alone would not say whose.
      QCOMPARE(deputies()[i]->accessibleName(), qs(std::string(plan::CONTACTS[i].label)) + QStringLiteral(", deputy"));
      // Beside its contact, on the same line.
      QCOMPARE(deputies()[i]->mapTo(b->app.root, QPoint(0, 0)).y(),
               contacts()[i]->mapTo(b->app.root, QPoint(0, 0)).y());
      QVERIFY(deputies()[i]->mapTo(b->app.root, QPoint(0, 0)).x() >
              contacts()[i]->mapTo(b->app.root, QPoint(0, 0)).x());
    }
    QTest::keyClicks(field("contact"), "Jana Novak");
    QTest::keyClicks(deputy("contact"), "Piotr Nowak");
    // Return in a deputy's entry builds just as it does in a contact's. The pair ends up in one
    // contact of the plan and not in two.
    QTest::keyClick(deputy("contact"), Qt::Key_Return);
    QVERIFY(b->built());
    QCOMPARE(b->built()->contacts.size(), std::size_t{1});
    QCOMPARE(b->built()->contacts[0].value, std::string("Jana Novak"));
    QCOMPARE(b->built()->contacts[0].deputy, std::string("Piotr Nowak"));
    QVERIFY(out()->toPlainText().contains(QStringLiteral("Piotr Nowak")));
  }

  void own_steps_by_keyboard() {
    // Write a step, pick its phase with the arrow keys, add it with Enter.
    step_text()->setFocus();
    QTest::keyClicks(step_text(), "Ring Acme IT on 0161 496 0000");
    QTest::keyClick(step_text(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(step_phase()));
    QTest::keyClick(step_phase(), Qt::Key_Down);  // Detect -> Contain
    QCOMPARE(step_phase()->currentText(), QStringLiteral("Contain"));
    QTest::keyClick(step_phase(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(step_add()));
    QTest::keyClick(step_add(), Qt::Key_Space);
    QCOMPARE(step_list(), QStringList{QStringLiteral("Contain: Ring Acme IT on 0161 496 0000")});
    QVERIFY(step_text()->text().isEmpty());
    // After adding, the entry is empty and has the focus again, so the next step can be typed at
    // once. The lines below do exactly that.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(step_text()));
    // A second Contain step straight from the entry with Enter.
    QTest::keyClicks(step_text(), "Then tell the bank");
    QTest::keyClick(step_text(), Qt::Key_Return);
    QCOMPARE(step_list().size(), 2);

    click(build_btn());
    std::vector<std::string> contain = steps_of("Contain");
    QVERIFY(contain.size() > 2);
    // The organisation's steps come after the phase's built-in ones and in the order they were
    // added. With n steps in all, the first added is at n - 2 and the second at n - 1.
    QCOMPARE(contain[contain.size() - 2], std::string("Ring Acme IT on 0161 496 0000"));
    QCOMPARE(contain.back(), std::string("Then tell the bank"));
    // The printed number of the last step equals the number of steps in the phase, so own steps
    // continue the numbering instead of starting a new one.
    QVERIFY(out()->toPlainText().contains(QStringLiteral("%1. Then tell the bank").arg(contain.size())));

    // Reorder with Ctrl+Up, then remove with Delete, all in the list.
    steps()->setFocus();
    QTest::keyClick(steps(), Qt::Key_End);
    QCOMPARE(steps()->currentRow(), 1);
    // Ctrl+Up moves the step itself, where Up alone would only move the selection. The second step
    // becomes the first, and Home and Delete below then remove it.
    QTest::keyClick(steps(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(step_list().front(), QStringLiteral("Contain: Then tell the bank"));
    QTest::keyClick(steps(), Qt::Key_Home);
    QTest::keyClick(steps(), Qt::Key_Delete);
    QCOMPARE(step_list(), QStringList{QStringLiteral("Contain: Ring Acme IT on 0161 496 0000")});
    click(build_btn());
    contain = steps_of("Contain");
    QCOMPARE(contain.back(), std::string("Ring Acme IT on 0161 496 0000"));
    QCOMPARE(std::count(contain.begin(), contain.end(), std::string("Then tell the bank")), 0);
  }

  void own_steps_are_changed_and_kept_in_phase_order() {
    // The phase is given by its place in the choice list: 0 is Detect, 3 is Recover and 4 is
    // Review.
    const auto add = [&](int phase, const char* text) {
      step_phase()->setCurrentIndex(phase);
      step_text()->setText(QLatin1String(text));
      click(step_add());
    };
    // The steps are added out of order on purpose. The list sorts by phase, so Detect ends up in
    // front of the Recover step added before it, and the second Recover step goes behind the
    // first.
    add(3, "Recover one");  // Recover
    add(0, "Detect one");   // Detect goes before it
    add(3, "Recover two");
    QCOMPARE(step_list(), (QStringList{QStringLiteral("Detect: Detect one"), QStringLiteral("Recover: Recover one"),
                                       QStringLiteral("Recover: Recover two")}));
    // A step moves only among its own phase's steps.
    steps()->setCurrentRow(0);
    // Detect has a single step, so it can go neither up nor down, although other steps follow it
    // in the list.
    QVERIFY(!step_down()->isEnabled());
    QVERIFY(!step_up()->isEnabled());
    steps()->setCurrentRow(1);
    QVERIFY(step_down()->isEnabled());
    // Row 1 is the first Recover step. It may go down, but going up would take it into Detect.
    QVERIFY(!step_up()->isEnabled());
    // Picking a step puts it into the editor; Change writes it back, to another phase too.
    steps()->setCurrentRow(2);
    QCOMPARE(step_text()->text(), QStringLiteral("Recover two"));
    QCOMPARE(step_phase()->currentText(), QStringLiteral("Recover"));
    step_text()->setText(QStringLiteral("Now a review step"));
    step_phase()->setCurrentIndex(4);
    click(step_change());
    QCOMPARE(step_list(), (QStringList{QStringLiteral("Detect: Detect one"), QStringLiteral("Recover: Recover one"),
                                       QStringLiteral("Review: Now a review step")}));
    const plan::Details d = b->form().details();
    QCOMPARE(d.own_steps.size(), std::size_t{3});
    QCOMPARE(d.own_steps[2], (plan::OwnStep{"Review", "Now a review step"}));
    // A step is not emptied by Change, and an empty step is not added.
    steps()->setCurrentRow(0);
    // Choosing the row put its text into the editor, so the editor is emptied after that and not
    // before. The refusal shows as a warning, and the step stays as it was.
    step_text()->clear();
    click(step_change());
    QCOMPARE(step_list().front(), QStringLiteral("Detect: Detect one"));
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::WARN));
    step_text()->clear();
    click(step_add());
    QCOMPARE(steps()->count(), 3);
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::WARN));
  }

  void review_date_defaults_to_a_year_ahead_and_is_printed() {
    // SOURCE_DATE_EPOCH puts today at 2024-06-30.
    QCOMPARE(qs(store::today()), QStringLiteral("2024-06-30"));
    // Today plus one year: 2024-06-30 becomes 2025-06-30.
    QCOMPARE(review()->date(), QDate(2025, 6, 30));
    QCOMPARE(review()->accessibleName(), QStringLiteral("Review the plan by"));
    click(build_btn());
    QCOMPARE(b->built()->review_by, std::string("2025-06-30"));
    QVERIFY(out()->toPlainText().contains(QStringLiteral("Next review due: 2025-06-30")));
    review()->setFocus();
    review()->setDate(QDate(2026, 1, 15));
    click(build_btn());
    QVERIFY(out()->toPlainText().contains(QStringLiteral("Next review due: 2026-01-15")));
  }

  // ---- Details files -------------------------------------------------------------------------

  void the_form_is_restored_at_the_next_start() {
    QTest::keyClicks(org(), "Kept Ltd");
    QTest::keyClicks(deputy("legal"), "Counsel Two");
    step_text()->setText(QStringLiteral("The backup disk is in the safe"));
    step_phase()->setCurrentIndex(3);
    click(step_add());
    QTest::mouseClick(radio("ddos"), Qt::LeftButton);
    paper()->setCurrentIndex(paper()->findData(QStringLiteral("letter")));
    review()->setDate(QDate(2025, 2, 1));
    // Read from the form before the build, so the comparison after the restart covers every detail
    // at once, including those not typed, such as the default choices.
    const plan::Details typed = b->form().details();
    click(build_btn());  // a build remembers the form
    QVERIFY(QFile::exists(remembered()));
    restart();
    QCOMPARE(b->form().details(), typed);
    QCOMPARE(org()->text(), QStringLiteral("Kept Ltd"));
    QVERIFY(radio("ddos")->isChecked());
    QCOMPARE(status(), QStringLiteral("Restored the form from last time."));
    // Only the form comes back and not the plan. The output buttons therefore stay off until Build
    // is pressed again.
    QVERIFY(!b->built());
    QVERIFY(buttons_enabled(false));
  }

  void closing_the_window_remembers_the_form() {
    QTest::keyClicks(org(), "Closed Ltd");
    // close() goes through the normal closing of a window, as its close button does, and is true
    // when the window agreed to close. No build was made, so it is the closing that writes the
    // file.
    QVERIFY(b->app.root->close());
    QVERIFY(read_all(remembered()).contains("\"org\": \"Closed Ltd\""));
    restart();
    QCOMPARE(org()->text(), QStringLiteral("Closed Ltd"));
  }

  void an_unchanged_form_is_not_written_again() {
    // The file is replaced by a new one on every write, so its inode tells whether it was written.
    const auto inode = [this] {
      struct stat st {};
      // Gives 0 when there is no file, which the check after the first restart rules out before
      // the numbers are compared.
      return ::stat(QFile::encodeName(remembered()).constData(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    b.reset();
    write(remembered(), details_file(QStringLiteral("Same Ltd"), QStringLiteral("2030-01-01")));
    restart();
    const ino_t first = inode();
    QVERIFY(first != 0);
    // Building and closing are the two moments at which the form is remembered. Neither may write
    // when the form still equals what was read.
    click(build_btn());
    QVERIFY(b->app.root->close());
    QCOMPARE(inode(), first);
    restart();
    QTest::keyClick(org(), Qt::Key_End);  // the entry shows the start of what was restored
    QTest::keyClicks(org(), " Two");
    QVERIFY(b->app.root->close());
    QVERIFY(inode() != first);
    QVERIFY(read_all(remembered()).contains("Same Ltd Two"));
  }

  void an_untouched_form_leaves_the_remembered_file_alone_data() {
    QTest::addColumn<QStringList>("phases");   // of the own steps, in the file's order
    QTest::addColumn<QStringList>("sectors");  // in the file's order
    // The form sorts steps by phase, so here it shows another order than the file has. That
    // difference comes from loading and not from the user, and it must not count as a change. The
    // row with sectors tests the same for their order.
    QTest::newRow("own steps out of phase order")
        << QStringList{"Recover", "Contain", "Detect", "Contain"} << QStringList{};
    QTest::newRow("own steps in phase order") << QStringList{"Detect", "Contain", "Recover"} << QStringList{};
    QTest::newRow("no own steps") << QStringList{} << QStringList{};
    QTest::newRow("sectors out of the table's order") << QStringList{} << QStringList{"processor", "health"};
  }
  void an_untouched_form_leaves_the_remembered_file_alone() {
    QFETCH(QStringList, phases);
    QFETCH(QStringList, sectors);
    b.reset();
    plan::Details d;
    d.fields = {{"org", "Untouched Ltd"},
                {"kind", "bec"},
                {"review_by", "2030-01-01"},
                {"paper", "a4"},
                {"contact", "Jana Novak"}};
    for (int i = 0; i < phases.size(); ++i)
      d.own_steps.push_back({phases[i].toStdString(), "Step " + std::to_string(i + 1)});
    for (const QString& sector : sectors) d.sectors.push_back(sector.toStdString());
    if (!sectors.isEmpty()) d.regions = {"GB"};
    QDir().mkpath(QFileInfo(remembered()).path());
    plan::save_details(remembered().toStdString(), d);
    // Both the bytes and the inode are kept: equal bytes alone would not reveal a file that was
    // rewritten with the same content.
    const QByteArray before = read_all(remembered());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(remembered()).constData(), &st), 0);
    const ino_t inode = st.st_ino;
    restart();
    QCOMPARE(status(), QStringLiteral("Restored the form from last time."));
    QVERIFY(b->app.root->close());
    QCOMPARE(read_all(remembered()), before);
    QCOMPARE(::stat(QFile::encodeName(remembered()).constData(), &st), 0);
    QCOMPARE(st.st_ino, inode);
    // A change is written, the steps as the form lists them, each phase's in their order.
    restart();
    QTest::keyClick(org(), Qt::Key_End);
    QTest::keyClicks(org(), " Two");
    QVERIFY(b->app.root->close());
    const plan::Details now = plan::load_details(remembered().toStdString());
    QCOMPARE(now.fields.at("org"), std::string("Untouched Ltd Two"));
    std::vector<plan::OwnStep> expected = d.own_steps;
    // The sort has to be stable so that steps of one phase keep their order in the file. Recover
    // 1, Contain 2, Detect 3, Contain 4 becomes Detect 3, Contain 2, Contain 4, Recover 1.
    std::stable_sort(expected.begin(), expected.end(), [](const plan::OwnStep& x, const plan::OwnStep& y) {
      const auto at = [](const std::string& phase) {
        for (std::size_t i = 0; i < plan::CORE.size(); ++i)
          if (plan::CORE[i].phase == phase) return i;
        // A phase that is not in the table gets the place after the last one and would be sorted
        // to the end.
        return plan::CORE.size();
      };
      return at(x.phase) < at(y.phase);
    });
    QVERIFY(now.own_steps == expected);
  }

  // A details file opened on the command line or with Open... never costs the form the user was
  // working on: unchanged, it leaves the remembered form alone; changed, the old one is kept.
  void a_form_from_a_details_file_keeps_the_form_before_it() {
    b.reset();
    write(remembered(), details_file(QStringLiteral("Scratch Ltd"), QStringLiteral("2030-01-01")));
    const QByteArray scratch = read_all(remembered());
    const QString file = dir.filePath(QStringLiteral("client.calmstead"));
    write(file, details_file(QStringLiteral("Client Ltd"), QStringLiteral("2030-01-01")));
    // The earlier form is kept beside the remembered one, under the same name with this suffix
    // added.
    const QString previous = remembered() + QLatin1String(plan::PREVIOUS_SUFFIX.data());

    restart();
    QVERIFY(b->open_details(file));
    click(build_btn());
    QVERIFY(b->app.root->close());
    // The opened form was built and closed without a change, so the remembered file still has the
    // old form and no second copy was made. It can be had again from the opened file.
    QCOMPARE(read_all(remembered()), scratch);
    QVERIFY(!QFileInfo::exists(previous));

    restart();
    QCOMPARE(org()->text(), QStringLiteral("Scratch Ltd"));
    QVERIFY(b->open_details(file));
    QTest::keyClick(org(), Qt::Key_End);  // the entry shows the start of what was restored
    QTest::keyClicks(org(), " Two");
    QVERIFY(b->app.root->close());
    QVERIFY(read_all(remembered()).contains("Client Ltd Two"));
    // The change made the opened form the remembered one. The form that was there before now lies
    // under the other name, byte for byte.
    QCOMPARE(read_all(previous), scratch);
    // The file itself is only written by Save...
    QVERIFY(!read_all(file).contains("Client Ltd Two"));
  }

  void a_restored_plan_past_its_review_date_is_warned_about() {
    b.reset();  // a window that closes remembers its own form
    // The date lies before the tests' today, 2024-06-30, so the plan is overdue.
    write(remembered(), details_file(QStringLiteral("Old Ltd"), QStringLiteral("2024-01-31")));
    restart();
    QCOMPARE(org()->text(), QStringLiteral("Old Ltd"));
    QCOMPARE(review()->date(), QDate(2024, 1, 31));
    QVERIFY2(status().startsWith(QStringLiteral("Restored the form from last time.")), qPrintable(status()));
    QVERIFY2(status().contains(QStringLiteral("due for review on 2024-01-31")), qPrintable(status()));
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::WARN));
  }

  void a_broken_remembered_file_is_renamed_aside_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // An empty reason matches any message. The wording for broken JSON is not fixed by this test,
    // while the other rows name a part that must appear.
    QTest::newRow("not JSON") << QByteArray("{\"format\": \"calmstead-details\", ") << QString();
    QTest::newRow("not a details file") << QByteArray(R"({"org": "Someone"})") << QStringLiteral("not a Calmstead");
    QTest::newRow("a newer version") << QByteArray(R"({"format": "calmstead-details", "version": 99, "org": "Later"})")
                                     << QStringLiteral("version");
    // A good file with one value changed, so it is read without trouble up to the kind and refused
    // for that alone.
    QTest::newRow("an unknown kind")
        << details_file(QStringLiteral("X"), QStringLiteral("2025-01-01")).replace("\"bec\"", "\"phish\"")
        << QStringLiteral("phish");
  }
  void a_broken_remembered_file_is_renamed_aside() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    b.reset();
    write(remembered(), bytes);
    restart();
    // The form starts empty and the status line says why and where the file went.
    QVERIFY(org()->text().isEmpty());
    QVERIFY(steps()->count() == 0);
    QVERIFY2(status().startsWith(QStringLiteral("The remembered form could not be read (")), qPrintable(status()));
    QVERIFY2(status().contains(reason), qPrintable(status()));
    QVERIFY(status().endsWith(QStringLiteral("The form starts empty.")));
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::WARN));
    // The new name is the old one with an ending that this test leaves open, so it is found by a
    // pattern. Exactly one such file may exist.
    const QStringList aside =
        QDir(QFileInfo(remembered()).path()).entryList({QStringLiteral("details.json.broken-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    const QString moved = QFileInfo(remembered()).dir().filePath(aside.front());
    QVERIFY(status().contains(moved));
    // The set-aside file must hold the original bytes, so that a person can still repair it. The
    // checks after the build make sure that the new form does not touch it either.
    QCOMPARE(read_all(moved), bytes);
    QVERIFY(!QFile::exists(remembered()));
    // The next build remembers the new form; the set-aside copy stays as it was.
    QTest::keyClicks(org(), "Fresh Ltd");
    click(build_btn());
    QVERIFY(read_all(remembered()).contains("Fresh Ltd"));
    QCOMPARE(read_all(moved), bytes);
  }

  void open_fills_the_form_and_names_the_file() {
    const QString path = dir.filePath(QStringLiteral("acme.calmstead"));
    write(path, details_file(QStringLiteral("Acme Ltd"), QStringLiteral("2030-05-01")));
    QStringList asked;
    answer(path, &asked);
    QTest::keyClick(b->app.root, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(asked.size(), 1);
    // The bar and the kind end the recorded entry. The name in front is left open here, as there
    // is none to check when opening.
    QVERIFY(asked.front().endsWith(QStringLiteral("|Details")));
    QCOMPARE(org()->text(), QStringLiteral("Acme Ltd"));
    QVERIFY(radio("bec")->isChecked());
    QCOMPARE(field("contact")->text(), QStringLiteral("Jana Novak"));
    QCOMPARE(deputy("contact")->text(), QStringLiteral("Piotr Nowak"));
    QCOMPARE(field("bank")->text(), QStringLiteral("0800 123"));
    QCOMPARE(paper()->currentData().toString(), QStringLiteral("letter"));
    QCOMPARE(review()->date(), QDate(2030, 5, 1));
    QCOMPARE(step_list(), (QStringList{QStringLiteral("Contain: Ring Acme IT on 0161 496 0000"),
                                       QStringLiteral("Recover: The backup disk is in the safe")}));
    QCOMPARE(status(), QStringLiteral("Opened %1.").arg(path));
    QCOMPARE(file_label()->text(), QStringLiteral("acme.calmstead"));
    QVERIFY(b->app.root->windowTitle().contains(QStringLiteral("acme.calmstead")));
    click(build_btn());
    // The step from the file is the last of its phase, behind the built-in ones, so it went
    // through the form into the plan.
    QCOMPARE(steps_of("Recover").back(), std::string("The backup disk is in the safe"));
  }

  void an_opened_plan_past_its_review_date_is_warned_about() {
    const QString path = dir.filePath(QStringLiteral("old.calmstead"));
    write(path, details_file(QStringLiteral("Old Ltd"), QStringLiteral("2023-12-01")));
    answer(path);
    click(open_btn());
    QVERIFY2(status().startsWith(QStringLiteral("Opened %1.").arg(path)), qPrintable(status()));
    QVERIFY(status().contains(QStringLiteral("due for review on 2023-12-01")));
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::WARN));
  }

  void a_last_exercise_more_than_a_year_ago_is_warned_about_data() {
    QTest::addColumn<QStringList>("dates");  // of the exercises held, in the file's order
    QTest::addColumn<QString>("note");       // what the status line adds; empty for nothing
    const QString stale = QStringLiteral(
        " The last exercise, on %1, was more than a year ago: rehearse the plan again.");  // today is 2024-06-30
    // Today is 2024-06-30, so 2023-06-30 is exactly one year back and still in time, while the day
    // before it is not.
    QTest::newRow("a year and a day ago") << QStringList{"2023-06-29"} << stale.arg("2023-06-29");
    QTest::newRow("a year ago to the day") << QStringList{"2023-06-30"} << QString();
    // The latest date decides, not the last one in the file. Here the recent exercise stands
    // first, and the old one behind it must not cause a warning.
    QTest::newRow("the last is recent, an older one stale") << QStringList{"2024-02-01", "2021-03-04"} << QString();
    QTest::newRow("the last of two long ago") << QStringList{"2021-03-04", "2022-11-20"} << stale.arg("2022-11-20");
    QTest::newRow("never exercised") << QStringList{} << QString();
  }
  void a_last_exercise_more_than_a_year_ago_is_warned_about() {
    QFETCH(QStringList, dates);
    QFETCH(QString, note);
    plan::Details d;
    d.fields = {{"org", "Rehearsed Ltd"}, {"kind", "bec"}, {"review_by", "2030-01-01"}};
    for (const QString& date : dates) d.exercises.push_back({.date = date.toStdString(), .kind = "bec"});
    const QString path = dir.filePath(QStringLiteral("rehearsed.calmstead"));
    // Saved through the library and not written by hand, so the file has the list of exercises in
    // the program's own format.
    plan::save_details(path.toStdString(), d);
    const QColor colour = ui::qcolor(note.isEmpty() ? theme::GOOD : theme::WARN);
    answer(path);
    click(open_btn());
    QCOMPARE(status(), QStringLiteral("Opened %1.").arg(path) + note);
    QCOMPARE(text_colour(b->app.status), colour);
    // The plan built from it says so too, and so does the next start, which restores the form.
    click(build_btn());
    QCOMPARE(b->built()->exercise.stale, !note.isEmpty());
    QVERIFY2(status().startsWith(QStringLiteral("Built: ")), qPrintable(status()));
    // With nothing to warn about, the word must not appear in the status at all. Otherwise the
    // note has to be its very end.
    QVERIFY2(note.isEmpty() ? !status().contains(QStringLiteral("exercise")) : status().endsWith(note),
             qPrintable(status()));
    QCOMPARE(text_colour(b->app.status), colour);
    // Changed, so that the form is remembered rather than left to the file.
    QTest::keyClick(org(), Qt::Key_End);
    QTest::keyClicks(org(), " Two");
    restart();
    QCOMPARE(org()->text(), QStringLiteral("Rehearsed Ltd Two"));
    QCOMPARE(status(), QStringLiteral("Restored the form from last time.") + note);
    // The colour is checked only when there is a note, because a plain restore is not a success
    // message whose colour this test could expect.
    if (!note.isEmpty()) QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::WARN));
  }

  void a_file_that_cannot_be_opened_changes_nothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not JSON") << QByteArray("not json at all") << QString();
    QTest::newRow("not a details file") << QByteArray("[1, 2]") << QStringLiteral("not a Calmstead");
    QTest::newRow("an own step in an unknown phase")
        << details_file(QStringLiteral("X"), QStringLiteral("2030-01-01")).replace("\"Recover\"", "\"Panic\"")
        << QStringLiteral("Panic");
    // No bytes means that the file is not written at all, so opening fails because nothing is
    // there.
    QTest::newRow("missing") << QByteArray() << QString();
  }
  void a_file_that_cannot_be_opened_changes_nothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = dir.filePath(QStringLiteral("bad.calmstead"));
    if (!bytes.isEmpty()) write(path, bytes);
    QTest::keyClicks(org(), "Typed Ltd");
    // A file that fails part of the way must not leave the form half filled. The whole form is
    // compared, the typed name included.
    const plan::Details before = b->form().details();
    answer(path);
    QTest::keyClick(b->app.root, Qt::Key_O, Qt::ControlModifier);
    QVERIFY2(status().startsWith(QStringLiteral("Could not open: ") + path), qPrintable(status()));
    QVERIFY2(status().contains(reason), qPrintable(status()));
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::BAD));
    QCOMPARE(b->form().details(), before);
    QVERIFY(b->file().isEmpty());
    QCOMPARE(b->app.root->windowTitle(), QStringLiteral("Olvane Calmstead"));
  }

  void save_writes_a_details_file_that_python_reads() {
    // The quotes in the name have to be escaped in the JSON and left out of the proposed file
    // name.
    QTest::keyClicks(org(), "Saved \"Quoted\" Ltd");
    QTest::keyClicks(field("phone"), "+44 161 496 0000");
    QTest::keyClicks(deputy("phone"), "Second phone");
    step_text()->setText(QStringLiteral("Own step"));
    click(step_add());
    const QString path = dir.filePath(QStringLiteral("saved.calmstead"));
    QStringList asked;
    answer(path, &asked);
    QTest::keyClick(b->app.root, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(asked, QStringList{QStringLiteral("saved-quoted-ltd.calmstead|Details")});
    QCOMPARE(status(), QStringLiteral("Saved ") + path);
    QCOMPARE(b->file(), path);
    QCOMPARE(file_label()->text(), QStringLiteral("saved.calmstead"));
    // Read by something we did not write.
    QProcess py;
    // Python's JSON reader is independent of the program, so the file is shown to be proper JSON
    // and not merely something the program itself can read back.
    py.start(QStringLiteral("python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import json,sys; d=json.load(open(sys.argv[1])); print(d['format'], d['org'], "
                             "d['contacts']['phone']['value'], d['contacts']['phone']['deputy'], "
                             "d['own_steps'][0]['phase'], d['own_steps'][0]['text'], d['review_by'], sep='|')"),
              path});
    QVERIFY(py.waitForFinished(30000));
    QCOMPARE(py.exitCode(), 0);
    // The phase is Detect and the date a year ahead, as neither choice was touched before saving.
    QCOMPARE(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
             QStringLiteral("calmstead-details|Saved \"Quoted\" Ltd|+44 161 496 0000|Second phone|Detect|Own step|"
                            "2025-06-30"));
    // Saving again proposes the same file; opening it gives the same form back.
    QString folder;
    b->ask_file = [&](const FileQuestion& q) {
      folder = q.folder;
      asked << q.default_name;
      return FileAnswer{path, {}};
    };
    click(save_btn());
    // Folder and name are proposed apart. Put together they must give the file saved before, so
    // pressing Save again leads to the same place.
    QCOMPARE(QDir(folder).filePath(asked.back()), path);
    const plan::Details typed = b->form().details();
    restart();
    // The restart brings the same form back by itself, so it is changed first. The comparison
    // below then shows that the details came from the file.
    org()->setText(QStringLiteral("Something else"));
    QVERIFY(b->open_details(path));
    QCOMPARE(b->form().details(), typed);
  }

  // Everything a details file holds goes into the window with Open and comes out unchanged with
  // Save; the plan the window builds from it prints each detail, and it is the plan the command
  // line builds from the same file and from the same details as a one-row batch.
  void every_detail_round_trips_through_the_window_the_command_line_and_the_batch() {
    const plan::Details d = every_detail();
    // A condition for the comparisons that follow: details in another order would be sorted by the
    // form and could not come out equal, without anything being lost.
    QCOMPARE(Form::in_form_order(d), d);  // as the form keeps them, so that the comparison is exact
    const QString original = dir.filePath(QStringLiteral("original.calmstead"));
    plan::save_details(original.toStdString(), d);

    answer(original);
    QTest::keyClick(b->app.root, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(status(), QStringLiteral("Opened %1.").arg(original));
    QCOMPARE(b->form().details(), d);
    const QString saved = dir.filePath(QStringLiteral("saved.calmstead"));
    answer(saved);
    QTest::keyClick(b->app.root, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(status(), QStringLiteral("Saved ") + saved);
    QCOMPARE(plan::load_details(saved.toStdString()), plan::load_details(original.toStdString()));
    // The files are compared byte for byte as well as by content, so the window's Save and the
    // library's writer must also agree on layout and order.
    QCOMPARE(read_all(saved), read_all(original));
    // python3's json module reads the same document from both, every list item and part in it.
    QProcess py;
    py.start(QStringLiteral("python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import json,sys; a, b = (json.load(open(p, encoding='utf-8')) for p in sys.argv[1:]); "
                             "print(a == b, len(a['systems']), len(a['exercises'][1]['actions']), "
                             "a['exercises'][1]['actions'][2]['text'], a['systems'][0]['admin'], sep='|')"),
              original, saved});
    QVERIFY(py.waitForFinished(30000));
    QCOMPARE(py.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
             QStringLiteral("True|3|3|Add the bank's fraud line|Dana | the safe"));

    // The plan in the box prints each detail the organisation told it.
    click(build_btn());
    // This is the text that the command line's output and both batches are compared with further
    // down.
    const QString text = out()->toPlainText();
    QStringList wanted;
    for (const std::string_view key : {plan::KEY_BACK_CHANNEL, plan::KEY_INSURER_POLICY, plan::KEY_INSURER_CLAIMS,
                                       plan::KEY_INSURER_RULES, plan::KEY_ORG})
      wanted << qs(d.fields.at(std::string(key)));
    for (const plan::Decision& q : plan::DECISIONS) wanted << qs(d.fields.at(std::string(q.key)));
    for (const plan::ContactRow& row : plan::CONTACTS)
      wanted << qs(d.fields.at(std::string(row.key))) << qs(d.fields.at(plan::deputy_key(row.key)));
    for (const plan::System& s : d.systems) wanted << qs(s.name) << qs(s.depends) << qs(s.admin);
    for (const plan::OwnStep& s : d.own_steps) wanted << qs(s.text);
    // The last exercise and its open actions; not the one before it, nor an action done.
    wanted << QStringLiteral("2024-03-01") << QStringLiteral("Print the card for reception")
           << QStringLiteral("Add the bank's fraud line") << QStringLiteral("2025-03-31");
    for (const QString& w : wanted) QVERIFY2(text.contains(w), qPrintable(w));
    for (const char* absent : {"Old action", "Test the backup restore", "2023-05-10"})
      QVERIFY2(!text.contains(QLatin1String(absent)), absent);

    // The command line saves the same file back and prints the same plan from it.
    const QString again = dir.filePath(QStringLiteral("again.calmstead"));
    const QString cli_text = dir.filePath(QStringLiteral("cli.txt"));
    // The tool must print nothing here, since both results go to files. run_cli() has already made
    // sure that it ended with 0.
    QCOMPARE(run_cli({QStringLiteral("--details"), saved, QStringLiteral("--save-details"), again,
                      QStringLiteral("--text"), cli_text}),
             QByteArray());
    QCOMPARE(read_all(again), read_all(original));
    QCOMPARE(QString::fromUtf8(read_all(cli_text)), text);

    // A one-row batch, as a CSV with the lists in their cells and as a JSON Lines row.
    const struct {
      // The same details in two input formats. Each batch gets its own output folder, named after
      // the input, so the file of one cannot be taken for the other's.
      QString name;
      std::string bytes;
    } batches[] = {{QStringLiteral("one.csv"), testsupport::csv_of(d)},
                   {QStringLiteral("one.jsonl"), testsupport::jsonl_of(d)}};
    for (const auto& batch : batches) {
      const QString input = dir.filePath(batch.name);
      write(input, QByteArray::fromStdString(batch.bytes));
      const QString plans = dir.filePath(batch.name + QStringLiteral(".plans"));
      run_cli({QStringLiteral("--batch"), input, QStringLiteral("--out"), plans, QStringLiteral("--formats"),
               QStringLiteral("text")});
      const QStringList written = QDir(plans).entryList({QStringLiteral("*.txt")}, QDir::Files);
      // One row must give one plan. This also makes front() below valid.
      QCOMPARE(written.size(), 1);
      // Compared with QVERIFY2 so that a failure names the batch it happened in.
      QVERIFY2(QString::fromUtf8(read_all(QDir(plans).filePath(written.front()))) == text, qPrintable(batch.name));
    }
  }

  void a_details_file_that_cannot_be_saved_is_reported() {
    QTest::keyClicks(org(), "Unsaved Ltd");
    // An ordinary file takes the place of the folder, so no file can be created beneath it,
    // whatever rights the user has.
    write(dir.filePath(QStringLiteral("plain")), "a file, not a folder");
    const QString path = dir.filePath(QStringLiteral("plain/under-a-file.calmstead"));
    answer(path);
    click(save_btn());
    QVERIFY2(status().startsWith(QStringLiteral("Could not save: ")), qPrintable(status()));
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::BAD));
    QVERIFY(!QFile::exists(path));
    // A failed save must not make the window believe that it has a file, so both the path and the
    // label stay as they were.
    QVERIFY(b->file().isEmpty());
    QCOMPARE(file_label()->text(), QStringLiteral("Details not saved to a file"));
  }

  void without_a_data_folder_the_window_still_works() {
    // A regular file where the data folder's parents should be: nothing can be kept.
    b.reset();
    write(dir.filePath(QStringLiteral("blocker")), "a file, not a folder");
    // The old window is already closed and the new one is not yet made, so only the new one sees
    // these paths. init() sets them afresh for the next test.
    qputenv("HOME", dir.filePath(QStringLiteral("blocker/home")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("blocker/data")).toLocal8Bit());
    restart();
    QVERIFY2(status().startsWith(QStringLiteral("The form will not be kept for next time: ")), qPrintable(status()));
    QCOMPARE(text_colour(b->app.status), ui::qcolor(theme::WARN));
    // An empty path is how the window says that it has nowhere to keep the form. The build below
    // still works and merely adds this to its message.
    QVERIFY(b->remembered_path().isEmpty());
    QTest::keyClicks(org(), "Still Ltd");
    click(build_btn());
    QCOMPARE(b->built()->org, std::string("Still Ltd"));
    QVERIFY2(status().startsWith(QStringLiteral("Built: ")), qPrintable(status()));
    QVERIFY(status().contains(QStringLiteral("could not be kept for next time")));
    QVERIFY(buttons_enabled(true));
  }

  void the_open_dialog_offers_details_files() {
    const QString path = dir.filePath(QStringLiteral("dialog.calmstead"));
    write(path, details_file(QStringLiteral("Dialog Ltd"), QStringLiteral("2031-01-01")));
    // The timer is started first and runs while the dialog is open, since ask_with_dialog()
    // returns only after the dialog was answered.
    b->ask_file = [this](const FileQuestion& q) {
      // The real dialog, answered as a person would: type the name and press Enter.
      QTimer::singleShot(0, [this, path = dir.filePath(QStringLiteral("dialog.calmstead"))] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        QCOMPARE(dialog->objectName(), QStringLiteral("open_dialog"));
        // No folder used yet this session and none named Documents: it starts at home.
        QCOMPARE(dialog->directory().absolutePath(), home.absolutePath());
        QCOMPARE(dialog->nameFilters(),
                 (QStringList{QStringLiteral("Calmstead details (*.calmstead)"), QStringLiteral("All files (*)")}));
        dialog->selectFile(path);
        // QFileDialog declares accept() as protected while its base class has it public, so the
        // call goes through the base. Being virtual, it still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
      });
      return ask_with_dialog(q);
    };
    click(open_btn());
    QCOMPARE(org()->text(), QStringLiteral("Dialog Ltd"));
  }

  void a_file_named_on_the_command_line_is_opened() {
    const QString path = dir.filePath(QStringLiteral("start.calmstead"));
    write(path, details_file(QStringLiteral("Command Line Ltd"), QStringLiteral("2031-01-01")));
    b.reset();
    // The planted form must differ from the one in the file. If the program remembered what it
    // opened, the comparison at the end would fail.
    write(remembered(), details_file(QStringLiteral("Scratch Ltd"), QStringLiteral("2031-01-01")));
    const QByteArray scratch = read_all(remembered());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without this the program would wait for a person to close its window.
    env.insert(QStringLiteral("CALMSTEAD_QUIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CALMSTEAD_EXE), {path});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    // It closed itself after its first frame; the file still holds its form, so the form the
    // user had before is still the remembered one.
    QCOMPARE(read_all(remembered()), scratch);
  }

  void report_lays_out_the_current_plan() {
    // There is nothing to lay out before the first build, and report() says so with an exception
    // instead of returning an empty document.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, b->report());
    org()->setText(QStringLiteral("Report Ltd"));
    click(build_btn());
    const pdfw::Pdf pdf = b->report();
    const std::string bytes = pdf.build();
    // PDF writes text strings in parentheses. Finding the name like this in the raw bytes shows
    // that it is in the document as one piece.
    QVERIFY(bytes.find("(Report Ltd)") != std::string::npos);
  }
};

// Provides main() with a QApplication and runs the private slots. The generated file included
// below is needed because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(BuilderTest)
#include "builder_test.moc"
