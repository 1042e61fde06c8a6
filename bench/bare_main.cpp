// The bare window as a program of its own, for timing process start to first frame.
#include "bare_window.h"
#include "first_paint.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::unique_ptr<QWidget> w = make_bare_window();
  CloseAfterFirstPaint::install_if_asked(w.get());
  return QApplication::exec();
}
