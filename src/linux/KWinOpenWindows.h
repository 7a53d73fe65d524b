#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/OpenWindows.h"

class QDBusMessage;

namespace orvik {

struct KWinAnswerAddress;

// Other applications' windows on KWin (Plasma 5.27 and 6), through its scripting interface: each
// request loads a small script into KWin, runs it and unloads it again; the script sends its
// answer back to an object Orvik exports on the same bus, which takes answers only from KWin.
// Main thread; requests under way end with the object, unanswered.
class KWinOpenWindows : public OpenWindows {
 public:
  // Scripts are written to `scriptFolder` (the user's runtime folder) for KWin to read.
  // `ownPid`'s windows (Orvik's own) are never listed.
  KWinOpenWindows(Log& log, QDBusConnection bus, QString scriptFolder, std::int64_t ownPid);
  ~KWinOpenWindows() override;

  bool supportsWindowList() const override { return true; }
  void listWindows(Listed done) override;
  void focusWindow(const OpenWindow& window, Focused done) override;

 private:
  class AnswerObject;
  struct Request;

  KWinAnswerAddress answerAddress(const std::string& token) const;
  std::string newToken();
  // Loads `script` and runs it; `request->answered` runs once with the answer's arguments, or
  // with none when KWin did not answer.
  void runScript(const std::shared_ptr<Request>& request, const std::string& script);
  void runLoaded(const std::shared_ptr<Request>& request, int scriptId, bool plasma6Path);
  void answer(const QDBusMessage& message);
  void finish(std::shared_ptr<Request> request, const QList<QVariant>& arguments,
              const std::string& error);

  Log& log_;
  QDBusConnection bus_;
  QString scriptFolder_;
  std::int64_t ownPid_;
  QString objectPath_;
  std::unique_ptr<AnswerObject> answers_;
  bool exported_ = false;
  std::uint64_t nextRequest_ = 0;
  std::map<std::string, std::shared_ptr<Request>> pending_;
  QObject requests_;
};

}  // namespace orvik
