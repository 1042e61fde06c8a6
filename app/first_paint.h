// Closes a window once its first frame has been painted, so that start-up can be timed from
// outside the process (CALMSTEAD_QUIT_AFTER_FIRST_PAINT). With CALMSTEAD_FIRST_FRAME_FD naming an
// open descriptor, the time the first frame was done (CLOCK_MONOTONIC, in milliseconds) is written
// there first, so that the start can be timed apart from the closing.
#pragma once

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <time.h>
#include <unistd.h>

#include <cstdio>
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
      // Once the painting and its flush to the screen are done.
      QTimer::singleShot(0, _window, [this] {
        _report_first_frame();
        _window->close();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  explicit CloseAfterFirstPaint(QWidget* window) : QObject(window), _window(window) {}
  static void _report_first_frame() {
    const char* fd = std::getenv("CALMSTEAD_FIRST_FRAME_FD");
    if (fd == nullptr) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%.3f\n",
                                static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6);
    if (n > 0 && write(std::atoi(fd), line, static_cast<std::size_t>(n)) < 0) return;
  }
  QWidget* _window;
  bool _done = false;
};
