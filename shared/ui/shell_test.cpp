// The window shell through real widgets: frame, margins, status line, badges, link, icon, work.
#include "ui/detail/kit.h"
#include "ui/ui.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// The colour comes from the palette under the widget's own foreground role, so it tells what the
// widget is set to draw with, not which pixels reach the screen.
QColor colour_of(const QWidget* w) {
  return w->palette().color(w->foregroundRole());
}
QColor background_of(const QWidget* w) {
  return w->palette().color(w->backgroundRole());
}

// A rectangle in the top-level window's coordinates.
QRect in_root(const QWidget* w) {
  // geometry() would be relative to the direct parent, so nested widgets could not be compared.
  // QRect's right() and bottom() name the last pixel inside: left 22 and width 996 give right
  // 1017, which is why the tests add or take away 1 around gaps.
  return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The fixture of most tests: it builds the App, shows it and waits until it is on screen. Each
// test makes its own on the stack, so the window goes with the test's scope and no status, badge
// or size carries over.
struct Shown {
  ui::App app;
  explicit Shown(const QString& icon = QStringLiteral("icon.ico"), int width = 1040, int height = 740)
      : app(QStringLiteral("Calmstead"), QStringLiteral("Writes a short incident response plan."), width, height,
            icon) {
    app.show();
    // Without this wait a test could read geometry or grab pixels before the window system has
    // shown the window.
    QVERIFY(QTest::qWaitForWindowExposed(app.root));
  }
  template <class T>
  T* part(const char* name) const {
    // Searches the whole tree under root by objectName, so the names passed here must match those
    // the shell gives its parts. The result is null when no child has both that name and type T.
    return app.root->findChild<T*>(QString::fromLatin1(name));
  }
};

}  // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data runs before its
// namesake and fills a table, and the namesake then runs once per row, reading the columns with
// QFETCH. A new test must be a private slot as well, or it is not run.
class ShellTest : public QObject {
  Q_OBJECT

 private slots:
  void colours_data();
  void colours();
  void fonts_data();
  void fonts();
  void frame_texts_colours_and_fonts();
  void assistive_technology_sees_a_window();
  void margins_and_resizing();
  void minimum_size_data();
  void minimum_size();
  void icon_data();
  void icon();
  void no_icon_for_a_window_closed_before_its_turn();
  void say_data();
  void say();
  void say_replaces_and_rejects_bad_colours();
  void long_status_pushes_the_link_out();
  void say_runs_no_queued_work();
  void badges_stand_in_order_at_the_right_end();
  void link_opens_the_site_on_a_left_press();
  void run_returns_when_the_window_closes();
  void resource_finds_build_tree_and_installed_data();
};

void ShellTest::colours_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QColor>("expected");  // invalid: must throw
  QTest::newRow("palette") << "#041A34" << QColor(0x04, 0x1A, 0x34);
  QTest::newRow("white") << "#FFFFFF" << QColor(255, 255, 255);
  QTest::newRow("lower case") << "#7a2020" << QColor(0x7A, 0x20, 0x20);
  QTest::newRow("no hash") << "041A34" << QColor();
  // Five digits here and seven in the next row, one either side of the six that are required.
  QTest::newRow("short") << "#04A34" << QColor();
  QTest::newRow("long") << "#041A345" << QColor();
  QTest::newRow("not hex") << "#04GA34" << QColor();
  // QColor itself knows "navy" by name, so this row holds qcolor to the "#RRGGBB" form alone.
  QTest::newRow("name") << "navy" << QColor();
  QTest::newRow("empty") << "" << QColor();
}

void ShellTest::colours() {
  QFETCH(QString, text);
  QFETCH(QColor, expected);
  const std::string s = text.toStdString();
  // A default-made QColor is invalid, so the rows that hold one take the branch that expects the
  // exception.
  if (expected.isValid())
    QCOMPARE(ui::qcolor(s), expected);
  else
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ui::qcolor(s));
}

void ShellTest::fonts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("points");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<bool>("mono");
  // Spreads a FontSpec over the four columns. The family is passed with its length, so it needs no
  // terminating null, and the mono column follows from the family alone, not from weight or size.
  const auto row = [](const char* name, const theme::FontSpec& f) {
    QTest::newRow(name) << QString::fromUtf8(f.family.data(), qsizetype(f.family.size())) << f.size << f.bold
                        << (f.family == theme::MONO_FAMILY);
  };
  row("FONT", theme::FONT);
  row("FONT_B", theme::FONT_B);
  row("FONT_H", theme::FONT_H);
  row("FONT_SUB", theme::FONT_SUB);
  row("MONO", theme::MONO);
  // Faces the theme does not name, to cover every combination of family, weight and size.
  row("bold monospace", {theme::MONO_FAMILY, 8, true});
  row("small monospace", {theme::MONO_FAMILY, 7});
}

void ShellTest::fonts() {
  QFETCH(QString, name);
  QFETCH(int, points);
  QFETCH(bool, bold);
  QFETCH(bool, mono);
  // Kept in a named variable so that the family's characters stay alive for as long as the spec
  // made from them is in use.
  const std::string family = name.toStdString();
  const QFont font = ui::qfont({family, points, bold});
  // Asked for by name; where that face is missing, an installed substitute is named instead.
  if (QFontDatabase::hasFamily(name))
    QCOMPARE(font.family(), name);
  else
    QVERIFY2(QFontDatabase::hasFamily(font.family()), qPrintable(font.family()));
  // QFont only holds what was asked for; QFontInfo tells what the font system matched to it.
  const QFontInfo resolved(font);
  QCOMPARE(resolved.pointSize(), points);
  QCOMPARE(resolved.bold(), bold);
  // What the machine really draws with: a true monospace for the mono fonts, proportional otherwise.
  QCOMPARE(resolved.fixedPitch(), mono);
  // Measures the glyphs as well as asking for the fixed-pitch flag: eight narrow letters are as
  // wide as eight wide ones only in a true monospace.
  const QFontMetrics metrics(font);
  QCOMPARE(
      metrics.horizontalAdvance(QStringLiteral("iiiiiiii")) == metrics.horizontalAdvance(QStringLiteral("WWWWWWWW")),
      mono);
}

void ShellTest::frame_texts_colours_and_fonts() {
  Shown w;
  QCOMPARE(w.app.root->windowTitle(), QStringLiteral("Olvane Calmstead"));
  QCOMPARE(w.app.root->size(), QSize(1040, 740));

  auto* title = w.part<QLabel>("title");
  QVERIFY(title);
  QCOMPARE(title->text(), QStringLiteral("Olvane Calmstead"));
  QCOMPARE(colour_of(title), ui::qcolor(theme::INK));
  QCOMPARE(title->font(), ui::own_words_font(theme::FONT_H));
  // What the kit leaves to Qt (tooltips, dialogs) is in the theme's font too, from the first frame.
  QTRY_COMPARE(QApplication::font(), ui::qfont(theme::FONT));

  auto* tagline = w.part<QLabel>("tagline");
  QCOMPARE(tagline->text(), QStringLiteral("Writes a short incident response plan."));
  QCOMPARE(colour_of(tagline), ui::qcolor(theme::INK_3));
  QCOMPARE(tagline->font(), ui::own_words_font(theme::FONT_SUB));
  QVERIFY(tagline->alignment() & Qt::AlignLeft);

  QCOMPARE(w.app.status->text(), QString());
  QCOMPARE(colour_of(w.app.status), ui::qcolor(theme::INK_3));
  QCOMPARE(w.app.status->font(), ui::own_words_font(theme::MONO));

  auto* link = w.part<QLabel>("link");
  QCOMPARE(link->text(), QStringLiteral("olvane.example"));
  QCOMPARE(colour_of(link), ui::qcolor(theme::CYAN));
  QCOMPARE(link->font(), ui::own_words_font(theme::MONO));
  QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

  // findChildren searches at every depth, so this rules out nested widgets too.
  QVERIFY(w.app.head_right->findChildren<QWidget*>().isEmpty());
  QVERIFY(w.app.body->findChildren<QWidget*>().isEmpty());
  // A QWidget refuses a second layout, so one set here by the shell would keep a tool from
  // installing its own.
  QCOMPARE(w.app.body->layout(), nullptr);

  // Everything stands on GROUND: the window's corners, the empty body, the space between labels.
  const QImage shot = w.app.root->grab().toImage();
  const QColor ground = ui::qcolor(theme::GROUND);
  // The window's last pixel is (1039, 739), so (1037, 737) lies as far in from its corner as (2,
  // 2) does from the other. The point (600, 20) is in the title strip, which has no badges here.
  for (const QPoint p : {QPoint(2, 2), QPoint(1037, 737), in_root(w.app.body).center(), QPoint(600, 20)})
    QCOMPARE(shot.pixelColor(p), ground);
}

void ShellTest::assistive_technology_sees_a_window() {
  Shown w;
  // Qt keeps ownership of the interface, so it must not be deleted here.
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w.app.root);
  QVERIFY(window);
  // QAccessible::Window is what AT-SPI reports as a frame; a bare QWidget would be a filler.
  QCOMPARE(window->role(), QAccessible::Window);
  QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Olvane Calmstead"));
  QVERIFY(window->childCount() > 0);
  // Only the window itself: its parts keep their own roles.
  QAccessibleInterface* body = QAccessible::queryAccessibleInterface(w.app.body);
  QVERIFY(body);
  QVERIFY(body->role() != QAccessible::Window);
}

void ShellTest::margins_and_resizing() {
  Shown w;
  const QRect root = w.app.root->rect();
  const QRect title = in_root(w.part<QWidget>("title"));
  const QRect strip = in_root(w.part<QWidget>("title_strip"));
  const QRect tagline = in_root(w.part<QWidget>("tagline"));
  const QRect body = in_root(w.app.body);
  const QRect status = in_root(w.app.status);
  const QRect link = in_root(w.part<QWidget>("link"));

  // The checks run from top to bottom, each row placed against the one above, so a wrong gap shows
  // up at the row where it arises.
  QCOMPARE(title.topLeft(), QPoint(22, 16));
  QCOMPARE(strip.bottom(), title.bottom() + 6);
  QCOMPARE(in_root(w.app.head_right).right(), root.right() - 22);
  QCOMPARE(tagline.left(), 22);
  // The + 1 steps from the last pixel of the strip to the first one below it, so the two touch
  // with no gap.
  QCOMPARE(tagline.top(), strip.bottom() + 1);
  // 44 is the 22 px margin on both sides: 1040 - 44 = 996.
  QCOMPARE(tagline.width(), root.width() - 44);
  // One step past the tagline's last pixel, then a gap of 10 px.
  QCOMPARE(body.top(), tagline.bottom() + 1 + 10);
  QCOMPARE(body.left(), 22);
  QCOMPARE(body.width(), root.width() - 44);
  QCOMPARE(status.left(), 22);
  QCOMPARE(status.top(), body.bottom() + 1 + 6);
  // The bottom margin is 12 px: at a height of 740 the last pixel row is 739, so the status line
  // ends at 727.
  QCOMPARE(status.bottom(), root.bottom() - 12);
  QCOMPARE(link.right(), root.right() - 22);

  // Only the body follows the window's height.
  const int tagline_height = tagline.height();
  const int status_height = status.height();
  const int body_height = body.height();
  w.app.root->resize(1300, 900);
  // A window manager may apply the new size later, so the checks that follow wait for it first.
  QTRY_COMPARE(w.app.root->height(), 900);
  // The window grew from 740 to 900, and all 160 px must go to the body.
  QTRY_COMPARE(w.app.body->height(), body_height + 160);
  QCOMPARE(w.part<QWidget>("tagline")->height(), tagline_height);
  QCOMPARE(w.app.status->height(), status_height);
  QCOMPARE(in_root(w.app.status).bottom(), 900 - 1 - 12);
  QCOMPARE(w.app.body->width(), 1300 - 44);
}

void ShellTest::minimum_size_data() {
  QTest::addColumn<QSize>("asked");
  QTest::addColumn<QSize>("expected");
  QTest::newRow("default") << QSize(1040, 740) << QSize(1040, 740);
  QTest::newRow("too small") << QSize(500, 400) << QSize(880, 600);
  // Width and height are raised separately: 300 becomes 880 while 900 stays as asked.
  QTest::newRow("too narrow") << QSize(300, 900) << QSize(880, 900);
  QTest::newRow("exactly the minimum") << QSize(880, 600) << QSize(880, 600);
}

void ShellTest::minimum_size() {
  QFETCH(QSize, asked);
  QFETCH(QSize, expected);
  Shown w(QStringLiteral("icon.ico"), asked.width(), asked.height());
  QCOMPARE(w.app.root->size(), expected);
  QCOMPARE(w.app.root->minimumSize(), QSize(880, 600));
  // QWidget::resize itself holds the size to the minimum, so the result can be compared without
  // waiting.
  w.app.root->resize(200, 100);
  QCOMPARE(w.app.root->size(), QSize(880, 600));
}

void ShellTest::icon_data() {
  QTest::addColumn<QString>("content");  // written to a file of that name; empty: no file
  QTest::addColumn<bool>("usable");
  QTest::newRow("shipped icon") << QString() << true;
  // Has the same empty content as the row above; only `usable` tells the test to point at a file
  // that is not there.
  QTest::newRow("missing file") << QString() << false;
  QTest::newRow("not an image") << QStringLiteral("this is not an icon") << false;
  // The newline keeps the content from being empty, which would mean no file; trimming then leaves
  // zero bytes to write.
  QTest::newRow("empty file") << QStringLiteral("\n") << false;
}

void ShellTest::icon() {
  QFETCH(QString, content);
  QFETCH(bool, usable);
  QTemporaryDir dir;
  QString name = QStringLiteral("icon.ico");
  if (!usable) {
    // Named relative to the data directory, as every icon name is.
    const QString path = dir.filePath(QStringLiteral("broken.ico"));
    if (!content.isEmpty()) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(content.toUtf8().trimmed());
    }
    // resource() with an empty name gives the data directory, and the relative path climbs out of
    // it to the temporary file. From /a/data to /tmp/x/broken.ico, for example, it is
    // ../../tmp/x/broken.ico.
    name = QDir(ui::resource(QString())).relativeFilePath(path);
  }
  // Set before the window is built, so that a warning from construction, showing or loading fails
  // the test.
  QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));  // ignored silently
  Shown w(name);
  QVERIFY(w.app.root->isVisible());
  // The icon follows the first frame.
  // The loader removes itself once it has tried, whatever came of it.
  QTRY_VERIFY(w.app.root->findChild<QObject*>(QStringLiteral("icon_loader")) == nullptr);
  const QList<QSize> sizes = w.app.root->windowIcon().availableSizes();
  if (usable) {
    for (const int side : {16, 32, 48, 256})
      QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
  } else {
    // A window without an icon of its own reports the application's, so equal cache keys mean that
    // none was set.
    QCOMPARE(w.app.root->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
  }
}

void ShellTest::no_icon_for_a_window_closed_before_its_turn() {
  // Made without Shown, because the filter below has to be installed before the window is shown.
  ui::App app(QStringLiteral("Calmstead"), QStringLiteral("Writes a short incident response plan."));
  // Closes the window just after its first frame, ahead of the icon (filters run newest first).
  struct CloseAfterPaint : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override {
      // The zero timer lets the current paint finish and closes the window on a later turn of the
      // event loop.
      if (event->type() == QEvent::Paint) QTimer::singleShot(0, static_cast<QWidget*>(watched), &QWidget::close);
      // False passes the event on, so the window still paints as usual.
      return false;
    }
  } closer;
  app.root->installEventFilter(&closer);
  app.show();
  QTRY_VERIFY(app.root->findChild<QObject*>(QStringLiteral("icon_loader")) == nullptr);
  QVERIFY(!app.root->isVisible());
  QCOMPARE(app.root->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

void ShellTest::say_data() {
  QTest::addColumn<QString>("colour");
  QTest::addColumn<QString>("expected");
  // The expected value is written out, so this row also pins the default colour, INK_3, to its
  // digits.
  QTest::newRow("no colour") << QString() << "#7093BC";
  QTest::newRow("GOOD") << "#34D399"
                        << "#34D399";
  QTest::newRow("BAD") << "#FF6B6B"
                       << "#FF6B6B";
}

void ShellTest::say() {
  QFETCH(QString, colour);
  QFETCH(QString, expected);
  Shown w;
  const std::string c = colour.toStdString();
  // Leaves the argument out to cover the default; an explicit empty colour is covered by the next
  // test.
  if (colour.isEmpty())
    w.app.say(QStringLiteral("Ready"));
  else
    w.app.say(QStringLiteral("Ready"), c);
  QCOMPARE(w.app.status->text(), QStringLiteral("Ready"));
  QCOMPARE(colour_of(w.app.status), QColor(expected));
  QCOMPARE(background_of(w.app.status), ui::qcolor(theme::GROUND));
}

void ShellTest::say_replaces_and_rejects_bad_colours() {
  Shown w;
  w.app.say(QStringLiteral("Could not save: disk full"), theme::BAD);
  // An empty colour must bring back INK_3 and not keep the BAD of the message before.
  w.app.say(QStringLiteral("Saved"), "");
  QCOMPARE(w.app.status->text(), QStringLiteral("Saved"));
  QCOMPARE(colour_of(w.app.status), ui::qcolor(theme::INK_3));
  // A status message is shown as typed, never as markup.
  w.app.say(QStringLiteral("<b>x</b>"), theme::GOOD);
  QCOMPARE(w.app.status->textFormat(), Qt::PlainText);
  // Read as markup, the text would shrink to a single x, so a hint at least as wide as all its
  // characters shows that the tags are kept as text.
  QVERIFY(w.app.status->sizeHint().width() >=
          QFontMetrics(w.app.status->font()).horizontalAdvance(QStringLiteral("<b>x</b>")));
  // The colour must be checked before the label is touched: after the throw, both the text and the
  // colour of the last good message are still there.
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w.app.say(QStringLiteral("lost"), "green"));
  QCOMPARE(w.app.status->text(), QStringLiteral("<b>x</b>"));
  QCOMPARE(colour_of(w.app.status), ui::qcolor(theme::GOOD));
}

void ShellTest::long_status_pushes_the_link_out() {
  Shown w;
  auto* link = w.part<QLabel>("link");
  w.app.say(QStringLiteral("Saved"));
  QCOMPARE(link->width(), link->sizeHint().width());
  // No event loop between say and the checks: say itself has laid the foot out.
  w.app.say(QStringLiteral("Saved ") + QString(300, QLatin1Char('x')));
  // The long message takes the whole foot, so the status line reaches the right margin where the
  // link stood.
  QCOMPARE(link->width(), 0);
  QCOMPARE(in_root(w.app.status).left(), 22);
  QCOMPARE(in_root(w.app.status).right(), w.app.root->width() - 1 - 22);
  // Drawn from its first character on: the left end of the label holds text pixels.
  const QImage shot = w.app.status->grab().toImage();
  bool ink_near_start = false;
  // Looks through the first 12 pixel columns and stops at the first pixel that is not GROUND. Text
  // cut off at its start or pushed to the right could leave them empty.
  for (int x = 0; x < 12 && !ink_near_start; ++x)
    for (int y = 0; y < shot.height() && !ink_near_start; ++y)
      ink_near_start = shot.pixelColor(x, y) != ui::qcolor(theme::GROUND);
  QVERIFY(ink_near_start);
  // A message that fits again lets the link back in.
  w.app.say(QStringLiteral("Ready"));
  QCOMPARE(link->width(), link->sizeHint().width());
}

void ShellTest::say_runs_no_queued_work() {
  Shown w;
  bool called = false;
  // Posts the call to the event loop. If say processed events to get its text on screen, the flag
  // would already be set at the check right after it.
  QMetaObject::invokeMethod(
      w.app.root, [&] { called = true; }, Qt::QueuedConnection);
  w.app.say(QStringLiteral("Busy"));
  QVERIFY(!called);
  // Now the event loop runs and the call arrives, which proves that it really was waiting during
  // say.
  QTRY_VERIFY(called);
}

void ShellTest::badges_stand_in_order_at_the_right_end() {
  Shown w;
  w.app.badge(QStringLiteral("Offline"), theme::GOOD);
  w.app.badge(QStringLiteral("Beta"), theme::WARN);
  // Lets the layout work queued by the new badges run before their positions are read.
  QTest::qWait(0);
  QApplication::processEvents();
  const QList<QLabel*> badges = w.app.head_right->findChildren<QLabel*>(QStringLiteral("badge"));
  QCOMPARE(badges.size(), 2);
  // Told apart by their text, so the test does not depend on the order in which findChildren lists
  // them.
  QLabel* first = badges[0]->text() == QStringLiteral("Offline") ? badges[0] : badges[1];
  QLabel* second = first == badges[0] ? badges[1] : badges[0];
  QTRY_COMPARE(in_root(second).left(), in_root(first).right() + 1 + 14);
  // The last badge ends at the right margin: 1040 - 1 - 22 = 1017.
  QCOMPARE(in_root(second).right(), w.app.root->width() - 1 - 22);
  QCOMPARE(colour_of(first), ui::qcolor(theme::GOOD));
  QCOMPARE(colour_of(second), ui::qcolor(theme::WARN));
  QCOMPARE(background_of(second), ui::qcolor(theme::GROUND));
  QCOMPARE(first->font(), ui::own_words_font(theme::MONO));
  // Unlike say, badge has no default colour, so an empty one is an error.
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w.app.badge(QStringLiteral("x"), ""));
}

// Stands in for the browser. QDesktopServices calls the handler's slot by name through the
// meta-object, hence Q_OBJECT and the public slot.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened.append(url); }
};

void ShellTest::link_opens_the_site_on_a_left_press() {
  Shown w;
  UrlRecorder recorder;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
  auto* link = w.part<QLabel>("link");
  QTest::mouseClick(link, Qt::RightButton);
  QCOMPARE(recorder.opened.size(), 0);
  QTest::mouseClick(link, Qt::LeftButton);
  // Taken out before the comparisons below, because a failing QCOMPARE leaves the function at once
  // and would skip it.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  QCOMPARE(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("https://olvane.example"))});
  QCOMPARE(w.app.status->text(), QString());  // nothing is reported
}

void ShellTest::run_returns_when_the_window_closes() {
  Shown w;
  // The timer can fire only once an event loop turns, so the window closes while run is already
  // waiting.
  QTimer::singleShot(0, w.app.root, [&] { w.app.root->close(); });
  w.app.run();
  QVERIFY(!w.app.root->isVisible());
  w.app.run();  // already closed: returns at once
}

void ShellTest::resource_finds_build_tree_and_installed_data() {
  // From the build tree: the source tree's data directory, which ships the icon.
  const QString icon = ui::resource(QStringLiteral("icon.ico"));
  QVERIFY2(QFile::exists(icon), qPrintable(icon));
  QCOMPARE(QFileInfo(icon).fileName(), QStringLiteral("icon.ico"));
  // A name that does not exist still gives a path, as resource joins it to the base without
  // looking for the file.
  QCOMPARE(ui::resource(QStringLiteral("nothing.here")),
           ui::detail::resource_base(QString()) + QStringLiteral("/nothing.here"));

  // Installed: <prefix>/bin/calmstead reads <prefix>/share/calmstead.
  QTemporaryDir prefix;
  QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
  const QString bin = prefix.filePath(QStringLiteral("bin"));
  // With bin there but no share/calmstead beside it, the lookup falls back to the build tree's
  // data. This must be checked before the directory is made below.
  QCOMPARE(ui::detail::resource_base(bin), ui::detail::resource_base(QString()));
  QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/calmstead")));
  // The same call now gives another answer, so the base has to be looked up afresh and not
  // remembered from the first call.
  QCOMPARE(ui::detail::resource_base(bin), prefix.filePath(QStringLiteral("share/calmstead")));
}

// Creates the QApplication that App needs before any test runs. The include below it brings in the
// meta-object code for the Q_OBJECT classes declared in this source file.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"
