/*
 * Launches desktop entries, opens URLs and absolute paths with their default application, and
 * shows a file in the file manager. A launch is attempted at once, and its outcome travels through
 * the main queue as an optional failure text, where nothing means success. Revealing a file asks
 * the file manager over the session bus and falls back to opening the containing folder, both
 * without a bus and when the call ends in an error.
 */
#include "linux/GioWorkspace.h"

// GLib names a structure field "signals", which Qt defines as a keyword.
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <filesystem>
#include <optional>

namespace orvik {
namespace {

std::optional<std::string> launchEntry(const std::string& path) {
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(path.c_str());
  // GIO returns null for a missing file and for an unusable entry alike, so the existence check
  // only picks the wording.
  if (!info) {
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
      return "The application entry “" + path + "” does not exist";
    }
    return "The application entry “" + path + "” cannot be read";
  }
  GError* error = nullptr;
  std::optional<std::string> failure;
  if (!g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error)) {
    failure = error ? std::string(error->message) : "The application could not be started";
  }
  g_clear_error(&error);
  g_object_unref(info);
  return failure;
}

std::string toURI(const std::string& urlOrPath) {
  if (urlOrPath.empty() || urlOrPath.front() != '/') return urlOrPath;
  gchar* uri = g_filename_to_uri(urlOrPath.c_str(), nullptr, nullptr);
  if (!uri) return urlOrPath;
  std::string out(uri);
  g_free(uri);
  return out;
}

}  // namespace

GioWorkspace::GioWorkspace(MainQueue& mainQueue) : mainQueue_(mainQueue) {}

void GioWorkspace::openApplication(const std::string& path, LaunchCompletion done) {
  auto failure = launchEntry(path);
  mainQueue_.post([done = std::move(done), failure = std::move(failure)]() mutable {
    if (done) done(std::move(failure));
  });
}

bool GioWorkspace::openURL(const std::string& urlOrPath) {
  std::string uri = toURI(urlOrPath);
  GError* error = nullptr;
  bool opened = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
  g_clear_error(&error);
  return opened;
}

void GioWorkspace::revealFile(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    openURL(folder);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QString::fromStdString(toURI(path))} << QString();
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), &pendingCalls_);
  // With `pendingCalls_` as parent and context, destroying this object drops the outstanding
  // watchers, so the lambda cannot run with a dangling `this`.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &pendingCalls_,
                   [this, folder](QDBusPendingCallWatcher* finished) {
                     if (finished->isError()) openURL(folder);
                     finished->deleteLater();
                   });
}

}  // namespace orvik
