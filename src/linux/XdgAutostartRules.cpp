#include "linux/XdgAutostartRules.h"

#include <algorithm>

#include "index/DesktopEntryFile.h"
#include "text/Utf8Text.h"

namespace orvik {
namespace {

// X-GNOME-Autostart-enabled switches an entry off only with a value the desktop reads as false;
// anything else leaves it on.
bool isSwitchedOff(const std::optional<std::string>& value) {
  if (!value) return false;
  std::string_view text = *value;
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text == "false" || text == "0";
}

// Characters the desktop's Exec parser treats specially outside double quotes, and the blanks a
// key file's reader trims from the ends of a value.
bool needsQuoting(std::string_view argument) {
  if (argument.empty()) return true;
  return argument.find_first_of(" \t\f\v\"'\\><~|&;$*?#()`") != std::string_view::npos;
}

bool canStandInEntry(std::string_view argument) {
  return argument.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos &&
         isUtf8(argument);
}

}  // namespace

LoginItemStatus loginItemStatus(const std::optional<std::string>& entryText, bool installed) {
  auto entry = entryText ? DesktopEntryFile::parse(*entryText) : std::nullopt;
  if (!entry || !entry->string("Exec"))
    return installed ? LoginItemStatus::notRegistered : LoginItemStatus::notFound;
  if (entry->boolean("Hidden") || isSwitchedOff(entry->string("X-GNOME-Autostart-enabled")))
    return LoginItemStatus::requiresApproval;
  return LoginItemStatus::enabled;
}

std::optional<std::string> execValue(const std::vector<std::string>& command) {
  if (command.empty()) return std::nullopt;
  std::string exec;
  for (const std::string& argument : command) {
    if (!canStandInEntry(argument)) return std::nullopt;
    if (!exec.empty()) exec += ' ';
    // First the Exec syntax: quotes where needed, backslash before the four characters that
    // stay special inside them, and "%%" for a percent sign that is not a field code.
    std::string quoted;
    bool quote = needsQuoting(argument);
    if (quote) quoted += '"';
    for (char c : argument) {
      if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
      if (c == '%') quoted += '%';
      quoted += c;
    }
    if (quote) quoted += '"';
    // Then the key file's own escaping of the whole value.
    for (char c : quoted) {
      if (c == '\\') exec += '\\';
      exec += c;
    }
  }
  return exec;
}

std::optional<std::string> autostartEntryText(const std::vector<std::string>& command) {
  auto exec = execValue(command);
  if (!exec) return std::nullopt;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Orvik\n"
         "Comment=Start Orvik when you log in, so its shortcut works at once\n"
         "Exec=" +
         *exec +
         "\n"
         "Icon=org.orvik.Orvik\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool isInstalledExecutablePath(std::string_view executable, std::string_view home) {
  if (!executable.starts_with('/')) return false;
  auto slash = executable.rfind('/');
  std::string_view folder = executable.substr(0, slash);
  if (slash + 1 == executable.size() || !(folder == "/bin" || folder.ends_with("/bin")))
    return false;
  if (folder.starts_with("/usr/") || folder.starts_with("/opt/")) return true;
  while (home.size() > 1 && home.ends_with('/'))
    home.remove_suffix(1);
  if (home.empty() || home == "/") return false;
  std::string local = std::string(home) + "/.local/";
  return folder.starts_with(local);
}

std::vector<StartupSettingsTool> startupSettingsTools(const std::vector<std::string>& desktops) {
  std::vector<StartupSettingsTool> tools;
  if (std::find(desktops.begin(), desktops.end(), "KDE") != desktops.end()) {
    tools.push_back({"systemsettings", {"kcm_autostart"}});
    tools.push_back({"systemsettings5", {"kcm_autostart"}});
  }
  tools.push_back({"gnome-tweaks", {}});
  return tools;
}

}  // namespace orvik
