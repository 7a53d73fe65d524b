#include "ui/Launcher.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "linux/QuitSignals.h"
#include "ui/AppDelegate.h"
#include "ui/ApplicationSetup.h"

namespace orvik {
namespace {

bool hasEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

int runLauncher(int argc, char** argv) {
  if (!hasEnvironment("DISPLAY") && !hasEnvironment("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "orvik: no graphical session (DISPLAY and WAYLAND_DISPLAY are unset); try: "
                 "orvik query TEXT\n");
    return 2;
  }
  QApplication application(argc, argv);
  setUpApplication();
  // Orvik lives behind its shortcut: hiding the palette must not end it.
  QApplication::setQuitOnLastWindowClosed(false);

  QuitSignals quitSignals;

  LinuxRuntime::Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--verbose") options.verboseLog = true;
  }
  AppDelegate delegate(options);
  QTimer::singleShot(0, [&delegate] { delegate.start(); });
  application.exec();
  return 0;
}

}  // namespace orvik
