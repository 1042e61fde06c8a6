// Theme values to Qt values and the data-file lookup.
#include "ui/detail/kit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <stdexcept>

namespace ui {

namespace {

bool _is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "Segoe UI" and "Consolas" are Windows faces; elsewhere the first installed substitute is used,
// which keeps the intent (a sans-serif, and a true monospace for the plan's columns). Resolving the
// family once, instead of letting every font request fail over to it, keeps start-up quick.
QString _family(std::string_view wanted) {
  // Looked up among the installed families: QFontDatabase::hasFamily would first ask fontconfig
  // to resolve each name as an alias, a good part of a millisecond per name at start-up.
  static const QStringList installed = QFontDatabase::families();
  static const auto pick = [](const QString& family, std::initializer_list<const char*> substitutes) {
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
    for (const char* s : substitutes)
      if (installed.contains(QLatin1String(s), Qt::CaseInsensitive)) return QString::fromLatin1(s);
    return family;  // nothing better installed: Qt's own fallback by style hint applies
  };
  static const QString ui =
      pick(detail::qstring(theme::UI_FAMILY), {"DejaVu Sans", "Noto Sans", "Liberation Sans", "Nimbus Sans", "Arial"});
  static const QString mono =
      pick(detail::qstring(theme::MONO_FAMILY),
           {"DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono", "Noto Mono", "Nimbus Mono PS", "Courier New"});
  if (wanted == theme::UI_FAMILY) return ui;
  if (wanted == theme::MONO_FAMILY) return mono;
  return detail::qstring(wanted);
}

// The hinting the font configuration asks for, for any face (the rules that name a face are left
// out: reading them would cost as much as a font).
bool _configured_hinting_is_slight() {
  FcPattern* pattern = FcPatternCreate();
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcBool antialias = FcTrue;
  FcBool hinting = FcTrue;
  int style = FC_HINT_SLIGHT;
  FcPatternGetBool(pattern, FC_ANTIALIAS, 0, &antialias);
  FcPatternGetBool(pattern, FC_HINTING, 0, &hinting);
  FcPatternGetInteger(pattern, FC_HINT_STYLE, 0, &style);
  FcPatternDestroy(pattern);
  return detail::draws_unhinted(antialias != FcFalse, hinting != FcFalse, style);
}

// What read_font_configuration found: UNREAD until it has run.
enum class Hinting : int { UNREAD, KEPT, LEFT_OUT };
std::atomic<Hinting> _hinting{Hinting::UNREAD};

}  // namespace

void read_font_configuration() {
  FcInit();
  _hinting.store(_configured_hinting_is_slight() ? Hinting::LEFT_OUT : Hinting::KEPT);
}

bool detail::unhinted() {
  if (_hinting.load() == Hinting::UNREAD) read_font_configuration();
  return _hinting.load() == Hinting::LEFT_OUT;
}

bool detail::draws_unhinted(bool antialias, bool hinting, int style) {
  return antialias && (!hinting || style <= FC_HINT_SLIGHT);
}

QString detail::qstring(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QColor qcolor(theme::ThemeColour colour) {
  bool ok = colour.size() == 7 && colour[0] == '#';
  for (std::size_t i = 1; ok && i < colour.size(); ++i) ok = _is_hex(colour[i]);
  if (!ok) throw std::invalid_argument("Not a colour of the form #RRGGBB: \"" + std::string(colour) + "\"");
  return QColor(detail::qstring(colour));
}

QFont qfont(const theme::FontSpec& wanted) {
  QFont font(_family(wanted.family), wanted.size, wanted.bold ? QFont::Bold : QFont::Normal);
  if (wanted.family == theme::MONO_FAMILY) {
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
  } else {
    font.setStyleHint(QFont::SansSerif);
  }
  // Slight hinting, the distributions' default, only moves each outline up or down by a fraction of
  // a pixel, yet FreeType works it out for every glyph at every size and sub-pixel position before
  // the first frame: a fifth of the window's start beyond Qt's own. The text is then a shade softer
  // on a screen of ordinary density and laid out the same, as slight hinting keeps the designed
  // advances. A configuration that asks for more hinting, or for none of the smoothing, is kept.
  if (detail::unhinted()) font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QFont own_words_font(const theme::FontSpec& wanted) {
  QFont font = qfont(wanted);
  // After the style hint, which would set the strategy back to the default.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

QString detail::resource_base(const QString& exe_dir) {
  const QString installed = QDir(exe_dir).filePath(QStringLiteral(CALMSTEAD_INSTALLED_DATA));
  if (!exe_dir.isEmpty() && QFileInfo(installed).isDir()) return QDir::cleanPath(installed);
  return QStringLiteral(CALMSTEAD_SOURCE_DATA);
}

QString resource(const QString& name) {
  const QString exe_dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  return detail::resource_base(exe_dir) + QDir::separator() + name;
}

}  // namespace ui
