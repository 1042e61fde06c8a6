// Comparing two pictures of widgets in Qt Tests, keeping both for a person to look at when they
// differ.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>

namespace testsupport {

// Returns empty text when `drawn` and `expected` are the same picture; otherwise saves them as
// "<name>-<pid>-drawn.png" and "-expected.png" in the temporary folder and returns a message
// naming them.
inline QString picture_difference(const QImage& drawn, const QImage& expected, const QString& name) {
  if (drawn == expected) return {};
  const QString where =
      QDir::temp().filePath(QStringLiteral("%1-%2").arg(name).arg(QCoreApplication::applicationPid()));
  drawn.save(where + QStringLiteral("-drawn.png"));
  expected.save(where + QStringLiteral("-expected.png"));
  return QStringLiteral("The pictures differ; see %1-*.png").arg(where);
}

}  // namespace testsupport
