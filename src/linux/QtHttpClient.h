#pragma once

#include <QNetworkAccessManager>
#include <chrono>

#include "platform/HttpClient.h"

namespace orvik {

// GET requests through Qt's network stack with its default certificate checks (never turned
// off). A request that makes no progress for `timeout` fails as a transport error. Main thread.
class QtHttpClient : public HttpClient {
 public:
  explicit QtHttpClient(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  void get(const std::string& url, Completion done) override;

 private:
  std::chrono::milliseconds timeout_;
  QNetworkAccessManager network_;
  // Carries the completions; it goes first on destruction, so that replies torn down with the
  // network manager call no one.
  QObject completions_;
};

}  // namespace orvik
