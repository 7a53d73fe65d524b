/*
 * Starts the launcher's objects in order, then runs the event loop until the application is told
 * to quit.
 */
#include "ui/Launcher.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <string_view>

#include "linux/GraphicalSession.h"
#include "linux/QuitSignals.h"
#include "ui/AppDelegate.h"
#include "ui/ApplicationSetup.h"
#include "ui/FontConfigWarmUp.h"

namespace orvik {

int runLauncher(int argc, char** argv) {
  if (auto problem = unreachableGraphicalSession()) {
    std::fprintf(stderr, "orvik: %s; try: orvik query TEXT\n", problem->c_str());
    return 2;
  }
  FontConfigWarmUp fonts;
  QApplication application(argc, argv);
  fonts.wait();
  setUpApplication();
  // Orvik lives behind its shortcut: hiding the palette must not end it.
  QApplication::setQuitOnLastWindowClosed(false);

  QuitSignals quitSignals;

  LinuxRuntime::Options options;
  for (int i = 1; i < argc; ++i) {
    // Other arguments are passed over without an error.
    if (std::string_view(argv[i]) == "--verbose") options.verboseLog = true;
  }
  // Declared after the application, so it is destroyed first, while Qt is still there for its
  // windows. Its start() waits for the event loop's first turn.
  AppDelegate delegate(options);
  QTimer::singleShot(0, [&delegate] { delegate.start(); });
  application.exec();
  return 0;
}

}  // namespace orvik
