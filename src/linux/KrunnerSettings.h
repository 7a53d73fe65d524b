#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

class QFileSystemWatcher;

namespace orvik {

// KDE's switches for its runners: the [Plugins] group of krunnerrc in the user's config folder,
// and news of its changes. Lives on the main thread.
class KrunnerSettings {
 public:
  // `configHome` is XDG_CONFIG_HOME, used when absolute; else `home`/.config. `onChange` runs on
  // the main thread after the file may have changed.
  KrunnerSettings(const std::string& configHome, const std::string& home,
                  std::function<void()> onChange);
  ~KrunnerSettings();
  KrunnerSettings(const KrunnerSettings&) = delete;
  KrunnerSettings& operator=(const KrunnerSettings&) = delete;

  // The "<id>Enabled" switches as the file holds them now; none when it is missing.
  std::map<std::string, bool, std::less<>> pluginSwitches() const;
  const std::string& path() const { return path_; }

 private:
  void watchFile();

  std::string path_;
  std::function<void()> onChange_;
  std::unique_ptr<QFileSystemWatcher> watcher_;
};

}  // namespace orvik
