/*
 * Times scanApplications over a tree of application bundles written to a temporary folder. The
 * benchmark asks bundleTree for a tree of the wanted size, which writes every bundle's property
 * list on the first request and hands back the same tree afterwards. Writing the files therefore
 * stays outside the timed loop.
 */
#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <fstream>
#include <map>
#include <memory>

#include "index/BundleScanner.h"
#include "support/TempDir.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;

// An Info.plist of the usual size: a few dozen keys besides the identifier.
void writeInfoPlist(const fs::path& bundle, int index) {
  plist_t dict = plist_new_dict();
  std::string id = "org.example.app" + std::to_string(index);
  plist_dict_set_item(dict, "CFBundleIdentifier", plist_new_string(id.c_str()));
  plist_dict_set_item(dict, "CFBundleName",
                      plist_new_string(("App " + std::to_string(index)).c_str()));
  plist_dict_set_item(dict, "CFBundleShortVersionString", plist_new_string("12.4.1"));
  plist_dict_set_item(dict, "CFBundleIconFile", plist_new_string("AppIcon"));
  plist_dict_set_item(dict, "LSMinimumSystemVersion", plist_new_string("11.0"));
  plist_dict_set_item(dict, "NSHighResolutionCapable", plist_new_bool(1));
  // One bundle in fifty is marked as background-only, with the string "YES" rather than a boolean:
  // 6 of 300.
  if (index % 50 == 0) plist_dict_set_item(dict, "LSBackgroundOnly", plist_new_string("YES"));
  plist_t types = plist_new_array();
  for (int t = 0; t < 8; ++t) {
    plist_t type = plist_new_dict();
    plist_dict_set_item(type, "CFBundleTypeName",
                        plist_new_string(("Document " + std::to_string(t)).c_str()));
    plist_dict_set_item(type, "CFBundleTypeRole", plist_new_string("Editor"));
    plist_t extensions = plist_new_array();
    plist_array_append_item(extensions, plist_new_string(("ext" + std::to_string(t)).c_str()));
    plist_dict_set_item(type, "CFBundleTypeExtensions", extensions);
    plist_array_append_item(types, type);
  }
  plist_dict_set_item(dict, "CFBundleDocumentTypes", types);
  char* data = nullptr;
  uint32_t length = 0;
  // Even indexes are written as XML and odd ones as binary, so a scan meets both formats in equal
  // parts.
  if (index % 2 == 0)
    plist_to_xml(dict, &data, &length);
  else
    plist_to_bin(dict, &data, &length);
  // An output stream does not create missing folders, so they have to exist before the file is
  // opened.
  fs::create_directories(bundle / "Contents");
  std::ofstream(bundle / "Contents/Info.plist", std::ios::binary).write(data, length);
  free(data);
  // Setting or appending an item hands it over to its container, so freeing the root also frees
  // the nested arrays, dictionaries and strings.
  plist_free(dict);
}

struct BundleTree {
  testing::TempDir dir;
  BundleLocations locations;
};

// `count` bundles spread as on a real machine: most at the top of the main folder, some in
// vendor folders one level down, a few in the system and user folders.
const BundleTree& bundleTree(int count) {
  // Kept between calls because the benchmark library may run the function several times while it
  // settles on an iteration count.
  static std::map<int, std::unique_ptr<BundleTree>> trees;
  // For a new count, operator[] inserts a null pointer, which is how the first request is told
  // from later ones.
  auto& tree = trees[count];
  if (tree) return *tree;
  tree = std::make_unique<BundleTree>();
  tree->locations = BundleLocations{
      {(tree->dir / "Applications").string(), (tree->dir / "System/Applications").string(),
       (tree->dir / "System/Applications/Utilities").string(),
       (tree->dir / "home/Applications").string()},
      {}};
  for (int i = 0; i < count; ++i) {
    std::string name = "App " + std::to_string(i) + ".app";
    fs::path folder = tree->dir / "Applications";
    // The remainders tested here exclude one another, so each bundle moves at most once. Of 300
    // bundles, 30 go to vendor folders, 30 to the system folder, 15 to its utilities and 30 to the
    // home folder, which leaves 195 at the top. Bundle 41 lands in "Vendor 4".
    if (i % 10 == 1) folder = tree->dir / "Applications" / ("Vendor " + std::to_string(i % 37));
    if (i % 10 == 2) folder = tree->dir / "System/Applications";
    if (i % 20 == 3) folder = tree->dir / "System/Applications/Utilities";
    if (i % 10 == 4) folder = tree->dir / "home/Applications";
    writeInfoPlist(folder / name, i);
  }
  return *tree;
}

void BM_ScanBundles(benchmark::State& state) {
  const auto& tree = bundleTree(static_cast<int>(state.range(0)));
  std::size_t found = 0;
  for (auto _ : state) {
    auto entries = scanApplications(tree.locations);
    found = entries.size();
    benchmark::DoNotOptimize(entries);
  }
  state.counters["apps"] = static_cast<double>(found);
}
BENCHMARK(BM_ScanBundles)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvik
