#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/SettingsTab.h"

namespace orvik {

// `orvik settings [TAB]` over the launcher's local socket: the request "settings TAB" (the tab
// percent-encoded, as every argument on that socket is), answered "ok" once the window is on
// its way, or "error REASON".

// The request line, with its line break.
QByteArray settingsRequest(SettingsTab tab);

// The answer to `line` (with or without its line break) when it is a settings request, nothing
// when it is some other request.
// `show` runs for a valid one, after the answer has been decided. Main thread.
std::optional<QByteArray> answerSettingsRequest(const QByteArray& line,
                                                const std::function<void(SettingsTab)>& show);

enum class SettingsRequestResult { ok, notRunning, refused };

// Sends the request to the launcher at `path` and waits for its answer. `refusal` receives the
// launcher's reason when it refuses. Blocking; any thread.
SettingsRequestResult sendSettingsRequest(
    SettingsTab tab, const QString& path, std::string* refusal = nullptr,
    std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

// The command: asks the running launcher to show the window, starting `launcher` (this same
// program, run without arguments) first when none is running. Returns the exit status: 0 shown,
// 1 no launcher answered, 2 bad usage.
int runSettingsCommand(const std::vector<std::string>& arguments, const QString& path,
                       const std::string& launcher);

}  // namespace orvik
