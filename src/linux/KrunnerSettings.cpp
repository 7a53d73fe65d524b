#include "linux/KrunnerSettings.h"

#include <QFileSystemWatcher>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "index/KrunnerConfig.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;

// krunnerrc holds a few switches; anything larger is not KDE's file.
constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

std::string configFile(const std::string& configHome, const std::string& home) {
  fs::path folder = configHome;
  if (!folder.is_absolute()) folder = fs::path(home) / ".config";
  return (folder / "krunnerrc").lexically_normal().string();
}

}  // namespace

KrunnerSettings::KrunnerSettings(const std::string& configHome, const std::string& home,
                                 std::function<void()> onChange)
    : path_(configFile(configHome, home)),
      onChange_(std::move(onChange)),
      watcher_(std::make_unique<QFileSystemWatcher>()) {
  // Only the config folder itself is watched, not the tree of every application's settings
  // below it; KDE replaces the file when it writes it, which the folder's watch sees, and the
  // file's own watch sees edits in place.
  watcher_->addPath(QString::fromStdString(fs::path(path_).parent_path().string()));
  watchFile();
  auto changed = [this] {
    watchFile();
    if (onChange_) onChange_();
  };
  QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged, changed);
  QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, changed);
}

KrunnerSettings::~KrunnerSettings() = default;

void KrunnerSettings::watchFile() {
  QString file = QString::fromStdString(path_);
  if (!watcher_->files().contains(file) && fs::exists(path_)) watcher_->addPath(file);
}

std::map<std::string, bool, std::less<>> KrunnerSettings::pluginSwitches() const {
  std::error_code error;
  if (!fs::is_regular_file(path_, error) || fs::file_size(path_, error) > kMaxFileBytes) return {};
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return krunnerPluginSwitches(text.str());
}

}  // namespace orvik
