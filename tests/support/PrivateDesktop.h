#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/Eventually.h"
#include "support/TempDir.h"

namespace orvik::testing {

// A desktop of the test's own: its own home, data and configuration folders, a program that
// writes its arguments (one per line) to the file named first, entries that run it, and handlers
// for the "orviktest:" scheme and for folders. Create it in main, before GIO or Qt read the XDG
// variables.
struct PrivateDesktop {
  TempDir root;
  std::filesystem::path recorder = root / "bin/record-args";
  std::filesystem::path launched = root / "launched.txt";
  std::filesystem::path opened = root / "opened.txt";
  std::filesystem::path folderOpened = root / "folder.txt";
  std::filesystem::path pwned = root / "pwned";
  std::filesystem::path applications = root / "data/applications";

  PrivateDesktop() {
    namespace fs = std::filesystem;
    root.write("bin/record-args",
               "#!/bin/sh\nout=\"$1\"; shift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
               "\"$out.part\" && mv \"$out.part\" \"$out\"\n");
    fs::permissions(recorder, fs::perms::owner_all);
    writeEntry("recorder.desktop", recorder.string() + " " + launched.string() + " '$(touch " +
                                       pwned.string() + "); echo' %U");
    writeEntry("scheme-handler.desktop", recorder.string() + " " + opened.string() + " %u",
               "MimeType=x-scheme-handler/orviktest;\n");
    writeEntry("folder-handler.desktop", recorder.string() + " " + folderOpened.string() + " %u",
               "MimeType=inode/directory;\n");
    writeEntry("missing-program.desktop", (root / "bin/not-there").string());
    root.write("config/mimeapps.list",
               "[Default Applications]\nx-scheme-handler/orviktest=scheme-handler.desktop\n"
               "inode/directory=folder-handler.desktop\n");
    fs::create_directories(root / "sysdata");
    fs::create_directories(root / "home");
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root / "sysdata").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "sysconfig").c_str(), 1);
    setenv("GIO_USE_VFS", "local", 1);
    // No file manager answers on this bus, so revealing falls back to opening the folder.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-bus").string()).c_str(), 1);
  }

  void writeEntry(const std::string& name, const std::string& exec, const std::string& extra = "") {
    root.write("data/applications/" + name,
               "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extra);
  }

  // The arguments the recorder wrote to `file`, once it appears (thirty seconds at most); the file
  // is removed so that the next run can be told apart.
  static std::optional<std::vector<std::string>> recorded(const std::filesystem::path& file) {
    if (!eventually([&] { return std::filesystem::exists(file); })) return std::nullopt;
    std::istringstream in(TempDir::read(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    std::filesystem::remove(file);
    return lines;
  }
};

}  // namespace orvik::testing
