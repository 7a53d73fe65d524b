#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <thread>

// Tests without Qt use the same helper; they have no event loop to serve.
#if __has_include(<QCoreApplication>)
#include <QCoreApplication>
#include <QThread>
#define ORVIK_EVENTUALLY_SERVES_QT 1
#endif

namespace orvik::testing {

// How long a test waits for something that should happen soon: long enough for a loaded CI
// machine, and only ever reached when the thing never happens.
inline constexpr std::chrono::milliseconds kEventuallyDeadline{30000};

// Whether `condition` holds, checked again and again until it does or `deadline` passes. On the
// thread of the Qt application, when there is one, events are served between checks (timers,
// sockets, processes, queued calls); elsewhere the thread naps between checks. Use it in place of
// a sleep before an assertion: a passing test waits only as long as it must.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds deadline = kEventuallyDeadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
#ifdef ORVIK_EVENTUALLY_SERVES_QT
    auto* application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
#endif
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Runs `work` on a thread of its own while this one serves the event loop, as a running copy's
// main thread would answer a client, and returns its result. Past `deadline` the loop is no longer
// served and the result is simply waited for.
template <class Work>
auto whileServing(Work work, std::chrono::milliseconds deadline = kEventuallyDeadline) {
  auto result = std::async(std::launch::async, std::move(work));
  eventually([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
             deadline);
  return result.get();
}

}  // namespace orvik::testing
