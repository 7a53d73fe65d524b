#include "system/DesktopEntryScanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "index/AppIndexBuilder.h"
#include "index/DesktopEntryFile.h"
#include "index/DesktopEntryRules.h"
#include "system/ShellWords.h"

namespace orvik {

namespace fs = std::filesystem;

namespace {

// Sub-folders of an applications folder are searched; symbolic links to folders are followed
// (Flatpak and distribution layouts use them) but only this deep, so a link loop ends.
constexpr int kMaxFolderDepth = 8;

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::optional<std::string> searchPathFromProcess() {
  const char* value = std::getenv("PATH");
  if (!value) return std::nullopt;
  return value;
}

bool isDesktopFileName(std::string_view name) {
  constexpr std::string_view kSuffix = ".desktop";
  // ".desktop" alone is a hidden file with no extension, as paths see it.
  return name.size() > kSuffix.size() && name.ends_with(kSuffix);
}

// Adds the ".desktop" files in `folder` + `relative` and its sub-folders to `files`, as paths
// relative to the top folder. The entry type from the listing saves a stat per file; links are
// followed.
void collectDesktopFiles(const std::string& top, const std::string& relative, int depth,
                         std::vector<std::string>& files) {
  std::string folder = relative.empty() ? top : top + "/" + relative;
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    bool isFile = entry->d_type == DT_REG;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      std::string path = folder + "/" + std::string(name);
      if (::stat(path.c_str(), &info) != 0) continue;
      isFolder = S_ISDIR(info.st_mode);
      isFile = S_ISREG(info.st_mode);
    }
    std::string path = relative.empty() ? std::string(name) : relative + "/" + std::string(name);
    if (isFile && isDesktopFileName(name)) files.push_back(path);
    if (isFolder && depth < kMaxFolderDepth) collectDesktopFiles(top, path, depth + 1, files);
  }
  ::closedir(listing);
}

// Orders paths component by component, as paths compare: "a/b" before "a-b".
bool pathLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto rank = [](char c) {
      return c == '/' ? -1 : static_cast<int>(static_cast<unsigned char>(c));
    };
    return rank(x) < rank(y);
  });
}

// The ".desktop" files below `folder`, as paths relative to it, in a stable order.
std::vector<std::string> desktopFilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  std::string top = folder;
  while (top.size() > 1 && top.back() == '/')
    top.pop_back();
  collectDesktopFiles(top, "", 0, files);
  std::sort(files.begin(), files.end(), pathLess);
  return files;
}

// Whether the program a TryExec or Exec line names is installed, found as the desktop finds it
// (an absolute path, or a name searched in PATH). One search per program per scan: many entries
// start the same program, and each search costs a dozen system calls.
class ProgramLookup {
 public:
  explicit ProgramLookup(const ProgramSearch& search) : search_(search) {}

  bool installed(const std::string& program) {
    auto [known, inserted] = known_.try_emplace(program, false);
    if (inserted) known->second = search_.finds(program);
    return known->second;
  }

 private:
  const ProgramSearch& search_;
  std::unordered_map<std::string, bool> known_;
};

// An application can be started when its TryExec program (if any) and the program its Exec line
// starts (if any) are installed.
bool canStart(const DesktopEntryFile& entry, ProgramLookup& programs) {
  std::string tryExec = entry.string("TryExec").value_or("");
  if (!tryExec.empty() && !programs.installed(tryExec)) return false;
  std::string exec = entry.string("Exec").value_or("");
  if (exec.empty()) return true;
  auto words = splitShellWords(exec);
  return words && programs.installed(words->front());
}

}  // namespace

std::optional<std::string_view> readEntryFile(const char* path, std::string& buffer) {
  constexpr std::size_t kMaxEntryBytes = 16 * 1024 * 1024;
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  bool complete = false;
  std::size_t size = 0;
  for (;;) {
    if (buffer.size() < size + 4096) buffer.resize(std::max<std::size_t>(2 * buffer.size(), 65536));
    ssize_t got = ::read(fd, buffer.data() + size, buffer.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    if (got == 0) {
      complete = true;
      break;
    }
    std::size_t asked = buffer.size() - size;
    size += static_cast<std::size_t>(got);
    if (size > kMaxEntryBytes) break;
    // A regular file reads short only at its end: this saves a read per file.
    if (static_cast<std::size_t>(got) < asked) {
      complete = true;
      break;
    }
  }
  ::close(fd);
  if (!complete) return std::nullopt;
  return std::string_view(buffer.data(), size);
}

namespace {

struct ShownEntry {
  std::string name;
  std::string windowClass;
  std::string program;
};

// The file name of the program an Exec line starts; empty when there is none.
std::string programName(const DesktopEntryFile& entry) {
  auto words = splitShellWords(entry.string("Exec").value_or(""));
  if (!words || words->empty()) return {};
  const std::string& program = words->front();
  return program.substr(program.rfind('/') + 1);
}

// What the index keeps of an entry, or nothing when the entry is not an application to offer
// here.
std::optional<ShownEntry> shownEntry(std::string_view text,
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
  return ShownEntry{std::move(*name), entry->string("StartupWMClass").value_or(""),
                    programName(*entry)};
}

}  // namespace

DesktopEnvironment DesktopEnvironment::fromProcess() {
  return DesktopEnvironment{
      environmentValue("HOME"),          environmentValue("XDG_DATA_HOME"),
      environmentValue("XDG_DATA_DIRS"), environmentValue("XDG_CURRENT_DESKTOP"),
      searchPathFromProcess(),           MessageLocale::fromProcess()};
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
  return scanDesktopEntries(folders, currentDesktops, ProgramSearch(searchPathFromProcess()),
                            messageLanguages(MessageLocale::fromProcess()));
}

std::vector<AppEntry> scanDesktopEntries(const std::vector<std::string>& folders,
                                         const std::vector<std::string>& currentDesktops,
                                         const ProgramSearch& programSearch,
                                         const std::vector<std::string>& languages) {
  AppIndexBuilder builder;
  ProgramLookup programs(programSearch);
  std::string buffer;
  for (const auto& folder : folders) {
    for (const auto& relative : desktopFilesBelow(folder)) {
      std::string id = relative;
      std::replace(id.begin(), id.end(), '/', '-');
      // The first file with an id decides, even when it is hidden or broken: that is how a
      // user's own copy hides or replaces a system entry.
      if (!builder.claim(id)) continue;
      std::string file = folder;
      if (!file.empty() && file.back() != '/') file += '/';
      file += relative;
      auto text = readEntryFile(file.c_str(), buffer);
      if (!text) continue;
      if (auto shown = shownEntry(*text, currentDesktops, languages, programs)) {
        AppEntry app = makeAppEntry(std::move(file), std::move(shown->name), std::move(id));
        app.windowClass = std::move(shown->windowClass);
        app.program = std::move(shown->program);
        builder.addClaimed(std::move(app));
      }
    }
  }
  return std::move(builder).build();
}

AppSource desktopEntrySource(const DesktopEnvironment& environment) {
  auto folders = desktopApplicationFolders(environment);
  auto desktops = splitDesktopList(environment.currentDesktop);
  return AppSource{
      folders, [folders, desktops, path = environment.path, locale = environment.messageLocale] {
        return scanDesktopEntries(folders, desktops, ProgramSearch(path), messageLanguages(locale));
      }};
}

}  // namespace orvik
