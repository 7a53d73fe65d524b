#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/ShellStartup.h"
#include "app/SingleInstance.h"
#include "app/TerminalWelcome.h"
#include "linux/DesktopHotkey.h"
#include "linux/LinuxRuntime.h"
#include "linux/ProcProcesses.h"
#include "linux/QueryService.h"
#include "linux/ShortcutNotice.h"
#include "linux/ToggleChannel.h"
#include "linux/XdgAutostart.h"
#include "ui/AppUpdates.h"
#include "ui/PaletteController.h"
#include "ui/TrayIcon.h"
#include "ui/settings/SettingsWindowController.h"

namespace orvik {

// Creates and holds Orvik's long-lived objects for the life of the process, and starts them in
// order once the event loop is about to run. Main thread.
class AppDelegate {
 public:
  explicit AppDelegate(LinuxRuntime::Options options);
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  void start();
  // What the global shortcut and `orvik toggle` do: hide a visible palette, show a hidden one,
  // with the activation token of the request.
  void toggle(const std::string& activationToken = {});
  // What "Settings…", Ctrl+Comma and `orvik settings` do.
  void showSettings(SettingsTab tab = SettingsTab::general);

 private:
  LinuxRuntime runtime_;
  std::unique_ptr<PaletteController> palette_;
  ProcProcesses processes_;
  SingleInstance singleInstance_;
  DesktopHotkey hotkey_;
  ShellStartup startup_;
  ToggleServer toggleServer_;
  QueryService queryService_;
  ShortcutNotice shortcutNotice_;
  XdgAutostart loginItems_;
  std::unique_ptr<AppUpdates> updates_;  // absent in builds without update checks
  std::unique_ptr<TrayIcon> trayIcon_;
  std::unique_ptr<SettingsWindowController> settings_;
  bool verboseLog_;
  // Only when started from a terminal.
  std::unique_ptr<TerminalWelcomeMoment> welcome_;
};

}  // namespace orvik
