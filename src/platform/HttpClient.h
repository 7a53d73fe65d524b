#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orvik {

// What a GET came back with. Exactly one of three shapes: a transport failure (no response at
// all), a response that is not HTTP (no status), or an HTTP response with its status and body.
struct HttpResult {
  // Set when nothing answered: no network, name lookup, refused connection, TLS, time-out.
  std::optional<std::string> transportError;
  // The HTTP status code; absent for a transport failure or a response that is not HTTP.
  std::optional<int> status;
  // The body bytes as received, whatever their encoding.
  std::string body;
};

// Plain GET requests with the platform's certificate checks. Main thread.
class HttpClient {
 public:
  using Completion = std::function<void(HttpResult)>;

  virtual ~HttpClient() = default;
  // Starts a GET of `url`; `done` runs once, later, on the main thread. Requests still running
  // when the client is destroyed are abandoned without calling `done`.
  virtual void get(const std::string& url, Completion done) = 0;
};

}  // namespace orvik
