#include "linux/DesktopEntryScanner.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "index/AppIndexBuilder.h"
#include "index/DesktopEntryFile.h"
#include "index/DesktopEntryRules.h"

namespace orvik {

namespace fs = std::filesystem;

namespace {

// Sub-folders of an applications folder are searched; symbolic links to folders are followed
// (Flatpak and distribution layouts use them) but only this deep, so a link loop ends.
constexpr int kMaxFolderDepth = 8;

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

// An application can be started when its TryExec program (if any) and the program its Exec line
// starts (if any) are installed.
bool canStart(const DesktopEntryFile& entry, ProgramLookup& programs) {
  std::string tryExec = entry.string("TryExec").value_or("");
  if (!tryExec.empty() && !programs.installed(tryExec.c_str())) return false;
  std::string exec = entry.string("Exec").value_or("");
  if (exec.empty()) return true;
  gint argc = 0;
  gchar** argv = nullptr;
  if (!g_shell_parse_argv(exec.c_str(), &argc, &argv, nullptr)) return false;
  std::unique_ptr<gchar*, StrvFree> arguments(argv);
  return argc > 0 && programs.installed(argv[0]);
}

// Reads a whole file into `buffer`, reused from file to file; false when it cannot be read.
bool readFile(const char* path, std::string& buffer) {
  constexpr std::size_t kMaxEntryBytes = 16 * 1024 * 1024;
  buffer.clear();
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool complete = false;
  std::size_t size = 0;
  for (;;) {
    if (buffer.size() < size + 16384) buffer.resize(size + 16384);
    ssize_t got = ::read(fd, buffer.data() + size, buffer.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    if (got == 0) {
      complete = true;
      break;
    }
    size += static_cast<std::size_t>(got);
    if (size > kMaxEntryBytes) break;
  }
  ::close(fd);
  buffer.resize(size);
  return complete;
}

// The entry's shown name, or nothing when the entry is not an application to offer here.
std::optional<std::string> shownName(const std::string& text,
                                     const std::vector<std::string>& currentDesktops,
                                     const std::vector<std::string>& languages,
                                     ProgramLookup& programs) {
  auto entry = DesktopEntryFile::parse(text);
  if (!entry) return std::nullopt;
  if (entry->string("Type") != "Application") return std::nullopt;
  if (entry->boolean("Hidden") || entry->boolean("NoDisplay")) return std::nullopt;
  if (!shownInDesktops(entry->stringList("OnlyShowIn"), entry->stringList("NotShowIn"),
                       currentDesktops))
    return std::nullopt;
  if (!canStart(*entry, programs)) return std::nullopt;
  auto name = entry->localeString("Name", languages);
  if (!name || name->empty()) return std::nullopt;
  return name;
}

// The message languages, best first, as the desktop picks translations.
std::vector<std::string> messageLanguages() {
  std::vector<std::string> languages;
  for (const gchar* const* name = g_get_language_names(); *name; ++name)
    languages.emplace_back(*name);
  return languages;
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
  auto languages = messageLanguages();
  std::string text;
  for (const auto& folder : folders) {
    for (const auto& relative : desktopFilesBelow(folder)) {
      std::string id = desktopFileID(relative);
      // The first file with an id decides, even when it is hidden or broken: that is how a
      // user's own copy hides or replaces a system entry.
      if (!builder.claim(id)) continue;
      fs::path file = fs::path(folder) / relative;
      if (!readFile(file.c_str(), text)) continue;
      if (auto name = shownName(text, currentDesktops, languages, programs))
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
