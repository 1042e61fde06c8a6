// A bare Qt Widgets window with the same kinds and number of widgets as the builder window, but
// none of its styling: the yardstick for start-up time.
#pragma once

#include <QWidget>

#include <memory>

// Returns the bare window, shown.
std::unique_ptr<QWidget> make_bare_window();
