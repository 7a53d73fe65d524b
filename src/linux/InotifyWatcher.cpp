#include "linux/InotifyWatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <thread>
#include <unordered_map>

#include "index/ChangeBatcher.h"

namespace orvik {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kTreeMask = IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM |
                               IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// A parent of a folder that does not exist yet: only the folder's appearing matters. Added with
// IN_MASK_ADD so that it never narrows a tree watch on the same folder.
constexpr uint32_t kParentMask =
    IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_ADD;

bool isWithin(const std::string& path, const std::string& folder) {
  return path == folder ||
         (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

class InotifyWatcher : public FileWatcher {
 public:
  InotifyWatcher(int inotifyFd, int stopFd, std::vector<std::string> folders,
                 std::chrono::milliseconds latency, std::function<void()> onChange)
      : inotify_(inotifyFd), stop_(stopFd), batcher_(latency), onChange_(std::move(onChange)) {
    for (auto& folder : folders) {
      std::string path = fs::path(folder).lexically_normal().string();
      while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
      roots_.push_back({std::move(path), false});
    }
    for (auto& root : roots_)
      arm(root);
  }

  ~InotifyWatcher() override {
    if (thread_.joinable()) {
      uint64_t one = 1;
      [[maybe_unused]] auto written = ::write(stop_, &one, sizeof one);
      thread_.join();
    }
    ::close(inotify_);
    ::close(stop_);
  }

  bool watchesAnything() const { return !nodes_.empty(); }
  void start() {
    thread_ = std::thread([this] { run(); });
  }

 private:
  struct Root {
    std::string path;
    bool present;
  };
  struct Node {
    std::string path;
    bool tree;  // inside a watched folder, not only a parent waiting for one
  };

  void arm(Root& root) {
    std::error_code error;
    while (true) {
      if (fs::is_directory(root.path, error)) {
        root.present = true;
        addTree(root.path);
        return;
      }
      root.present = false;
      // `below` is the next folder on the way down to the root, the one whose creation the
      // parent's watch reports.
      fs::path below = root.path;
      fs::path parent = below.parent_path();
      for (; !parent.empty(); below = parent, parent = parent.parent_path()) {
        if (fs::is_directory(parent, error)) break;
        if (parent == parent.root_path()) return;
      }
      if (parent.empty()) return;
      int wd = inotify_add_watch(inotify_, parent.c_str(), kParentMask);
      if (wd >= 0 && !nodes_.contains(wd)) nodes_[wd] = {parent.string(), false};
      // A folder made between the look and the watch (`mkdir -p` does this) sends its event to
      // nobody: look again from there instead of waiting for an event that never comes.
      if (!fs::is_directory(below, error)) return;
    }
  }

  void addTree(const std::string& folder) {
    int wd = inotify_add_watch(inotify_, folder.c_str(), kTreeMask);
    if (wd < 0) return;
    nodes_[wd] = {folder, true};
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
      std::error_code typeError;
      if (it->symlink_status(typeError).type() == fs::file_type::directory)
        addTree(it->path().string());
    }
  }

  void dropTree(const std::string& folder) {
    for (auto it = nodes_.begin(); it != nodes_.end();) {
      if (it->second.tree && isWithin(it->second.path, folder)) {
        inotify_rm_watch(inotify_, it->first);
        it = nodes_.erase(it);
      } else {
        ++it;
      }
    }
  }

  Root* rootAt(const std::string& path) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.path == path; });
    return it == roots_.end() ? nullptr : &*it;
  }

  // Arms every missing folder again; true when one of them has appeared.
  bool rearmMissing() {
    bool appeared = false;
    for (auto& root : roots_) {
      if (root.present) continue;
      arm(root);
      appeared |= root.present;
    }
    return appeared;
  }

  // Returns whether the event counts as a change below a watched folder.
  bool handle(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) {
      // Events were lost, possibly the creation of sub-folders: watch everything afresh.
      for (auto& root : roots_)
        arm(root);
      return true;
    }
    auto found = nodes_.find(event.wd);
    if (event.mask & IN_IGNORED) {
      if (found == nodes_.end()) return false;
      bool tree = found->second.tree;
      nodes_.erase(found);
      return rearmMissing() || tree;
    }
    if (found == nodes_.end()) return false;
    const Node node = found->second;
    std::string child = event.len > 0 ? node.path + "/" + event.name : node.path;
    bool isFolder = event.mask & IN_ISDIR;

    if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
      if (Root* root = rootAt(node.path); root && node.tree) root->present = false;
      if (event.mask & IN_MOVE_SELF) {
        // The watch follows the folder to its new place; what is watched there is stale.
        if (node.tree)
          dropTree(node.path);
        else if (inotify_rm_watch(inotify_, event.wd) == 0)
          nodes_.erase(event.wd);
      }
      return rearmMissing() || node.tree;
    }

    if (!node.tree) {
      bool onTheWay = std::any_of(roots_.begin(), roots_.end(), [&](const Root& root) {
        return !root.present && isWithin(root.path, child);
      });
      return onTheWay && rearmMissing();
    }

    if (isFolder && (event.mask & (IN_CREATE | IN_MOVED_TO))) {
      addTree(child);
      rearmMissing();
    }
    if (isFolder && (event.mask & IN_MOVED_FROM)) dropTree(child);
    return true;
  }

  void readEvents(bool& changed) {
    alignas(inotify_event) char buffer[16 * 1024];
    while (true) {
      ssize_t length = ::read(inotify_, buffer, sizeof buffer);
      if (length <= 0) return;
      for (char* at = buffer; at < buffer + length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        changed |= handle(*event);
        at += sizeof(inotify_event) + event->len;
      }
    }
  }

  void run() {
    while (true) {
      int timeout = -1;
      if (auto due = batcher_.deadline()) {
        auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(*due - std::chrono::steady_clock::now());
        timeout = static_cast<int>(std::max<long long>(0, wait.count()));
      }
      pollfd fds[2] = {{stop_, POLLIN, 0}, {inotify_, POLLIN, 0}};
      int ready = ::poll(fds, 2, timeout);
      if (ready < 0 && errno != EINTR) return;
      if (fds[0].revents & POLLIN) return;
      if (fds[1].revents & POLLIN) {
        bool changed = false;
        readEvents(changed);
        if (changed) batcher_.noteChange(std::chrono::steady_clock::now());
      }
      if (batcher_.takeDueBatch(std::chrono::steady_clock::now())) onChange_();
    }
  }

  int inotify_;
  int stop_;
  ChangeBatcher batcher_;
  std::function<void()> onChange_;
  std::vector<Root> roots_;
  std::unordered_map<int, Node> nodes_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<FileWatcher> InotifyWatchService::watch(const std::vector<std::string>& folders,
                                                        std::chrono::milliseconds latency,
                                                        std::function<void()> onChange) {
  int inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotifyFd < 0) return nullptr;
  int stopFd = eventfd(0, EFD_CLOEXEC);
  if (stopFd < 0) {
    ::close(inotifyFd);
    return nullptr;
  }
  auto watcher =
      std::make_unique<InotifyWatcher>(inotifyFd, stopFd, folders, latency, std::move(onChange));
  if (!watcher->watchesAnything()) return nullptr;
  watcher->start();
  return watcher;
}

}  // namespace orvik
