#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orvik {

// Opens applications, folders and URLs the way the desktop would. Main thread.
class Workspace {
 public:
  // Called once, later, on the main thread: a readable failure description, or nothing when the
  // application was started.
  using LaunchCompletion = std::function<void(std::optional<std::string> failure)>;

  virtual ~Workspace() = default;
  // Starts the application described by the entry at `path` (an absolute file path). Never
  // reports synchronously; `done` always runs from the main queue.
  virtual void openApplication(const std::string& path, LaunchCompletion done) = 0;
  // Opens a URL, or an absolute path, with the desktop's default handler. Returns whether
  // something took it.
  [[nodiscard]] virtual bool openURL(const std::string& urlOrPath) = 0;
  // Shows the file selected in the file manager, or at least opens the folder it is in.
  virtual void revealFile(const std::string& path) = 0;
};

}  // namespace orvik
