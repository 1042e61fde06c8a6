// Window start-up: constructing the builder window until its first frame is exposed and painted
// (offscreen), against a bare Qt window with the same kinds and number of widgets.
#include "bare_window.h"
#include "builder.h"

#include <QApplication>
#include <QEvent>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Counts paint events of one window, so a run ends when the first frame has really been drawn.
class PaintSeen : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(o, e);
  }
};

void wait_for_first_frame(QWidget* window, PaintSeen& seen) {
  if (!QTest::qWaitForWindowExposed(window)) std::abort();
  while (!seen.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void builder_window(benchmark::State& state) {
  int widgets = 0;
  for (auto _ : state) {
    Builder b;
    PaintSeen seen;
    b.app.root->installEventFilter(&seen);
    wait_for_first_frame(b.app.root, seen);
    widgets = static_cast<int>(b.app.root->findChildren<QWidget*>().size()) + 1;
  }
  state.counters["widgets"] = widgets;
}
BENCHMARK(builder_window)->Unit(benchmark::kMillisecond);

void bare_window(benchmark::State& state) {
  int widgets = 0;
  for (auto _ : state) {
    std::unique_ptr<QWidget> w = make_bare_window();
    PaintSeen seen;
    w->installEventFilter(&seen);
    wait_for_first_frame(w.get(), seen);
    widgets = static_cast<int>(w->findChildren<QWidget*>().size()) + 1;
  }
  state.counters["widgets"] = widgets;
}
BENCHMARK(bare_window)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
