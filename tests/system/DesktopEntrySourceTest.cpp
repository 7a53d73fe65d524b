#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"
#include "system/DesktopEntryScanner.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The source looks programs up in the PATH and shows the translations of the environment it was
// made with, whatever the process's own variables say when it scans.
TEST(DesktopEntrySourceTest, ScansWithTheEnvironmentsPathAndLocale) {
  TempDir dir;
  dir.write("share/applications/tool.desktop",
            "[Desktop Entry]\nType=Application\nName=Tool\nName[de]=Werkzeug\n"
            "Exec=orvik-test-tool --new-window %F\n");
  dir.write("share/applications/checked.desktop",
            "[Desktop Entry]\nType=Application\nName=Checked\nTryExec=orvik-test-check\n"
            "Exec='/bin/sh' -c 'exit 0'\n");
  fs::permissions(dir.write("bin/orvik-test-tool", "#!/bin/sh\n"), fs::perms::owner_all);
  fs::permissions(dir.write("bin/orvik-test-check", "#!/bin/sh\n"), fs::perms::owner_all);
  auto names = [&](std::optional<std::string> path, MessageLocale locale) {
    DesktopEnvironment environment{(dir / "home").string(),  "",
                                   (dir / "share").string(), "",
                                   std::move(path),          std::move(locale)};
    std::vector<std::string> shown;
    for (const auto& entry : desktopEntrySource(environment).scanApplications())
      shown.push_back(entry.name);
    return shown;
  };
  using Names = std::vector<std::string>;
  std::string bin = (dir / "bin").string();

  EXPECT_EQ(names(bin, {}), Names({"Checked", "Tool"}));
  EXPECT_EQ(names("/nowhere:" + bin, {"", "", "de_AT.UTF-8", "fr_FR"}),
            Names({"Checked", "Werkzeug"}));
  EXPECT_EQ(names("/nowhere", {}), Names());
  // Unset, PATH ends in the current folder.
  fs::path folder = fs::current_path();
  fs::current_path(dir / "bin");
  EXPECT_EQ(names(std::nullopt, {"de", "", "", ""}), Names({"Checked", "Werkzeug"}));
  fs::current_path(folder);
}

}  // namespace
}  // namespace orvik
