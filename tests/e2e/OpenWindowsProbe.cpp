// Lists or focuses windows through the adapter the session's environment chooses, for tests
// that drive a real compositor from a script.
//   open_windows_probe list          one JSON object per window, most recently used first
//   open_windows_probe focus HANDLE  "confirmed", or "refused: WHY" with exit status 1
// Exit status 2: bad usage, or no adapter for this session.
#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "linux/WaylandOpenWindows.h"

namespace {

class StderrLog : public orvik::Log {
 public:
  void write(orvik::LogCategory, orvik::LogLevel level, std::string message) override {
    std::cerr << orvik::levelName(level) << ": " << message << std::endl;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  const bool listing = arguments.size() == 2 && arguments[1] == "list";
  const bool focusing = arguments.size() == 3 && arguments[1] == "focus";
  if (!listing && !focusing) {
    std::cerr << "usage: open_windows_probe list | focus HANDLE" << std::endl;
    return 2;
  }
  StderrLog log;
  auto windows = orvik::connectWaylandOpenWindows(log, orvik::RuntimeEnvironment::fromProcess(),
                                                  QCoreApplication::applicationPid());
  if (!windows) {
    std::cerr << "no window list on this desktop" << std::endl;
    return 2;
  }
  if (listing) {
    windows->listWindows([](std::vector<orvik::OpenWindow> listed) {
      for (const auto& window : listed) {
        std::cout << nlohmann::json{{"handle", window.handle},
                                    {"title", window.title},
                                    {"appClass", window.appClass},
                                    {"appInstance", window.appInstance},
                                    {"pid", window.pid},
                                    {"workspace", window.workspace}}
                         .dump()
                  << std::endl;
      }
      QCoreApplication::exit(0);
    });
  } else {
    orvik::OpenWindow window;
    window.handle = arguments[2].toStdString();
    windows->focusWindow(window, [](bool confirmed, std::string detail) {
      std::cout << (confirmed ? "confirmed" : "refused: " + detail) << std::endl;
      QCoreApplication::exit(confirmed ? 0 : 1);
    });
  }
  return application.exec();
}
