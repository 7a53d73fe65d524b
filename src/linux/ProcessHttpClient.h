#pragma once

#include <QObject>
#include <QString>
#include <chrono>

#include "platform/HttpClient.h"

namespace orvik {

// GET requests run by the download helper, `orvik-fetch`, one process per request: Qt's network
// stack's requests and the TLS libraries they load stay out of the launcher, which runs all
// session (they held some 4 MB of its memory after a first download). The helper keeps the
// platform's certificate checks and the limits; this side also gives up on a helper that
// outlives its time-out or writes more than a body within the limits could take. Main thread.
class ProcessHttpClient : public HttpClient {
 public:
  explicit ProcessHttpClient(QString helper = installedHelper(),
                             std::chrono::milliseconds timeout = std::chrono::seconds(30));
  ProcessHttpClient(const ProcessHttpClient&) = delete;
  ProcessHttpClient& operator=(const ProcessHttpClient&) = delete;

  void get(const std::string& url, Completion done) override;
  void getWithin(const std::string& url, const HttpLimits& limits, Completion done) override;

  // `orvik-fetch` beside the running program.
  static QString installedHelper();

 private:
  QString helper_;
  std::chrono::milliseconds timeout_;
  // The running helpers' parent; they go after `completions_`, so that a helper still running
  // when the client goes is stopped without calling anyone.
  QObject processes_;
  QObject completions_;
};

}  // namespace orvik
