// The window shell and widget kit on Qt 6 Widgets: the one main window (title strip with badges,
// tagline, body, status line, website link), factories for the kit's styled widgets, the save
// dialog, event filters (filters.h), and the edge where theme colours and fonts become Qt values.
//
// Everything here needs a QApplication, created beforehand by the program's main, and runs on the
// UI thread only.
#pragma once

#include "theme/theme.h"
#include "ui/filters.h"  // the event filters: part of the kit

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QWidget>

#include <functional>
#include <string_view>

class QEventLoop;
class QFrame;
class QLabel;
class QLineEdit;
class QObject;
class QPainter;
class QPlainTextEdit;
class QRectF;
class QTextEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;

namespace ui {

// ---- Theme to Qt ----------------------------------------------------------------------------

// Returns the QColor of a "#RRGGBB" colour; throws std::invalid_argument for any other text.
QColor qcolor(theme::ThemeColour colour);

// Returns the QFont of a theme font. A missing "Segoe UI" falls back to an installed sans-serif and
// a missing "Consolas" to an installed fixed-pitch face, so monospaced columns still line up.
QFont qfont(const theme::FontSpec& wanted);

// Reads the system's font configuration and what the kit's fonts take from it (the hinting), which
// Qt and qfont would otherwise do at the first text. Safe on any thread, also twice at once; a
// program may call it on a thread of its own while Qt connects to the display.
void read_font_configuration();

// Returns qfont(wanted) for the program's own words (headings, captions, hints, buttons), never for
// what a person typed or chose (text_font is for that): Qt then lays the text out without a shaping engine, several
// times faster, as Latin text needs none; only kerning is left out. Arabic or Indic text would show its letters
// unjoined in it.
QFont own_words_font(const theme::FontSpec& wanted);

// Returns whether `text` needs a shaping engine to be drawn right: it holds a letter of a script
// other than Latin, Greek or Cyrillic, a combining mark, a joiner or a character beyond the Basic
// Multilingual Plane (an emoji sequence, say). Digits, punctuation and common signs need none.
bool needs_shaping(QStringView text);

// Returns the font for what a person typed or a file holds: own_words_font(wanted) while `text`
// needs no shaping, so that it shares the program's quicker layout and glyphs; else qfont(wanted).
QFont text_font(const theme::FontSpec& wanted, QStringView text);

// Gives `widget` text_font(wanted, text) unless it has it already; throws std::invalid_argument for a
// null widget. For a label whose text is set again after it was made.
void fit_font(QWidget* widget, const theme::FontSpec& wanted, QStringView text);

// Gives `widget` text_font(wanted, its text) now and whenever its text changes: an entry or a text
// box from its text, a list or a choice from its items. `wanted` is kept, so its family must last as
// long as the widget (the theme's fonts do). Throws std::invalid_argument for any other widget.
void keep_text_font(QWidget* widget, const theme::FontSpec& wanted);

// ---- Data files ------------------------------------------------------------------------

// Returns the full path of the data file `name` shipped with the program; whether it exists is not
// checked. Installed runs read <prefix>/share/calmstead, runs from the build tree the source data/.
QString resource(const QString& name);

// ---- Window shell ---------------------------------------------------------------------------

// The main window of a tool. Needs an existing QApplication; use it on the UI thread only.
class App {
 public:
  // Builds the window "Olvane <title>", not yet shown: the tool fills `body`, then calls show().
  // The application's font becomes the theme's FONT with the first frame (until then, FONT_SUB's).
  // The icon is set just after the first frame, and one that cannot be loaded is ignored.
  // Throws std::logic_error when no QApplication exists.
  App(const QString& title, const QString& tagline, int width = 1040, int height = 740,
      const QString& icon = QStringLiteral("icon.ico"));
  // Destroys the window and all it holds.
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  QWidget* root;        // the top-level window; owned by App
  QWidget* head_right;  // badge area at the right end of the title strip
  QWidget* body;        // empty area the tool fills; it has no layout until the tool gives it one
  QLabel* status;       // the status line at the left of the foot

  // Shows `text` on the status line in `colour` (INK_3 when empty) and puts it on screen at once,
  // without handling input or other queued work. Throws std::invalid_argument for a bad colour.
  void say(const QString& text, theme::ThemeColour colour = {});

  // Adds a label in `colour` to the right of the badges before it, 14 px apart.
  // Throws std::invalid_argument for a bad colour.
  void badge(const QString& text, theme::ThemeColour colour);

  // Shows the window with everything in it laid out, so that its first frame is the finished one.
  void show();

  // Runs the event loop until the window is closed or destroyed; returns at once if it already was,
  // or was never shown.
  void run();

 private:
  void _closed_now();

  QPointer<QWidget> _guard;  // root, unless something else destroyed it
  QEventLoop* _loop = nullptr;
};

// ---- Widget kit -----------------------------------------------------------------------------
// Factories take the parent first and return the widget parented but not placed, except `field`
// and Scroller::pack, which add to the bottom of the parent's vertical box layout
// (made when the parent has none). All throw std::invalid_argument for a null parent, and the
// placing ones also when the parent's layout is not a vertical box.

// How a mono_box wraps long lines: not at all, at any character, between words, or between words
// with each continuation under the start of its line's text (after a list number or bullet, or
// the value after a label and its gap of two spaces or more), as a plain-text table reads, and
// never at a space between digits (a telephone number stays whole).
enum class Wrap { NONE, CHAR, WORD, HANGING };

// Returns a label in INK, "Segoe UI" bold at `size` points (own_words_font), on the parent's
// current background.
QLabel* heading(QWidget* parent, const QString& text, int size = 11);

// Returns a label in `colour` (INK_2 when empty) and `font` (FONT when its family is empty), on the
// parent's current background, its lines aligned to the left.
QLabel* label(QWidget* parent, const QString& text, theme::ThemeColour colour = theme::INK_2,
              const theme::FontSpec& font = theme::FONT);

// Returns a label as `label` does, in own_words_font: for the program's own words only.
QLabel* own_label(QWidget* parent, const QString& text, theme::ThemeColour colour = theme::INK_2,
                  const theme::FontSpec& font = theme::FONT);

// Returns a flat single-line entry in MONO, INK on CARD_2 with an EDGE border, `width` average
// characters wide; a non-empty `show` masks every character with the first character of `show`.
// When the keyboard leaves it, it shows the start of its text (its cursor goes to 0), except
// while a menu or another window has the keyboard.
QLineEdit* entry(QWidget* parent, int width = 32, const QString& show = {});

// Places a caption (in own_words_font) and, under it, an entry holding `value` with 4 px more room
// above and below its text; returns the entry.
QLineEdit* field(QWidget* parent, const QString& caption, const QString& value = {}, int width = 32,
                 const QString& show = {});

// Keeps `e` to `max_chars` characters, counted in code points as the details checks count them (a
// character outside the Basic Multilingual Plane is one, and is never split): whatever a paste, a
// drop, a typed key or setText puts in beyond that is cut where it went in, and then `cut` is
// called. Throws std::invalid_argument for a null entry or a limit below 1.
void limit_chars(QLineEdit* e, int max_chars, std::function<void()> cut);
// The same for a box of several lines, each line break counted as one character.
void limit_chars(QPlainTextEdit* e, int max_chars, std::function<void()> cut);

// Returns a flat push button with its caption in own_words_font that calls `command` when clicked,
// coloured by variant: `danger` picks the dark red background, `primary` the blue one and the CYAN
// pressed background.
QPushButton* button(QWidget* parent, const QString& text, std::function<void()> command, bool primary = false,
                    bool danger = false);

// Paints a solid `width`-pixel border in `colour` just inside `box` on `painter`, as Qt's
// style-sheet engine paints one: four full-length strips, smoothed, so that it falls on the same
// device pixels at any scale.
void paint_border(QPainter& painter, const QRectF& box, qreal width, const QColor& colour);

// A monospaced text box: the bordered frame to place and the text area inside it to fill.
struct MonoBox {
  QFrame* frame;
  QTextEdit* text;
};

// Returns a frame in CARD_2 with a LINE border holding a MONO text area `height` lines tall and a
// vertical scroll bar; long lines wrap as `wrap` says.
MonoBox mono_box(QWidget* parent, int height = 14, Wrap wrap = Wrap::NONE);

// A vertically scrolling area whose content always spans its visible width. A handle: the widgets
// belong to `parent` and outlive the handle, so it may be a temporary.
class Scroller {
 public:
  // Builds the area in `parent`, not yet placed.
  explicit Scroller(QWidget* parent);

  QFrame* outer;        // holds the whole area; placed by pack
  QScrollArea* canvas;  // the visible window onto the content
  QScrollBar* bar;      // the vertical scroll bar at the right
  QWidget* inner;       // the content; callers put their widgets here
  QWidget* window;      // what canvas scrolls: inner at its top, exactly as wide as canvas shows

  // Adds `outer` to the bottom of the parent's box layout with `stretch` and `margins`; returns
  // this scroller. Throws std::invalid_argument when the parent's layout is not a box layout.
  Scroller& pack(int stretch = 0, const QMargins& margins = {});

  // Destroys everything inside `inner`; does nothing when it is empty.
  void clear();
};

// ---- Dialogs ------------------------------------------------------------------------------
// Modal; they hold the UI thread until closed and sit over the program's active window.

// The default extension and the file types a save dialog offers for `kind`.
struct SaveOptions {
  QString suffix;       // ".pdf" for exactly "PDF", ".txt" for any other kind
  QStringList filters;  // "<kind> file (*<suffix>)", then "All files (*)"
};

// Returns the options of a save dialog for `kind`.
SaveOptions save_dialog_options(const QString& kind);

// Asks for a path to save to, proposing `default_name`; a name typed without an extension gets the
// kind's. Returns the chosen path, or empty text when the user cancels.
QString save_dialog(const QString& default_name, const QString& kind = QStringLiteral("PDF"));

}  // namespace ui
