#pragma once

#include <string>
#include <vector>

#include "linux/LinuxRuntime.h"
#include "platform/LoginItems.h"
#include "platform/Workspace.h"

namespace orvik {

// Starting Orvik at login through an XDG autostart entry, `org.orvik.Orvik.desktop` in the
// user's autostart folder, which every desktop reads at login and whose startup settings switch
// it off in place. Only that one file is ever written or removed. Main thread.
class XdgAutostart : public LoginItems {
 public:
  static constexpr const char* kEntryName = "org.orvik.Orvik.desktop";

  // Where the entry lives and where an installed Orvik's own entry would be.
  struct Places {
    std::string autostartFolder;                  // $XDG_CONFIG_HOME/autostart
    std::vector<std::string> applicationFolders;  // each data folder's "applications"
    std::vector<std::string> desktops;            // XDG_CURRENT_DESKTOP, in order
    static Places from(const RuntimeEnvironment& environment);
  };

  // What the entry runs, and whether that counts as an installation.
  struct Program {
    std::vector<std::string> command;
    bool installed = false;
    // This process: its resolved executable, or the AppImage or Flatpak it runs from.
    static Program current(const std::string& home);
  };

  XdgAutostart(Places places, Program program, Workspace& workspace);

  LoginItemStatus status() const override;
  std::optional<std::string> registerLoginItem() override;
  std::optional<std::string> unregisterLoginItem() override;
  bool runsFromInstalledLocation() const override { return program_.installed; }
  // Plasma's or GNOME Tweaks' startup page where one can be started, else the autostart folder
  // in the file manager.
  void openStartupSettings() override;

  std::string entryPath() const;

 private:
  Places places_;
  Program program_;
  Workspace& workspace_;
};

}  // namespace orvik
