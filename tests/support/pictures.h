// What the Qt Tests that hold a widget to Qt's own drawing share: the widget's picture at a
// screen's scale, and a failure message that says where both pictures were saved.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace testsupport {

// Returns `w` and its children rendered on black at `scale` device pixels per pixel.
inline QImage picture_at(QWidget* w, qreal scale) {
  QImage shot(w->size() * scale, QImage::Format_RGB32);
  shot.setDevicePixelRatio(scale);
  shot.fill(Qt::black);
  w->render(&shot);
  return shot;
}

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
