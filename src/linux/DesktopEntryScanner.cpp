#include "linux/DesktopEntryScanner.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "index/AppIndexBuilder.h"
#include "index/DesktopEntryRules.h"

namespace orvik {

namespace fs = std::filesystem;

namespace {

// Sub-folders of an applications folder are searched; symbolic links to folders are followed
// (Flatpak and distribution layouts use them) but only this deep, so a link loop ends.
constexpr int kMaxFolderDepth = 8;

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
// Whether the program a TryExec or Exec line names is installed, found as the desktop finds it
// (an absolute path, or a name searched in PATH). One search per program per scan: many entries
// start the same program, and each search costs a dozen system calls.
class ProgramLookup {
 public:
  bool installed(const char* program) {
    auto [known, inserted] = known_.try_emplace(program, false);
    if (inserted) {
      gchar* found = g_find_program_in_path(program);
      known->second = found != nullptr;
      g_free(found);
    }
    return known->second;
  }

 private:
  std::unordered_map<std::string, bool> known_;
};

std::string keyString(GKeyFile* file, const char* key) {
  gchar* value = g_key_file_get_string(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
  std::string text = value ? value : "";
  g_free(value);
  return text;
}

bool keyBoolean(GKeyFile* file, const char* key) {
  return g_key_file_get_boolean(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
}

// An application can be started when its TryExec program (if any) and the program its Exec line
// starts (if any) are installed.
bool canStart(GKeyFile* file, ProgramLookup& programs) {
  std::string tryExec = keyString(file, G_KEY_FILE_DESKTOP_KEY_TRY_EXEC);
  if (!tryExec.empty() && !programs.installed(tryExec.c_str())) return false;
  std::string exec = keyString(file, G_KEY_FILE_DESKTOP_KEY_EXEC);
  if (exec.empty()) return true;
  gint argc = 0;
  gchar** argv = nullptr;
  if (!g_shell_parse_argv(exec.c_str(), &argc, &argv, nullptr)) return false;
  std::unique_ptr<gchar*, StrvFree> arguments(argv);
  return argc > 0 && programs.installed(argv[0]);
}

// The entry's shown name, or nothing when the entry is not an application to offer here.
std::optional<std::string> shownName(const fs::path& file,
                                     const std::vector<std::string>& currentDesktops,
                                     ProgramLookup& programs) {
  std::unique_ptr<GKeyFile, KeyFileFree> keyFile(g_key_file_new());
  GKeyFile* entry = keyFile.get();
  if (!g_key_file_load_from_file(entry, file.c_str(), G_KEY_FILE_NONE, nullptr))
    return std::nullopt;
  if (keyString(entry, G_KEY_FILE_DESKTOP_KEY_TYPE) != G_KEY_FILE_DESKTOP_TYPE_APPLICATION)
    return std::nullopt;
  if (keyBoolean(entry, G_KEY_FILE_DESKTOP_KEY_HIDDEN) ||
      keyBoolean(entry, G_KEY_FILE_DESKTOP_KEY_NO_DISPLAY))
    return std::nullopt;
  if (!shownInDesktops(stringList(entry, G_KEY_FILE_DESKTOP_KEY_ONLY_SHOW_IN),
                       stringList(entry, G_KEY_FILE_DESKTOP_KEY_NOT_SHOW_IN), currentDesktops))
    return std::nullopt;
  if (!canStart(entry, programs)) return std::nullopt;
  gchar* name = g_key_file_get_locale_string(entry, G_KEY_FILE_DESKTOP_GROUP,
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
  ProgramLookup programs;
  for (const auto& folder : folders) {
    for (const auto& relative : desktopFilesBelow(folder)) {
      std::string id = desktopFileID(relative);
      // The first file with an id decides, even when it is hidden or broken: that is how a
      // user's own copy hides or replaces a system entry.
      if (!builder.claim(id)) continue;
      fs::path file = fs::path(folder) / relative;
      if (auto name = shownName(file, currentDesktops, programs))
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
