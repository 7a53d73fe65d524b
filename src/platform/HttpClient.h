#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace orvik {

// What a GET came back with. Exactly one of three shapes: a transport failure (no response at
// all), a response that is not HTTP (no status), or an HTTP response with its status and body.
struct HttpResult {
  // Set when nothing answered: no network, name lookup, refused connection, TLS, time-out, or a
  // request refused under its limits (see HttpLimits).
  std::optional<std::string> transportError;
  // The HTTP status code; absent for a transport failure or a response that is not HTTP.
  std::optional<int> status;
  // The body bytes as received, whatever their encoding.
  std::string body;
};

// Limits a caller puts on one GET. A request that breaks one fails as a transport error.
struct HttpLimits {
  // The longest body accepted; 0 for no limit.
  std::size_t maxBodyBytes = 0;
  // Only https, for the first request and every redirect; plain http only to a loopback host
  // ("localhost", 127.0.0.0/8, ::1).
  bool httpsOnly = false;
};

// Plain GET requests with the platform's certificate checks. Main thread.
class HttpClient {
 public:
  using Completion = std::function<void(HttpResult)>;

  virtual ~HttpClient() = default;
  // Starts a GET of `url`; `done` runs once, later, on the main thread. Requests still running
  // when the client is destroyed are abandoned without calling `done`.
  virtual void get(const std::string& url, Completion done) = 0;
  // The same under `limits`. A client that cannot hold a request to its limits refuses it: this
  // default passes a request without limits on to `get` and fails any other at once.
  virtual void getWithin(const std::string& url, const HttpLimits& limits, Completion done);
};

}  // namespace orvik
