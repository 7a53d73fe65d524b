#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/IconProvider.h"
#include "platform/MainQueue.h"

namespace orvik {

// The icon of every application shown so far, keyed by the entry's `url` exactly as written.
// Icons are fetched once and kept for the life of the cache. Main thread only.
class IconCache {
 public:
  static constexpr std::chrono::milliseconds kWarmPause{1};

  IconCache(IconProvider& provider, MainQueue& queue);

  // The cached icon, fetched on a miss. Never null.
  IconHandle icon(const std::string& url);
  bool contains(const std::string& url) const;
  std::size_t size() const;

  // Fetches the icons of `urls` that are not cached yet, one at a time, pausing `kWarmPause` on
  // the main queue after each fetch so that user events are handled in between. `onDone` runs
  // on the main queue when the list is done, or at the first pause after `cancel`; icons fetched
  // until then stay cached. Cancelling the handle stops the run at its next pause.
  TaskHandle warm(std::vector<std::string> urls, std::function<void()> onDone);

 private:
  struct Store {
    IconProvider& provider;
    std::unordered_map<std::string, IconHandle> icons;
    IconHandle fetch(const std::string& url);
  };
  struct Warming;
  static void continueWarming(std::shared_ptr<Warming> warming);

  std::shared_ptr<Store> store_;
  MainQueue& queue_;
};

}  // namespace orvik
