/*
 * Exercises the Qt and Linux versions of the launcher's basic services: the main-thread queue,
 * background work, settings storage and screen geometry. QtBackground takes a QtMainQueue and
 * delivers its completions on the main thread, so its tests depend on the queue working. Posted
 * tasks need the main thread's event loop, so the tests wait with eventually and do not block
 * outright. The settings tests redirect XDG_CONFIG_HOME to a temporary folder before creating a
 * SettingsDefaults, which keeps the user's own file out of reach.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <latch>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "linux/QtBackground.h"
#include "linux/QtMainQueue.h"
#include "linux/QtScreens.h"
#include "linux/SettingsDefaults.h"
#include "support/Eventually.h"
#include "support/TempDir.h"
#include "system/SystemClock.h"

namespace orvik {
namespace {

bool onMainThread() {
  return QThread::currentThread() == QCoreApplication::instance()->thread();
}

using testing::eventually;

TEST(QtMainQueue, RunsPostsInOrderAndDelayedTasksByTheirTime) {
  SystemClock clock;
  QtMainQueue queue;
  std::vector<std::string> ran;
  // Each delayed task notes how long after its posting it ran.
  std::map<std::string, std::chrono::nanoseconds> waited;
  auto postAfter = [&](std::chrono::milliseconds delay, std::string name) {
    const auto posted = clock.monotonicNow();
    // The posting time and name are copied because the task runs after this call has returned;
    // waited, ran and clock belong to the test and can be captured by reference.
    return queue.postAfter(delay, [&, posted, name] {
      waited[name] = clock.monotonicNow() - posted;
      ran.push_back(name);
    });
  };
  queue.post([&] { ran.push_back("first"); });
  postAfter(std::chrono::milliseconds(40), "late");
  postAfter(std::chrono::milliseconds(5), "soon");
  auto cancelled = postAfter(std::chrono::milliseconds(10), "cancelled");
  queue.post([&] { ran.push_back("second"); });
  cancelled.cancel();
  // Posting from the main thread must queue the task even when it has no delay, not run it on the
  // spot.
  EXPECT_TRUE(ran.empty());

  // Five tasks were posted and one was cancelled, which leaves four.
  ASSERT_TRUE(eventually([&] { return ran.size() >= 4; }));
  // A task posted now runs after any the queue still held, the cancelled one included.
  bool drained = false;
  queue.post([&] { drained = true; });
  ASSERT_TRUE(eventually([&] { return drained; }));
  // "soon" was posted after "late" but is due at 5 ms against 40 ms, so due time decides the order
  // of delayed tasks.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "soon", "late"}));
  EXPECT_GE(waited["soon"], std::chrono::milliseconds(5));
  EXPECT_GE(waited["late"], std::chrono::milliseconds(40));
}

TEST(QtMainQueue, TasksPostedFromOtherThreadsRunOnTheMainThreadInTheirOrder) {
  QtMainQueue queue;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 200;
  // Written only by the queued tasks, which belong on one thread, so it has no lock. offMain is
  // atomic because it counts tasks that ran on some other thread.
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> offMain = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        queue.post([&, t, i] {
          if (!onMainThread()) ++offMain;
          seen[t].push_back(i);
        });
      }
    });
  }
  // Once the threads are joined, the 4 x 200 posts have been made and what remains is to run them.
  for (auto& thread : threads)
    thread.join();
  ASSERT_TRUE(eventually([&] {
    for (auto& s : seen)
      if (s.size() < kPerThread) return false;
    return true;
  }));
  EXPECT_EQ(offMain, 0);
  // A poster counts i upwards, so a sorted list means its tasks kept their order. How the four
  // threads interleave is left open.
  for (auto& s : seen)
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
}

TEST(QtMainQueue, TasksStillPendingWhenTheQueueGoesNeverRun) {
  bool ran = false;
  {
    QtMainQueue queue;
    queue.post([&] { ran = true; });
    queue.postAfter(std::chrono::milliseconds(1), [&] { ran = true; });
  }
  // A later queue's task, due after the dropped ones, shows that their time has passed.
  QtMainQueue later;
  bool laterRan = false;
  later.postAfter(std::chrono::milliseconds(5), [&] { laterRan = true; });
  ASSERT_TRUE(eventually([&] { return laterRan; }));
  EXPECT_FALSE(ran);
}

TEST(QtBackground, WorksOffTheMainThreadAndFinishesOnIt) {
  QtMainQueue queue;
  QtBackground background(queue);
  // Starts as true, the failing value, so the check below cannot pass unless some work really ran
  // and cleared it.
  std::atomic<bool> workOnMain = true;
  std::vector<int> results;
  bool doneOnMain = true;
  for (int i = 0; i < 3; ++i) {
    runInBackground(
        background,
        [&, i] {
          workOnMain = onMainThread();
          return i * 10;
        },
        [&](int value) {
          // Combined with the earlier value so that one completion on the wrong thread keeps the
          // flag false for good.
          doneOnMain = doneOnMain && onMainThread();
          results.push_back(value);
        });
  }
  ASSERT_TRUE(eventually([&] { return results.size() == 3; }));
  EXPECT_FALSE(workOnMain);
  EXPECT_TRUE(doneOnMain);
  // The three pieces of work may finish in any order, so only the set of results is compared.
  std::sort(results.begin(), results.end());
  EXPECT_EQ(results, (std::vector<int>{0, 10, 20}));
}

// Whether the thread `id` of this process is asleep, waiting on something.
bool asleep(pid_t id) {
  std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto end = text.rfind(')');  // the state follows the name, which may hold anything
  // In "42 (name) S 1" the state letter stands two places after the last bracket. A thread that no
  // longer exists gives an empty text, for which rfind finds nothing and the answer is false.
  return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'S';
}

TEST(QtBackground, DestructionWaitsForRunningWork) {
  QtMainQueue queue;
  auto background = std::make_unique<QtBackground>(queue);
  // The first latch proves that the work has begun before the destructor is called; the second
  // holds the work open until the releaser lets it go.
  std::latch started(1);
  std::latch release(1);
  std::atomic<bool> finished = false;
  background->run([&] {
    started.count_down();
    release.wait();
    finished = true;
    // An empty function means there is nothing to run on the main thread afterwards.
    return std::function<void()>();
  });
  started.wait();

  // The work is let go only once the main thread sleeps in the destructor, so the destructor is
  // called while the work runs; nothing else puts the main thread to sleep after `destroying`.
  const pid_t mainThread = ::gettid();
  std::atomic<bool> destroying = false;
  bool sleptInTheDestructor = false;
  std::thread releaser([&] {
    // When the wait runs out, the latch is released all the same, so a destructor that does not
    // wait fails the test and does not leave the work blocked. The plain bool is read only after
    // the join.
    sleptInTheDestructor = testing::eventually([&] { return destroying && asleep(mainThread); });
    release.count_down();
  });
  destroying = true;
  background.reset();
  // Read before the join: the work could still finish while the main thread waits there, which
  // would hide a destructor that returned too early.
  const bool finishedFirst = finished;
  releaser.join();
  EXPECT_TRUE(sleptInTheDestructor) << "the destructor did not wait for the running work";
  EXPECT_TRUE(finishedFirst) << "the destructor returned before the work finished";
}

// Points the desktop's configuration folder at a temporary one for one test.
class ScopedConfigHome {
 public:
  explicit ScopedConfigHome(const std::filesystem::path& path) {
    // Copied into a string at once, as the pointer from getenv may not survive the setenv that
    // follows.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
    setenv("XDG_CONFIG_HOME", path.c_str(), 1);
  }
  ~ScopedConfigHome() {
    if (old_) {
      setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }

 private:
  // Empty when the variable was not set, which the destructor restores by unsetting it; an empty
  // string would be a different state.
  std::optional<std::string> old_;
};

TEST(SettingsDefaults, KeepsValuesInTheConfigFileUnderTheirOwnNames) {
  testing::TempDir home;
  // Declared after the folder, so the environment is restored before the folder is removed.
  ScopedConfigHome scope(home.path());
  const auto file = home.path() / "Orvik" / "Orvik.conf";
  {
    // This object is gone before the file is read, so the checks after the block see what was
    // really stored on disk.
    SettingsDefaults defaults;
    EXPECT_EQ(SettingsDefaults::defaultFile().toStdString(), file.string());
    EXPECT_EQ(defaults.stringValue("defaultCurrency"), std::nullopt);
    defaults.setString("defaultCurrency", "USD");
    defaults.setBool("windowActionsEnabled", true);
    defaults.setDouble("frecencyWeight", 0.75);
    // Holds characters with a meaning of their own in such a file, such as "=", ";", "," and
    // quotes, plus a non-ASCII letter. The reread below must return them unchanged.
    defaults.setString("ratesFeedBase", "http://127.0.0.1:8080/a=b;c, d \"e\" é");
    defaults.setString("doomed", "x");
    defaults.remove("doomed");
  }
  std::string text = testing::TempDir::read(file);
  EXPECT_NE(text.find("defaultCurrency=USD"), std::string::npos) << text;
  EXPECT_NE(text.find("windowActionsEnabled=true"), std::string::npos) << text;
  EXPECT_EQ(text.find("doomed"), std::string::npos) << text;

  SettingsDefaults reread;
  EXPECT_EQ(reread.stringValue("defaultCurrency"), "USD");
  EXPECT_TRUE(reread.boolValue("windowActionsEnabled"));
  EXPECT_EQ(reread.doubleValue("frecencyWeight"), 0.75);
  EXPECT_EQ(reread.stringValue("ratesFeedBase"), "http://127.0.0.1:8080/a=b;c, d \"e\" é");
  EXPECT_EQ(reread.stringValue("doomed"), std::nullopt);
}

TEST(SettingsDefaults, ReadsAFileWrittenByHandIncludingLaterEdits) {
  testing::TempDir home;
  ScopedConfigHome scope(home.path());
  auto file = home.write("Orvik/Orvik.conf",
                         "[General]\nappearanceSwitchingEnabled=yes\nfrecencyWeight=abc\n"
                         "note=one,two\n");
  // Hand-written values are read leniently: "yes" counts as true, "abc" as the number 0.0, and a
  // comma does not split a string into a list.
  SettingsDefaults defaults;
  EXPECT_TRUE(defaults.boolValue("appearanceSwitchingEnabled"));
  EXPECT_EQ(defaults.doubleValue("frecencyWeight"), 0.0);
  EXPECT_EQ(defaults.stringValue("note"), "one,two");

  // A later edit on disk shows through: the file is the one place settings live. Its time is
  // set ahead, as an edit a while later would leave it, whatever the file system's granularity.
  const auto before = std::filesystem::last_write_time(file);
  home.write("Orvik/Orvik.conf", "[General]\nappearanceSwitchingEnabled=false\n");
  std::filesystem::last_write_time(file, before + std::chrono::seconds(2));
  EXPECT_FALSE(defaults.boolValue("appearanceSwitchingEnabled"));
}

TEST(QtScreens, ReportsScreensAndPointerFromTheBottomLeft) {
  QtScreens screens;
  auto all = screens.screens();
  ASSERT_FALSE(all.empty());
  QScreen* primary = QGuiApplication::primaryScreen();
  const QRect frame = primary->geometry();
  const QRect visible = primary->availableGeometry();
  EXPECT_EQ(all[0].frame, (Rect{{0, 0}, {double(frame.width()), double(frame.height())}}));
  // Qt measures y downwards from the top, so the lower edge becomes height - y - visible height.
  // On a 1080 high screen with a 40 high bar at the bottom, that is 1080 - 0 - 1040 = 40; with the
  // bar at the top it is 1080 - 40 - 1040 = 0.
  EXPECT_EQ(all[0].visibleFrame,
            (Rect{{double(visible.x()), double(frame.height() - visible.y() - visible.height())},
                  {double(visible.width()), double(visible.height())}}));

  QCursor::setPos(100, 50);
  if (QCursor::pos() != QPoint(100, 50)) GTEST_SKIP() << "this platform cannot move the pointer";
  // The same flip for a point: 50 below the top of a 1080 high screen is 1030 above its bottom.
  EXPECT_EQ(screens.mouseLocation(), (Point{100, double(frame.height() - 50)}));
}

}  // namespace
}  // namespace orvik
