// The window program: one Builder, then the event loop until the window is closed.
// Usage: calmstead [FILE], FILE a details file to start with (see command_line.h).
#include "builder.h"
#include "command_line.h"
#include "early_read.h"
#include "first_paint.h"
#include "ui/ui.h"

#include <QApplication>
#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// True when Qt would find no display to open: on Linux and the BSDs, no X server or Wayland
// compositor is named and no platform plugin was chosen. Qt would abort with its own message.
bool no_display(int argc, char** argv) {
#if defined(__unix__) && !defined(__APPLE__)
  if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM")) return false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return false;
  return true;
#else
  (void)argc;
  (void)argv;
  return false;
#endif
}

// How long the window waits for the font configuration read on the side before reading it itself.
constexpr std::chrono::milliseconds FONT_READ_PATIENCE{100};

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit (ulimit -f) a write fails with EFBIG, which the save reports and cleans
  // up after, instead of the signal killing the program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  // Answered before anything looks for a display, so that they work on any terminal.
  const CommandLine line = read_command_line(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  switch (line.ask) {
    case CommandLine::Ask::HELP:
      std::fputs(usage_text().c_str(), stdout);
      return 0;
    case CommandLine::Ask::VERSION:
      std::fputs(version_line().c_str(), stdout);
      return 0;
    case CommandLine::Ask::WRONG:
      std::fprintf(stderr, "calmstead: %s\nRun with --help for more information.\n", line.error.c_str());
      return USAGE_STATUS;
    case CommandLine::Ask::WINDOW:
      break;
  }
  if (no_display(argc, argv)) {
    std::fputs(
        "calmstead: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
        "without a desktop, use calmstead-cli instead.\n",
        stderr);
    return 1;
  }
  // Reading the system's font configuration is the slowest single step before the first frame,
  // and Qt does it at the first text it measures. It needs nothing from Qt, so it is done while Qt
  // loads its platform plugin and connects to the display, and before any widget exists.
  EarlyRead fonts(ui::read_font_configuration);
  auto qt = std::make_unique<QApplication>(argc, argv);
  fonts.wait(FONT_READ_PATIENCE);
  QApplication::setApplicationName(QStringLiteral("Calmstead"));
  QApplication::setOrganizationName(QStringLiteral("Olvane"));
  QApplication::setDesktopFileName(QStringLiteral("calmstead"));

  // Never destroyed: see the end.
  auto* builder = new Builder;
  // `calmstead FILE` starts with that details file, as the desktop does for a file it opens.
  if (!line.file.empty()) builder->open_details(QString::fromLocal8Bit(line.file.c_str()));
  CloseAfterFirstPaint::install_if_asked(builder->app.root);
  builder->app.run();
  // The window is gone and the form is remembered. Destroying its widgets one by one would only
  // keep the process alive a few milliseconds longer: the system frees them all at once. Qt itself
  // is still shut down, so the clipboard's content is handed over and the display is let go.
  builder->finish();
  qt.reset();
  std::fflush(nullptr);
  std::_Exit(0);
}
