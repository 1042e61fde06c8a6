// Closes a window once its first frame has been painted, so that start-up can be timed from
// outside the process (CALMSTEAD_QUIT_AFTER_FIRST_PAINT).
#pragma once

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

class CloseAfterFirstPaint : public QObject {
 public:
  // Watches `window` when the environment asks for it; does nothing otherwise.
  static void install_if_asked(QWidget* window) {
    if (std::getenv("CALMSTEAD_QUIT_AFTER_FIRST_PAINT") != nullptr)
      window->installEventFilter(new CloseAfterFirstPaint(window));
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !_done) {
      _done = true;
      QTimer::singleShot(0, _window, &QWidget::close);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  explicit CloseAfterFirstPaint(QWidget* window) : QObject(window), _window(window) {}
  QWidget* _window;
  bool _done = false;
};
