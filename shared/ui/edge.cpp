// Theme values to Qt values, the data-file lookup and the per-user directory.
#include "ui/internal.h"

#include "store/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <mutex>
#include <stdexcept>

namespace ui {

namespace {

bool _is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// "Segoe UI" and "Consolas" are Windows faces; elsewhere Qt takes the first installed substitute,
// which must keep the intent (a sans-serif, and a true monospace for the plan's columns).
void _install_substitutes() {
  static std::once_flag once;
  std::call_once(once, [] {
    QFont::insertSubstitutions(_qstring(theme::UI_FAMILY),
                               {"DejaVu Sans", "Noto Sans", "Liberation Sans", "Nimbus Sans", "Arial"});
    QFont::insertSubstitutions(_qstring(theme::MONO_FAMILY),
                               {"DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono", "Noto Mono",
                                "Nimbus Mono PS", "Courier New"});
  });
}

}  // namespace

QString _qstring(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QColor qcolor(theme::ThemeColour colour) {
  bool ok = colour.size() == 7 && colour[0] == '#';
  for (std::size_t i = 1; ok && i < colour.size(); ++i) ok = _is_hex(colour[i]);
  if (!ok) throw std::invalid_argument("Not a colour of the form #RRGGBB: \"" + std::string(colour) + "\"");
  return QColor(_qstring(colour));
}

QFont qfont(const theme::FontSpec& spec) {
  _install_substitutes();
  QFont font(_qstring(spec.family), spec.size, spec.bold ? QFont::Bold : QFont::Normal);
  if (spec.family == theme::MONO_FAMILY) {
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
  } else {
    font.setStyleHint(QFont::SansSerif);
  }
  return font;
}

QString _resource_base(const QString& exe_dir) {
  const QString installed = QDir(exe_dir).filePath(QStringLiteral(CALMSTEAD_INSTALLED_DATA));
  if (!exe_dir.isEmpty() && QFileInfo(installed).isDir()) return QDir::cleanPath(installed);
  return QStringLiteral(CALMSTEAD_SOURCE_DATA);
}

QString resource(const QString& name) {
  const QString exe_dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  return _resource_base(exe_dir) + QDir::separator() + name;
}

std::string appdata(std::string_view product) { return store::store(product); }

}  // namespace ui
