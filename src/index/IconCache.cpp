/*
 * Keeps fetched icons in a shared store and fills it ahead of need in small steps on the main
 * queue. Each step of a warming run fetches at most one icon and posts the next step, carrying its
 * own state along. The run holds the store only weakly, so destroying the cache ends it.
 */
#include "index/IconCache.h"

namespace orvik {

struct IconCache::Warming {
  std::weak_ptr<Store> store;
  MainQueue& queue;
  std::vector<std::string> urls;
  std::size_t next = 0;
  std::shared_ptr<bool> cancelled;
  std::function<void()> onDone;
};

IconCache::IconCache(IconProvider& provider, MainQueue& queue)
    : store_(std::make_shared<Store>(Store{provider, {}})), queue_(queue) {}

IconHandle IconCache::Store::fetch(const std::string& url) {
  auto found = icons.find(url);
  if (found != icons.end()) return found->second;
  // The provider is asked only on a miss, and its answer is kept whatever it is.
  IconHandle image = provider.iconForPath(url);
  icons.emplace(url, image);
  return image;
}

IconHandle IconCache::icon(const std::string& url) {
  return store_->fetch(url);
}

bool IconCache::contains(const std::string& url) const {
  return store_->icons.contains(url);
}

std::size_t IconCache::size() const {
  return store_->icons.size();
}

TaskHandle IconCache::warm(std::vector<std::string> urls, std::function<void()> onDone) {
  auto cancelled = std::make_shared<bool>(false);
  auto warming = std::make_shared<Warming>(
      Warming{store_, queue_, std::move(urls), 0, cancelled, std::move(onDone)});
  queue_.post([warming] { continueWarming(warming); });
  return TaskHandle(cancelled);
}

void IconCache::continueWarming(std::shared_ptr<Warming> warming) {
  auto store = warming->store.lock();
  // The cache is gone: the run ends here without calling onDone.
  if (!store) return;
  if (!*warming->cancelled) {
    while (warming->next < warming->urls.size()) {
      const std::string& url = warming->urls[warming->next++];
      // Cached icons cost no pause; only a real fetch gives the queue a turn. With one missing
      // icon among 50, the run pauses once.
      if (store->icons.contains(url)) continue;
      store->fetch(url);
      warming->queue.postAfter(kWarmPause, [warming] { continueWarming(warming); });
      return;
    }
  }
  // Reached both at the end of the list and after a cancel.
  if (warming->onDone) warming->onDone();
}

}  // namespace orvik
