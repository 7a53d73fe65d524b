#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace orvik {

// Runs work on a worker thread and hands its result back to the main queue.
// `work` runs off the main thread and must touch no program state; what it returns is the
// continuation the implementation posts on the main queue.
class Background {
 public:
  virtual ~Background() = default;
  virtual void run(std::function<std::function<void()>()> work) = 0;
};

// Typed convenience: `work()` off the main thread, then `onDone(result)` on the main queue.
// Values cross threads by move.
template <class Work, class Done>
void runInBackground(Background& background, Work work, Done onDone) {
  background.run([work = std::move(work), onDone = std::move(onDone)]() mutable {
    auto result = std::make_shared<decltype(work())>(work());
    return std::function<void()>(
        [onDone = std::move(onDone), result]() mutable { onDone(std::move(*result)); });
  });
}

}  // namespace orvik
