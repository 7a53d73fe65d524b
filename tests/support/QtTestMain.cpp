// The main of every test program that needs a Qt application. Its CMake target chooses which
// (orvik_use_qt_test_main in tests/CMakeLists.txt): ORVIK_TEST_QT_APP is 0 for QCoreApplication,
// 1 for QGuiApplication, 2 for QApplication; ORVIK_TEST_QT_PLATFORM, when defined, is the Qt
// platform it runs on whatever the environment says. Without it, the platform is the desktop's
// (the private display of tests/support/with-desktop.sh).
#include <gtest/gtest.h>

#include <QtGlobal>
#include <memory>
#include <vector>

#include "support/QtTestMain.h"

#if ORVIK_TEST_QT_APP == 2
#include <QApplication>
using Application = QApplication;
#elif ORVIK_TEST_QT_APP == 1
#include <QGuiApplication>
using Application = QGuiApplication;
#else
#include <QCoreApplication>
using Application = QCoreApplication;
#endif

int main(int argc, char** argv) {
  std::vector<std::shared_ptr<void>> kept;
  for (const auto& setUp : orvik::testing::BeforeApplication::all())
    kept.push_back(setUp(argc, argv));
#ifdef ORVIK_TEST_QT_PLATFORM
  // Chosen here and not in the test's environment: ctest lists the cases without it.
  qputenv("QT_QPA_PLATFORM", ORVIK_TEST_QT_PLATFORM);
#endif
  int result = 1;
  {
    Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  // What was set up first goes last.
  while (!kept.empty())
    kept.pop_back();
  return result;
}
