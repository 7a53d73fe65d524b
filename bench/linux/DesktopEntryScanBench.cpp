/*
 * Times scanDesktopEntries over a user folder and a system folder filled with generated entries.
 * entryTree writes the files on the first request for a given count, taking their text from
 * desktopEntry, and keeps the tree for later calls. The timed loop thus covers the scan and not
 * the writing.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "support/TempDir.h"
#include "system/DesktopEntryScanner.h"

namespace orvik {
namespace {

// A desktop entry of the usual size: translated names and comments, keywords, MIME types.
std::string desktopEntry(int index) {
  std::string n = std::to_string(index);
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Application " + n + "\n";
  for (const char* locale : {"de", "fr", "es", "it", "nl", "pt_BR", "ru", "ja", "zh_CN", "pl", "sv",
                             "cs", "tr", "uk", "ko"}) {
    text += std::string("Name[") + locale + "]=Application " + n + " " + locale + "\n";
    text += std::string("Comment[") + locale + "]=Edits documents of kind " + n + "\n";
  }
  text += "GenericName=Editor\nComment=Edits documents\nExec=true %U\nIcon=app" + n +
          "\nTerminal=false\nCategories=Utility;TextEditor;\nKeywords=text;edit;write;\n"
          "MimeType=text/plain;text/x-c;text/x-python;application/x-shellscript;\n"
          "StartupNotify=true\n";
  // This has to come before the action group below, or the key would belong to the action instead
  // of the application. It hides 8 of 300 entries.
  if (index % 40 == 0) text += "NoDisplay=true\n";
  // A second group with its own Name and Exec, which must not be taken for the application's.
  text += "\n[Desktop Action new-window]\nName=New Window\nExec=true --new-window\n";
  return text;
}

struct EntryTree {
  testing::TempDir dir;
  std::vector<std::string> folders;
};

// `count` entries: most in the system folder (some in a vendor sub-folder), a tenth in the
// user's folder, a few of those overriding system ones.
const EntryTree& entryTree(int count) {
  static std::map<int, std::unique_ptr<EntryTree>> trees;
  auto& tree = trees[count];
  if (tree) return *tree;
  tree = std::make_unique<EntryTree>();
  // The user's folder comes first, matching the precedence the XDG base directories give user data
  // over system data.
  tree->folders = {(tree->dir / "home/applications").string(),
                   (tree->dir / "usr/share/applications").string()};
  for (int i = 0; i < count; ++i) {
    std::string file = "usr/share/applications/org.example.App" + std::to_string(i) + ".desktop";
    if (i % 10 == 1) file = "home/applications/org.example.App" + std::to_string(i) + ".desktop";
    // This never undoes the line above, as no index satisfies both tests. Of 300 entries, 30 go to
    // the user's folder and 12 to the vendor sub-folder.
    if (i % 25 == 2) file = "usr/share/applications/vendor/app" + std::to_string(i) + ".desktop";
    tree->dir.write(file, desktopEntry(i));
    // Such an entry is already in the system folder, so the same file name now exists in both
    // places. For a count of 300 this happens at 5, 105 and 205, giving 303 files.
    if (i % 100 == 5)
      tree->dir.write("home/applications/org.example.App" + std::to_string(i) + ".desktop",
                      desktopEntry(i));
  }
  return *tree;
}

void BM_ScanDesktopEntries(benchmark::State& state) {
  const auto& tree = entryTree(static_cast<int>(state.range(0)));
  std::size_t found = 0;
  for (auto _ : state) {
    auto entries = scanDesktopEntries(tree.folders, {"GNOME"});
    found = entries.size();
    benchmark::DoNotOptimize(entries);
  }
  state.counters["apps"] = static_cast<double>(found);
}
BENCHMARK(BM_ScanDesktopEntries)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvik
