// Drives the regions and sectors editor in the real window by keyboard, as a person would, and
// reads what reaches the form's details.
#include "region_editor.h"
#include "builder.h"
#include "form.h"

#include "plan/plan.h"
#include "plan/regions.h"
#include "test_window.h"
#include "ui/ui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyleHints>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <optional>

namespace {

using Codes = std::vector<std::string>;

QStringList q(const Codes& codes) {
  QStringList out;
  for (const std::string& c : codes) out << QString::fromStdString(c);
  return out;
}

Codes codes(const QStringList& list) {
  Codes out;
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

}  // namespace

using testsupport::focused;
using testsupport::tab;
using testsupport::type;

class RegionEditorTest : public QObject {
  Q_OBJECT

 private:
  testsupport::FreshWindow b;

  QComboBox* choice(const char* name) { return b.child<QComboBox>(QLatin1String(name)); }
  QListWidget* more() { return b.child<QListWidget>(QStringLiteral("regions_more")); }
  QCheckBox* sector(std::string_view key) {
    return b.child<QCheckBox>(QStringLiteral("sector_") + QString::fromUtf8(key.data(), qsizetype(key.size())));
  }
  QStringList listed() {
    QStringList items;
    for (int i = 0; i < more()->count(); ++i) items << more()->item(i)->text();
    return items;
  }
  // A new window in a new home with nothing remembered, as at a first start.
  void start() {
    QVERIFY(b.open());
    // The names arrive from the reading thread.
    QTRY_VERIFY(choice("region_country")->count() > 200);
  }

 private slots:
  void initTestCase() {
    // Short enough that the tests need not wait long between names, long enough for typing.
    QGuiApplication::styleHints()->setKeyboardInputInterval(150);
  }
  void init() { start(); }
  void cleanup() { b.close(); }

  void chosen_by_keyboard_data() {
    QTest::addColumn<QString>("country");      // typed into the home country
    QTest::addColumn<QString>("subdivision");  // typed into its subdivision; "" when it has none
    QTest::addColumn<QStringList>("further");  // each "country|subdivision", typed and added with Enter
    QTest::addColumn<int>("removed");          // the row then removed with Delete; -1 none
    QTest::addColumn<QStringList>("ticked");   // sectors ticked with Space
    QTest::addColumn<QStringList>("regions");
    QTest::addColumn<QStringList>("shown");  // the further regions as listed
    QTest::addColumn<QStringList>("sectors");

    QTest::newRow("Florida, two further, one removed")
        << "United S"
        << "Flo" << QStringList{"Cana|Queb", "Fran|"} << 1 << QStringList{"health", "processor"}
        << QStringList{"US-FL", "CA-QC"} << QStringList{"Quebec, Canada"} << QStringList{"health", "processor"};
    QTest::newRow("Bavaria, the first removed")
        << "Germ"
        << "Bay" << QStringList{"Austri|", "Switz|"} << 0 << QStringList{"nis2"} << QStringList{"DE-BY", "CH"}
        << QStringList{"Switzerland"} << QStringList{"nis2"};
    QTest::newRow("Scotland, nothing removed")
        << "United K"
        << "Scot" << QStringList{"Irel|", "United S|Calif"} << -1 << QStringList{"telecoms", "listed", "ftc-financial"}
        << QStringList{"GB-SCT", "IE", "US-CA"} << QStringList{"Ireland", "California, United States"}
        << QStringList{"ftc-financial", "listed", "telecoms"};
    QTest::newRow("a whole country, subdivided")
        << "Austral"
        << "" << QStringList{"New Z|"} << -1 << QStringList{} << QStringList{"AU", "NZ"} << QStringList{"New Zealand"}
        << QStringList{};
    QTest::newRow("a country without subdivisions")
        << "Fran"
        << "" << QStringList{"Belg|", "Spa|"} << 1 << QStringList{"processor"} << QStringList{"FR", "BE"}
        << QStringList{"Belgium"} << QStringList{"processor"};
  }
  void chosen_by_keyboard() {
    QFETCH(QString, country);
    QFETCH(QString, subdivision);
    QFETCH(QStringList, further);
    QFETCH(int, removed);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, regions);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, sectors);

    // From the name, past the incident type, into the home country.
    b.child<QWidget>(QStringLiteral("org"))->setFocus();
    tab();
    tab();
    QCOMPARE(focused(), choice("region_country"));
    type(country);
    QVERIFY(choice("region_country")->currentText().startsWith(country));
    tab();
    if (choice("region_subdivision")->isVisible()) {
      QCOMPARE(focused(), choice("region_subdivision"));
      QCOMPARE(choice("region_subdivision")->itemText(0), QStringLiteral("Whole country"));
      if (!subdivision.isEmpty()) type(subdivision);
      tab();
    } else {
      QVERIFY(subdivision.isEmpty());
    }
    QCOMPARE(focused(), choice("region_more_country"));
    for (const QString& pair : further) {
      const QStringList parts = pair.split(QLatin1Char('|'));
      choice("region_more_country")->setFocus();
      type(parts[0]);
      if (!parts[1].isEmpty()) {
        tab();
        QCOMPARE(focused(), choice("region_more_subdivision"));
        type(parts[1]);
      }
      QTest::keyClick(focused(), Qt::Key_Return);
    }
    QCOMPARE(more()->count(), further.size());
    if (removed >= 0) {
      more()->setFocus();
      more()->setCurrentRow(0);
      for (int i = 0; i < removed; ++i) QTest::keyClick(more(), Qt::Key_Down);
      QTest::keyClick(more(), Qt::Key_Delete);
    }
    QCOMPARE(listed(), shown);
    // Past the list and its button, the sectors in their order, each ticked with Space.
    more()->setFocus();
    for (const plan::Sector& s : plan::SECTORS) {
      while (focused() != sector(s.key) && focused() != b.child<QWidget>(QStringLiteral("back_channel"))) tab();
      QCOMPARE(focused(), sector(s.key));
      if (ticked.contains(QString::fromUtf8(s.key.data(), qsizetype(s.key.size()))))
        QTest::keyClick(focused(), Qt::Key_Space);
    }
    tab();
    QCOMPARE(focused(), b.child<QWidget>(QStringLiteral("back_channel")));

    const plan::Details d = b->form().details();
    QCOMPARE(q(d.regions), regions);
    QCOMPARE(q(d.sectors), sectors);
  }

  void each_part_comes_into_view_when_focused() {
    b->app.root->resize(b->app.root->minimumSize());
    b->form().fill({.fields = {}, .own_steps = {}, .regions = {"US-FL", "IE"}, .sectors = {}});
    auto* viewport = b->app.root->findChild<QWidget*>(QStringLiteral("viewport"));
    QVERIFY(viewport);
    choice("region_country")->setFocus();
    QStringList seen;
    while (focused() != b.child<QWidget>(QStringLiteral("back_channel"))) {
      QWidget* w = focused();
      seen << w->objectName();
      // In view: its top and at least two lines' height of it (a list may reach below the fold).
      const auto shown = [&] {
        const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
        const QRect in = viewport->rect() & r;
        return in.top() == r.top() && in.height() >= std::min(r.height(), 40) && in.width() == r.width();
      };
      QTRY_VERIFY2(shown(), qPrintable(w->objectName()));
      tab();
    }
    // The further regions' state is hidden while no country is chosen there; focusing the list
    // picks its first region, so Remove is reached.
    QStringList expected{"region_country", "region_subdivision", "region_more_country",
                         "region_add",     "regions_more",       "region_remove"};
    for (const plan::Sector& s : plan::SECTORS)
      expected << QStringLiteral("sector_") + QString::fromUtf8(s.key.data(), qsizetype(s.key.size()));
    QCOMPARE(seen, expected);
  }

  void a_region_is_listed_once() {
    b->form().fill({.fields = {}, .own_steps = {}, .regions = {"GB"}, .sectors = {}});
    QComboBox* country = choice("region_more_country");
    country->setFocus();
    type(QStringLiteral("Irel"));
    QTest::keyClick(country, Qt::Key_Return);
    QTest::keyClick(country, Qt::Key_Return);
    QCOMPARE(listed(), QStringList{"Ireland"});
    QCOMPARE(b->app.status->text(), QStringLiteral("Ireland is in the list already."));
    // Nor is the home region.
    country->setCurrentIndex(country->findData(QStringLiteral("GB")));
    b.child<QPushButton>(QStringLiteral("region_add"))->click();
    QCOMPARE(listed(), QStringList{"Ireland"});
    QCOMPARE(b->app.status->text(), QStringLiteral("United Kingdom is where you are already."));
    QCOMPARE(q(b->form().details().regions), (QStringList{"GB", "IE"}));
  }

  // With further regions listed, the home cannot be taken away: the first further region would
  // then be read as where the organisation is.
  void the_home_stays_while_further_regions_are_listed() {
    b->form().fill({.fields = {}, .own_steps = {}, .regions = {"US-FL", "IE"}, .sectors = {}});
    QComboBox* home = choice("region_country");
    home->setCurrentIndex(0);
    QCOMPARE(home->currentData().toString(), QStringLiteral("US"));
    QVERIFY2(b->app.status->text().startsWith(QStringLiteral("Remove the further regions first")),
             qPrintable(b->app.status->text()));
    QCOMPARE(q(b->form().details().regions), (QStringList{"US-FL", "IE"}));
    // Another form's regions do not hold its home in place, nor does an emptied list.
    b->form().fill({.fields = {}, .own_steps = {}, .regions = {}, .sectors = {}});
    QCOMPARE(home->currentIndex(), 0);
    b->form().fill({.fields = {}, .own_steps = {}, .regions = {"DE"}, .sectors = {}});
    home->setCurrentIndex(0);
    QCOMPARE(home->currentIndex(), 0);
    QVERIFY(b->form().details().regions.empty());
  }

  void filled_from_details_and_read_back_data() {
    QTest::addColumn<QStringList>("regions");
    QTest::addColumn<QStringList>("sectors");
    QTest::addColumn<QStringList>("read");     // the regions read back
    QTest::addColumn<QString>("country");      // the home country's text
    QTest::addColumn<QString>("subdivision");  // its text; "" when there is no choice of one
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("a state and further regions")
        << QStringList{"US-FL", "CA-QC", "DE", "US-NY"} << QStringList{"health", "listed"}
        << QStringList{"US-FL", "CA-QC", "DE", "US-NY"} << "United States"
        << "Florida" << QStringList{"Quebec, Canada", "Germany", "New York, United States"};
    QTest::newRow("a country alone") << QStringList{"JP"} << QStringList{} << QStringList{"JP"} << "Japan"
                                     << "" << QStringList{};
    QTest::newRow("nothing: not set") << QStringList{} << QStringList{"processor"} << QStringList{} << "Not set"
                                      << "" << QStringList{};
    QTest::newRow("unknown codes kept as they are")
        << QStringList{"XX", "US-ZZ", "QQ-1"} << QStringList{"nis2", "future-sector"}
        << QStringList{"XX", "US-ZZ", "QQ-1"} << "XX"
        << "" << QStringList{"US-ZZ", "QQ-1"};
    QTest::newRow("a subdivision the editor does not offer")
        << QStringList{"FR-75"} << QStringList{} << QStringList{"FR-75"} << "France"
        << "Paris" << QStringList{};
    QTest::newRow("an unknown subdivision of a known country")
        << QStringList{"DE-ZZ", "DE"} << QStringList{} << QStringList{"DE-ZZ", "DE"} << "Germany"
        << "DE-ZZ" << QStringList{"Germany"};
    QTest::newRow("duplicates once") << QStringList{"AU", "NZ", "AU", "NZ"} << QStringList{"health", "health"}
                                     << QStringList{"AU", "NZ"} << "Australia"
                                     << "Whole country" << QStringList{"New Zealand"};
  }
  void filled_from_details_and_read_back() {
    QFETCH(QStringList, regions);
    QFETCH(QStringList, sectors);
    QFETCH(QStringList, read);
    QFETCH(QString, country);
    QFETCH(QString, subdivision);
    QFETCH(QStringList, shown);

    b->form().fill({.fields = {}, .own_steps = {}, .regions = codes(regions), .sectors = codes(sectors)});
    QCOMPARE(choice("region_country")->currentText(), country);
    QCOMPARE(choice("region_subdivision")->isVisible(), !subdivision.isEmpty());
    if (!subdivision.isEmpty()) QCOMPARE(choice("region_subdivision")->currentText(), subdivision);
    QCOMPARE(listed(), shown);
    for (const plan::Sector& s : plan::SECTORS)
      QCOMPARE(sector(s.key)->isChecked(), sectors.contains(QString::fromUtf8(s.key.data(), qsizetype(s.key.size()))));
    const plan::Details d = b->form().details();
    QCOMPARE(q(d.regions), read);
    Codes expected;
    for (const plan::Sector& s : plan::SECTORS)
      if (sectors.contains(QString::fromUtf8(s.key.data(), qsizetype(s.key.size())))) expected.emplace_back(s.key);
    if (sectors.contains("future-sector")) expected.emplace_back("future-sector");
    QCOMPARE(q(d.sectors), q(expected));
  }

  void the_home_starts_as_the_locale_territory_data() {
    QTest::addColumn<QString>("lc_all");
    QTest::addColumn<QString>("lc_address");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("territory");
    QTest::addColumn<QString>("shown");
    QTest::newRow("LANG en_GB.UTF-8") << ""
                                      << ""
                                      << "en_GB.UTF-8"
                                      << "GB"
                                      << "United Kingdom";
    QTest::newRow("LC_ALL wins") << "de_DE.UTF-8"
                                 << "en_US.UTF-8"
                                 << "en_GB.UTF-8"
                                 << "DE"
                                 << "Germany";
    QTest::newRow("LC_ADDRESS before LANG") << ""
                                            << "fr_CA.UTF-8"
                                            << "en_GB.UTF-8"
                                            << "CA"
                                            << "Canada";
    QTest::newRow("a modifier, lower case") << ""
                                            << ""
                                            << "sr_rs@latin"
                                            << "RS"
                                            << "Serbia";
    QTest::newRow("the C locale") << "C"
                                  << ""
                                  << "en_GB.UTF-8"
                                  << ""
                                  << "Not set";
    QTest::newRow("C.UTF-8") << ""
                             << ""
                             << "C.UTF-8"
                             << ""
                             << "Not set";
    QTest::newRow("no territory") << ""
                                  << ""
                                  << "en"
                                  << ""
                                  << "Not set";
    QTest::newRow("a region, not a country") << ""
                                             << ""
                                             << "es_419.UTF-8"
                                             << ""
                                             << "Not set";
    QTest::newRow("none set") << ""
                              << ""
                              << ""
                              << ""
                              << "Not set";
  }
  void the_home_starts_as_the_locale_territory() {
    QFETCH(QString, lc_all);
    QFETCH(QString, lc_address);
    QFETCH(QString, lang);
    QFETCH(QString, territory);
    QFETCH(QString, shown);
    const auto value = [](const QString& v) {
      return v.isEmpty() ? std::nullopt : std::optional<std::string>(v.toStdString());
    };
    testsupport::ScopedEnv all("LC_ALL", value(lc_all));
    testsupport::ScopedEnv address("LC_ADDRESS", value(lc_address));
    testsupport::ScopedEnv language("LANG", value(lang));
    QCOMPARE(QString::fromStdString(plan::locale_territory()), territory);
    start();
    QCOMPARE(choice("region_country")->currentText(), shown);
    QCOMPARE(q(b->form().details().regions), territory.isEmpty() ? QStringList{} : QStringList{territory});
  }

  void every_subdivision_the_tables_name_can_be_chosen() {
    // A row for a state or Land is only any use when the editor offers that state or Land.
    QStringList named;
    for (const plan::NotifyRule& r : plan::NOTIFY_RULES)
      named << QString::fromUtf8(r.where.data()).left(int(r.where.size())).split(' ');
    for (const plan::NationalLine& l : plan::NATIONAL_LINES)
      named << QString::fromUtf8(l.where.data()).left(int(l.where.size())).split(' ');
    QComboBox* country = choice("region_country");
    QComboBox* subdivision = choice("region_subdivision");
    int seen = 0;
    for (const QString& code : named) {
      if (code.size() <= 3 || code[2] != QLatin1Char('-')) continue;
      country->setCurrentIndex(country->findData(code.left(2)));
      QVERIFY2(subdivision->findData(code) > 0, qPrintable(code));
      ++seen;
    }
    QVERIFY(seen > 50);
  }

  void the_places_are_read_on_a_thread_or_at_first_use() {
    // Built and not yet back in the event loop: the choice holds no names yet.
    std::atomic<int> reads = 0;
    RegionSource counted;
    counted.countries = [&reads]() -> const std::vector<plan::Region>& {
      ++reads;
      return plan::countries();
    };
    {
      RegionEditor editor(b->app.body, b->app, counted);
      const std::unique_ptr<QWidget> box(editor.box());
      auto* home = box->findChild<QComboBox*>(QStringLiteral("region_country"));
      QVERIFY(home->count() <= 2);
      // Opening the choice fills it at once.
      home->showPopup();
      QVERIFY(home->count() > 200);
      home->hidePopup();
      QTRY_COMPARE(reads.load(), 2);  // the thread's and the one at first use
    }
    {
      RegionEditor editor(b->app.body, b->app, counted);
      const std::unique_ptr<QWidget> box(editor.box());
      auto* home = box->findChild<QComboBox*>(QStringLiteral("region_country"));
      QTRY_VERIFY(home->count() > 200);  // when the thread is done
    }
  }

  void a_new_window_reads_the_places_after_its_first_frame_data() {
    QTest::addColumn<bool>("closed_after_first_frame");
    QTest::newRow("left open") << false;
    QTest::newRow("closed just after its first frame") << true;
  }

  void a_new_window_reads_the_places_after_its_first_frame() {
    QFETCH(bool, closed_after_first_frame);
    std::atomic<int> reads = 0;
    std::atomic<bool> painted = false;
    int read_by_first_frame = -1;
    RegionSource counted;
    counted.countries = [&reads]() -> const std::vector<plan::Region>& {
      ++reads;
      return plan::countries();
    };
    ui::App app(QStringLiteral("Calmstead"), QStringLiteral("A window of its own, not yet on the screen."));
    RegionEditor editor(app.body, app, counted);
    // The keyboard starts elsewhere: a focused choice would read the places at once.
    auto* elsewhere = new QLineEdit(app.body);
    elsewhere->setFocus();
    // Installed after the editor's watcher, so it runs first (filters run newest first), and the
    // close is queued ahead of the reading.
    struct Frame : QObject {
      std::atomic<bool>* painted;
      std::atomic<int>* reads;
      int* read_by_first_frame;
      bool close;
      bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || painted->exchange(true)) return false;
        *read_by_first_frame = reads->load();
        if (close) QTimer::singleShot(0, static_cast<QWidget*>(watched), &QWidget::close);
        return false;
      }
    } frame;
    frame.painted = &painted;
    frame.reads = &reads;
    frame.read_by_first_frame = &read_by_first_frame;
    frame.close = closed_after_first_frame;
    app.root->installEventFilter(&frame);
    auto* home = app.root->findChild<QComboBox*>(QStringLiteral("region_country"));
    app.show();
    QTRY_VERIFY(painted.load());
    // Nothing was read while the window was being built and painted.
    QCOMPARE(read_by_first_frame, 0);
    if (closed_after_first_frame) {
      QTRY_VERIFY(!app.root->isVisible());
      // A window closed before it was used needs no names.
      QTest::qWait(200);
      QCOMPARE(reads.load(), 0);
      QVERIFY(home->count() <= 2);
      return;
    }
    // The thread's reading, and load()'s from what the thread read, when it is done.
    QTRY_VERIFY(home->count() > 200);
    QCOMPARE(reads.load(), 2);
  }

  void choices_build_their_pop_ups_when_opened_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"region_country", "region_subdivision", "region_more_country", "region_more_subdivision"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }
  void choices_build_their_pop_ups_when_opened() {
    QFETCH(QString, name);
    // A country with states, so that its subdivisions' choice is shown and filled too.
    auto* country =
        b.child<QComboBox>(QString(name).replace(QStringLiteral("_subdivision"), QStringLiteral("_country")));
    country->setCurrentIndex(country->findData(QStringLiteral("US")));
    auto* c = b.child<QComboBox>(name);
    QTRY_VERIFY(c->isVisible() && c->count() > 50);
    // Shown, filled and not yet opened: no pop-up and its list built yet.
    QVERIFY(c->findChild<QAbstractItemView*>() == nullptr);
    // Sized as Qt sizes a choice of that font and look that is as wide as its minimum contents
    // length and an icon, before and after its first opening.
    QComboBox judge;
    judge.setFont(c->font());
    judge.setStyleSheet(c->styleSheet());
    judge.setMinimumContentsLength(c->minimumContentsLength());
    judge.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QVERIFY(judge.sizeHint().width() > c->minimumContentsLength() * QFontMetrics(c->font()).horizontalAdvance(u'X'));
    QCOMPARE(c->sizeHint(), judge.sizeHint());
    QCOMPARE(c->minimumSizeHint(), judge.minimumSizeHint());
    c->showPopup();
    QTRY_VERIFY(c->view()->isVisible());
    QCOMPARE(c->view()->window()->parentWidget(), c);
    c->hidePopup();
    QCOMPARE(c->sizeHint(), judge.sizeHint());
    QCOMPARE(c->minimumSizeHint(), judge.minimumSizeHint());
  }

  void without_iso_codes_the_regions_stay_as_read() {
    RegionSource missing;
    missing.countries = []() -> const std::vector<plan::Region>& {
      throw plan::RegionDataError(
          "/usr/share/iso-codes/json/iso_3166-1.json: country and subdivision names are "
          "missing (install Debian's iso-codes package)");
    };
    missing.subdivisions = [](std::string_view) -> std::vector<plan::Region> {
      throw plan::RegionDataError("missing");
    };
    missing.name = [](std::string_view) -> std::optional<std::string> { throw plan::RegionDataError("missing"); };
    RegionEditor editor(b->app.body, b->app, missing);
    const std::unique_ptr<QWidget> box(editor.box());
    const Codes regions{"US-FL", "CA-QC", "DE"};
    editor.set(regions, {"health"});
    auto* error = editor.box()->findChild<QLabel*>(QStringLiteral("region_error"));
    QTRY_VERIFY(!error->isHidden());
    QVERIFY2(error->text().contains(QStringLiteral("install Debian's iso-codes package")), qPrintable(error->text()));
    QCOMPARE(error->text().count(QLatin1Char('\n')), 0);
    QCOMPARE(editor.box()->findChild<QComboBox*>(QStringLiteral("region_country"))->currentText(), "US");
    QCOMPARE(editor.box()->findChild<QComboBox*>(QStringLiteral("region_subdivision"))->currentText(), "US-FL");
    QCOMPARE(q(editor.regions()), q(regions));
    QCOMPARE(q(editor.sectors()), QStringList{"health"});
    editor.set(regions, {"health"});
    QCOMPARE(q(editor.regions()), q(regions));
  }
};

QTEST_MAIN(RegionEditorTest)
#include "region_editor_test.moc"
