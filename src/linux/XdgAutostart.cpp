/*
 * Makes the program start at login by writing a desktop entry into the user's autostart folder,
 * and undoes that by deleting the entry. Places derives the folders and desktop names from the
 * environment, and Program works out the command to write. The status is read from disk at each
 * call, so changes made elsewhere show up. Registering and unregistering return an error text, or
 * nothing on success.
 */
#include "linux/XdgAutostart.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "linux/XdgAutostartRules.h"

namespace orvik {
namespace {

// Empty parts are dropped, so "/a::/b" gives "/a" and "/b", and callers may take front() of each
// part.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, separator)) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

XdgAutostart::Places XdgAutostart::Places::from(const RuntimeEnvironment& environment) {
  Places places;
  std::string config = environment.configHome;
  // The XDG rules allow only absolute paths here; a relative one is ignored in favour of the
  // default, as is one for the data folder below.
  if (config.empty() || config.front() != '/') config = environment.home + "/.config";
  places.autostartFolder = config + "/autostart";
  std::string dataHome = environment.dataHome;
  if (dataHome.empty() || dataHome.front() != '/') dataHome = environment.home + "/.local/share";
  places.applicationFolders.push_back(dataHome + "/applications");
  std::string dataDirs =
      environment.dataDirs.empty() ? "/usr/local/share:/usr/share" : environment.dataDirs;
  for (const auto& folder : split(dataDirs, ':')) {
    if (folder.front() == '/') places.applicationFolders.push_back(folder + "/applications");
  }
  places.desktops = split(environment.currentDesktop, ':');
  return places;
}

XdgAutostart::Program XdgAutostart::Program::current(const std::string& home) {
  // An AppImage runs from a mount that is gone after the session; the image itself is what
  // starts again. A Flatpak is started through flatpak.
  if (std::string image = environmentValue("APPIMAGE"); !image.empty()) return {{image}, true};
  if (std::string id = environmentValue("FLATPAK_ID"); !id.empty())
    return {{"flatpak", "run", id}, true};
  // `orvik` names itself when it hands the launcher over to the program running now.
  std::string executable = environmentValue("ORVIK_COMMAND");
  // Falls back first to the resolved path of the running process, then, if that comes out empty,
  // to the path Qt reports.
  if (executable.empty())
    executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toStdString();
  if (executable.empty()) executable = QCoreApplication::applicationFilePath().toStdString();
  // The two packaged forms above set this flag outright; here it depends on where the executable
  // lies.
  return {{executable}, isInstalledExecutablePath(executable, home)};
}

XdgAutostart::XdgAutostart(Places places, Program program, Workspace& workspace)
    : places_(std::move(places)), program_(std::move(program)), workspace_(workspace) {}

std::string XdgAutostart::entryPath() const {
  return places_.autostartFolder + "/" + kEntryName;
}

LoginItemStatus XdgAutostart::status() const {
  bool installed = false;
  for (const auto& folder : places_.applicationFolders) {
    if (QFileInfo::exists(QString::fromStdString(folder + "/" + kEntryName))) {
      installed = true;
      break;
    }
  }
  // A missing entry is passed on as nothing, which stays distinct from an entry that exists but is
  // empty.
  return loginItemStatus(readFile(entryPath()), installed);
}

std::optional<std::string> XdgAutostart::registerLoginItem() {
  auto text = autostartEntryText(program_.command);
  if (!text) return "Orvik's path cannot be written into an autostart entry";
  if (!QDir().mkpath(QString::fromStdString(places_.autostartFolder)))
    return "Could not create " + places_.autostartFolder;
  // QSaveFile writes to a temporary file and replaces the entry on commit, so a failure on the
  // way, a short write included, leaves an existing entry as it was.
  QSaveFile file(QString::fromStdString(entryPath()));
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text->data(), static_cast<qint64>(text->size())) !=
          static_cast<qint64>(text->size()) ||
      !file.commit()) {
    return "Could not write " + entryPath() + ": " + file.errorString().toStdString();
  }
  return std::nullopt;
}

std::optional<std::string> XdgAutostart::unregisterLoginItem() {
  // An entry that is already gone counts as removed, so calling this twice succeeds.
  if (::unlink(entryPath().c_str()) == 0 || errno == ENOENT) return std::nullopt;
  return "Could not remove " + entryPath() + ": " + std::strerror(errno);
}

void XdgAutostart::openStartupSettings() {
  for (const auto& tool : startupSettingsTools(places_.desktops)) {
    QString program = QStandardPaths::findExecutable(QString::fromStdString(tool.program));
    if (program.isEmpty()) continue;
    QStringList arguments;
    for (const auto& argument : tool.arguments)
      arguments << QString::fromStdString(argument);
    // A tool that is not installed or does not start gives way to the next; the first that starts
    // ends the search.
    if (QProcess::startDetached(program, arguments)) return;
  }
  // With no tool started, the folder itself is opened. It is created first because it may not
  // exist before the first registration.
  QDir().mkpath(QString::fromStdString(places_.autostartFolder));
  workspace_.openURL(places_.autostartFolder);
}

}  // namespace orvik
