// The window program: one Builder, then the event loop until the window is closed.
#include "builder.h"
#include "first_paint.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Calmstead"));
  QApplication::setOrganizationName(QStringLiteral("Olvane"));
  QApplication::setDesktopFileName(QStringLiteral("calmstead"));

  Builder builder;
  CloseAfterFirstPaint::install_if_asked(builder.app.root);
  builder.app.run();
  return 0;
}
