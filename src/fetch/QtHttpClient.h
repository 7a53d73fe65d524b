#pragma once

#include <QNetworkAccessManager>
#include <chrono>

#include "platform/HttpClient.h"

class QNetworkRequest;
class QUrl;

namespace orvik {

// GET requests through Qt's network stack with its default certificate checks (never turned
// off). A request that makes no progress for `timeout` fails as a transport error. Requests say
// they come from Orvik (some feeds refuse clients that do not name themselves). Main thread.
class QtHttpClient : public HttpClient {
 public:
  explicit QtHttpClient(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  void get(const std::string& url, Completion done) override;
  // Checks the size as the body arrives (and the announced size before it does), and every
  // redirect before following it.
  void getWithin(const std::string& url, const HttpLimits& limits, Completion done) override;

  // Whether `url` may be fetched when only https is allowed: https, or http to a loopback host.
  static bool isSecureOrLoopback(const QUrl& url);

 private:
  void start(const QNetworkRequest& request, const HttpLimits& limits, Completion done);

  std::chrono::milliseconds timeout_;
  QNetworkAccessManager network_;
  // Carries the completions; it goes first on destruction, so that replies torn down with the
  // network manager call no one.
  QObject completions_;
};

}  // namespace orvik
