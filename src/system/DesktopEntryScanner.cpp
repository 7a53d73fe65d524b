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
#include <unordered_set>

#include "index/AppIndexBuilder.h"
#include "index/DesktopEntryFile.h"
#include "index/DesktopEntryRules.h"
#include "system/AppIndexCache.h"
#include "system/ShellWords.h"
#include "text/TitleOrder.h"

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
// relative to the top folder, and to `listing` the stamp of each folder listed and of each link
// that leads nowhere (yet). The entry type from the listing saves a stat per file; links are
// followed.
void collectDesktopFiles(const std::string& top, const std::string& relative, int depth,
                         std::vector<std::string>& files, std::vector<StampedPath>& listing,
                         std::int64_t settledLimit) {
  std::string folder = relative.empty() ? top : top + "/" + relative;
  auto stamped = [&](std::string path, FileStamp stamp) {
    bool settled = stamp.settledBefore(settledLimit);
    listing.push_back(StampedPath{std::move(path), stamp, settled});
  };
  DIR* listed = ::opendir(folder.c_str());
  if (!listed) {
    // Also a folder that is not there: it is listed once it appears.
    FileStamp stamp = stampOfPath(folder.c_str());
    return stamped(std::move(folder), stamp);
  }
  // Taken before the entries are read: a change while they are read shows next time.
  stamped(folder, stampOfDescriptor(::dirfd(listed)));
  while (const dirent* entry = ::readdir(listed)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    bool isFile = entry->d_type == DT_REG;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      std::string path = folder + "/" + std::string(name);
      if (::stat(path.c_str(), &info) != 0) {
        stamped(std::move(path), FileStamp{});
        continue;
      }
      isFolder = S_ISDIR(info.st_mode);
      isFile = S_ISREG(info.st_mode);
    }
    std::string path = relative.empty() ? std::string(name) : relative + "/" + std::string(name);
    if (isFile && isDesktopFileName(name)) files.push_back(path);
    if (isFolder && depth < kMaxFolderDepth)
      collectDesktopFiles(top, path, depth + 1, files, listing, settledLimit);
  }
  ::closedir(listed);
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
std::vector<std::string> desktopFilesBelow(const std::string& folder,
                                           std::vector<StampedPath>& listing,
                                           std::int64_t settledLimit) {
  std::vector<std::string> files;
  std::string top = folder;
  while (top.size() > 1 && top.back() == '/')
    top.pop_back();
  collectDesktopFiles(top, "", 0, files, listing, settledLimit);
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
bool canStart(const EntryReading& reading, ProgramLookup& programs) {
  if (!reading.tryExec.empty() && !programs.installed(reading.tryExec)) return false;
  return reading.execProgram.empty() || programs.installed(reading.execProgram);
}

}  // namespace

std::optional<std::string_view> readEntryFile(const char* path, std::string& buffer,
                                              FileStamp* stamp) {
  constexpr std::size_t kMaxEntryBytes = 16 * 1024 * 1024;
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  if (stamp) *stamp = stampOfDescriptor(fd);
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

// What the index takes from an entry's text; not offered when it is no application to offer in
// `currentDesktops`.
EntryReading readEntry(std::string_view text, const std::vector<std::string>& currentDesktops,
                       const std::vector<std::string>& languages) {
  EntryReading reading;
  auto entry = DesktopEntryFile::parse(text);
  if (!entry) return reading;
  if (entry->string("Type") != "Application") return reading;
  if (entry->boolean("Hidden") || entry->boolean("NoDisplay")) return reading;
  if (!shownInDesktops(entry->stringList("OnlyShowIn"), entry->stringList("NotShowIn"),
                       currentDesktops))
    return reading;
  std::string exec = entry->string("Exec").value_or("");
  if (!exec.empty()) {
    auto words = splitShellWords(exec);
    if (!words) return reading;
    reading.execProgram = std::move(words->front());
  }
  auto name = entry->localeString("Name", languages);
  if (!name || name->empty()) return reading;
  reading.offered = true;
  reading.name = std::move(*name);
  reading.windowClass = entry->string("StartupWMClass").value_or("");
  reading.tryExec = entry->string("TryExec").value_or("");
  return reading;
}

// The desktop files that decide their ids, in the order found: the first file with an id
// decides, even when it is hidden or broken. That is how a user's own copy hides or replaces a
// system entry.
std::vector<ListedEntry> listEntries(const std::vector<std::string>& folders,
                                     std::vector<StampedPath>& listing, std::int64_t settledLimit) {
  std::vector<ListedEntry> entries;
  std::unordered_set<std::string> ids;
  for (const auto& folder : folders) {
    for (const auto& relative : desktopFilesBelow(folder, listing, settledLimit)) {
      std::string id = relative;
      std::replace(id.begin(), id.end(), '/', '-');
      if (!ids.insert(id).second) continue;
      std::string file = folder;
      if (!file.empty() && file.back() != '/') file += '/';
      file += relative;
      entries.push_back(ListedEntry{std::move(id), StampedPath{std::move(file), {}, false}, {}});
    }
  }
  return entries;
}

// Whether every folder listed (and every link that led nowhere) is as it was.
bool listingUnchanged(const std::vector<StampedPath>& listing) {
  return std::all_of(listing.begin(), listing.end(), [](const StampedPath& item) {
    return item.settled && stampOfPath(item.path.c_str()) == item.stamp;
  });
}

// Reads `entry`'s file afresh.
void readListedEntry(ListedEntry& entry, const std::vector<std::string>& currentDesktops,
                     const std::vector<std::string>& languages, std::int64_t settledLimit,
                     std::string& buffer) {
  FileStamp stamp;
  auto text = readEntryFile(entry.file.path.c_str(), buffer, &stamp);
  entry.file.stamp = stamp;
  // A file that could not be read is tried again next time, whatever kept it from being read.
  entry.file.settled = text && stamp.settledBefore(settledLimit);
  entry.reading = text ? readEntry(*text, currentDesktops, languages) : EntryReading{};
}

// Whether `order` lists each of the positions in `shown` once and nothing else.
bool isOrderOf(const std::vector<std::uint32_t>& order, const std::vector<std::uint32_t>& shown,
               std::size_t entryCount) {
  if (order.size() != shown.size()) return false;
  std::vector<char> seen(entryCount, 0);
  for (std::uint32_t i : shown)
    seen[i] = 1;
  for (std::uint32_t i : order) {
    if (i >= entryCount || seen[i] != 1) return false;
    seen[i] = 2;
  }
  return true;
}

// The file name of the program an Exec line starts ("firefox" for "/usr/bin/firefox %u").
std::string programName(const std::string& execProgram) {
  return execProgram.substr(execProgram.rfind('/') + 1);
}

}  // namespace

DesktopEnvironment DesktopEnvironment::fromProcess() {
  return DesktopEnvironment{
      environmentValue("HOME"),          environmentValue("XDG_DATA_HOME"),
      environmentValue("XDG_DATA_DIRS"), environmentValue("XDG_CURRENT_DESKTOP"),
      searchPathFromProcess(),           MessageLocale::fromProcess(),
      environmentValue("XDG_CACHE_HOME")};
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
  return scanDesktopEntries(folders, currentDesktops, programSearch, languages, std::nullopt,
                            settledLimitNow())
      .apps;
}

DesktopEntryScan scanDesktopEntries(const std::vector<std::string>& folders,
                                    const std::vector<std::string>& currentDesktops,
                                    const ProgramSearch& programSearch,
                                    const std::vector<std::string>& languages,
                                    std::optional<AppIndexRecord> previous,
                                    std::int64_t settledLimit) {
  // What the files said holds only for the same folders, desktops and languages.
  if (previous && (previous->folders != folders || previous->currentDesktops != currentDesktops ||
                   previous->languages != languages))
    previous.reset();
  DesktopEntryScan scan;
  AppIndexRecord& record = scan.record;
  std::unordered_map<std::string, ListedEntry> earlier;
  if (previous && listingUnchanged(previous->listing)) {
    record = std::move(*previous);
  } else {
    record = AppIndexRecord{};
    record.folders = folders;
    record.currentDesktops = currentDesktops;
    record.languages = languages;
    record.entries = listEntries(folders, record.listing, settledLimit);
    scan.listedAgain = true;
    scan.changed = true;
    if (previous) {
      for (auto& entry : previous->entries)
        earlier.emplace(entry.file.path, std::move(entry));
    }
  }

  // The files whose earlier reading may still hold, stamped all together.
  std::vector<ListedEntry*> befores(record.entries.size(), nullptr);
  std::vector<const std::string*> unsure;
  for (std::size_t i = 0; i < record.entries.size(); ++i) {
    ListedEntry& entry = record.entries[i];
    ListedEntry* before = &entry;
    if (scan.listedAgain) {
      auto found = earlier.find(entry.file.path);
      before = found == earlier.end() ? nullptr : &found->second;
    }
    if (!before || !before->file.settled) continue;
    befores[i] = before;
    unsure.push_back(&entry.file.path);
  }
  const std::vector<FileStamp> stamps = stampEach(unsure);

  std::string buffer;
  std::size_t stamped = 0;
  for (std::size_t i = 0; i < record.entries.size(); ++i) {
    ListedEntry& entry = record.entries[i];
    ListedEntry* before = befores[i];
    if (before && stamps[stamped++] == before->file.stamp) {
      if (before != &entry) {
        entry.file = before->file;
        entry.reading = std::move(before->reading);
      }
      continue;
    }
    ++scan.filesRead;
    ListedEntry fresh{entry.desktopFileID, StampedPath{entry.file.path, {}, false}, {}};
    readListedEntry(fresh, currentDesktops, languages, settledLimit, buffer);
    if (!(fresh == entry)) scan.changed = true;
    entry = std::move(fresh);
  }

  // Whether the programs are installed is asked afresh each time: a program comes and goes
  // without its desktop file changing.
  ProgramLookup programs(programSearch);
  std::vector<std::uint32_t> shown;
  for (std::uint32_t i = 0; i < record.entries.size(); ++i) {
    const EntryReading& reading = record.entries[i].reading;
    if (reading.offered && canStart(reading, programs)) shown.push_back(i);
  }
  std::string titleOrder = titleOrderName();
  const bool orderKnown = !scan.changed && record.titleOrder == titleOrder &&
                          isOrderOf(record.shownOrder, shown, record.entries.size());
  const auto& order = orderKnown ? record.shownOrder : shown;
  std::vector<AppEntry> apps;
  apps.reserve(order.size());
  for (std::uint32_t i : order) {
    const ListedEntry& entry = record.entries[i];
    AppEntry app = makeAppEntry(entry.file.path, entry.reading.name, entry.desktopFileID);
    app.windowClass = entry.reading.windowClass;
    app.program = programName(entry.reading.execProgram);
    apps.push_back(std::move(app));
  }
  // Told apart by name where needed (which does not depend on the order), then sorted by name.
  apps = disambiguateNames(std::move(apps));
  if (!orderKnown) {
    auto sorted = nameOrder(apps);
    std::vector<AppEntry> byName;
    byName.reserve(apps.size());
    record.shownOrder.clear();
    for (std::size_t position : sorted) {
      byName.push_back(std::move(apps[position]));
      record.shownOrder.push_back(shown[position]);
    }
    apps = std::move(byName);
    record.titleOrder = std::move(titleOrder);
    scan.changed = true;
  }
  scan.apps = std::move(apps);
  return scan;
}

AppSource desktopEntrySource(const DesktopEnvironment& environment) {
  auto folders = desktopApplicationFolders(environment);
  auto desktops = splitDesktopList(environment.currentDesktop);
  auto cacheFile = appIndexCacheFile(environment.cacheHome, environment.home);
  return AppSource{
      folders,
      [folders, desktops, path = environment.path, locale = environment.messageLocale, cacheFile] {
        ProgramSearch programs(path);
        auto languages = messageLanguages(locale);
        if (!cacheFile) return scanDesktopEntries(folders, desktops, programs, languages);
        return scanDesktopEntriesWithCache(*cacheFile, folders, desktops, programs, languages).apps;
      }};
}

}  // namespace orvik
