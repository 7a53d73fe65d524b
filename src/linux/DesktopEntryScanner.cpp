#include "linux/DesktopEntryScanner.h"

#include <gio/gdesktopappinfo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "index/AppIndexBuilder.h"
#include "index/DesktopEntryRules.h"

namespace orvik {

namespace fs = std::filesystem;

namespace {

// Sub-folders of an applications folder are searched; symbolic links to folders are followed
// (Flatpak and distribution layouts use them) but only this deep, so a link loop ends.
constexpr int kMaxFolderDepth = 8;

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct KeyFileFree {
  void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
struct StrvFree {
  void operator()(gchar** list) const { g_strfreev(list); }
};

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The ".desktop" files below `folder`, as paths relative to it, in a stable order.
std::vector<fs::path> desktopFilesBelow(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  fs::recursive_directory_iterator it(folder,
                                      fs::directory_options::follow_directory_symlink |
                                          fs::directory_options::skip_permission_denied,
                                      error);
  if (error) return files;
  for (fs::recursive_directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    if (it.depth() >= kMaxFolderDepth) it.disable_recursion_pending();
    const fs::path& path = it->path();
    if (path.extension() != ".desktop") continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    files.push_back(path.lexically_relative(folder));
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> stringList(GKeyFile* file, const char* key) {
  std::unique_ptr<gchar*, StrvFree> values(
      g_key_file_get_string_list(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr, nullptr));
  std::vector<std::string> list;
  if (values)
    for (gchar** value = values.get(); *value; ++value)
      list.emplace_back(*value);
  return list;
}

// The entry's shown name, or nothing when the entry is not an application to offer here.
std::optional<std::string> shownName(const fs::path& file,
                                     const std::vector<std::string>& currentDesktops) {
  std::unique_ptr<GKeyFile, KeyFileFree> keyFile(g_key_file_new());
  if (!g_key_file_load_from_file(keyFile.get(), file.c_str(), G_KEY_FILE_NONE, nullptr))
    return std::nullopt;
  // Also refuses entries that are not applications, and those whose TryExec or Exec program
  // is not installed.
  std::unique_ptr<GDesktopAppInfo, GObjectUnref> info(
      g_desktop_app_info_new_from_keyfile(keyFile.get()));
  if (!info) return std::nullopt;
  if (g_desktop_app_info_get_is_hidden(info.get()) || g_desktop_app_info_get_nodisplay(info.get()))
    return std::nullopt;
  if (!shownInDesktops(stringList(keyFile.get(), G_KEY_FILE_DESKTOP_KEY_ONLY_SHOW_IN),
                       stringList(keyFile.get(), G_KEY_FILE_DESKTOP_KEY_NOT_SHOW_IN),
                       currentDesktops))
    return std::nullopt;
  // Read directly: the app info would name an entry without a valid Name "Unnamed".
  gchar* name = g_key_file_get_locale_string(keyFile.get(), G_KEY_FILE_DESKTOP_GROUP,
                                             G_KEY_FILE_DESKTOP_KEY_NAME, nullptr, nullptr);
  if (!name) return std::nullopt;
  std::string shown(name);
  g_free(name);
  if (shown.empty()) return std::nullopt;
  return shown;
}

}  // namespace

DesktopEnvironment DesktopEnvironment::fromProcess() {
  return DesktopEnvironment{environmentValue("HOME"), environmentValue("XDG_DATA_HOME"),
                            environmentValue("XDG_DATA_DIRS"),
                            environmentValue("XDG_CURRENT_DESKTOP")};
}

std::vector<std::string> desktopApplicationFolders(const DesktopEnvironment& environment) {
  std::vector<std::string> present;
  for (const auto& folder : packageExportFolders(environment.home)) {
    std::error_code error;
    if (fs::is_directory(folder, error)) present.push_back(folder);
  }
  return desktopEntryFolders(environment.home, environment.dataHome, environment.dataDirs, present);
}

std::vector<AppEntry> scanDesktopEntries(const std::vector<std::string>& folders,
                                         const std::vector<std::string>& currentDesktops) {
  AppIndexBuilder builder;
  for (const auto& folder : folders) {
    for (const auto& relative : desktopFilesBelow(folder)) {
      std::string id = desktopFileID(relative);
      // The first file with an id decides, even when it is hidden or broken: that is how a
      // user's own copy hides or replaces a system entry.
      if (!builder.claim(id)) continue;
      fs::path file = fs::path(folder) / relative;
      if (auto name = shownName(file, currentDesktops))
        builder.addClaimed(makeAppEntry(file.string(), std::move(*name), std::move(id)));
    }
  }
  return std::move(builder).build();
}

AppSource desktopEntrySource(const DesktopEnvironment& environment) {
  auto folders = desktopApplicationFolders(environment);
  auto desktops = splitDesktopList(environment.currentDesktop);
  return AppSource{folders, [folders, desktops] { return scanDesktopEntries(folders, desktops); }};
}

}  // namespace orvik
