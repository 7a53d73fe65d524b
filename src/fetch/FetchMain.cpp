/*
 * Parses the command line, runs one GET inside a Qt event loop and writes the encoded result to
 * stdout. The completion sets the exit status and ends the loop. A failed download is still a
 * result: the status is 0 once it is written, 1 when writing fails and 2 on bad usage.
 */
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fetch/QtHttpClient.h"
#include "system/FetchOutput.h"

// The download helper: one GET through Qt's network stack, its outcome written to standard
// output for the launcher that started it (see system/FetchOutput.h). Installed beside the
// desktop program, which alone starts it:
//   orvik-fetch [--https-only] [--max-bytes N] [--timeout-ms N] [--] URL
namespace {

struct FetchRequest {
  std::string url;
  orvik::HttpLimits limits;
  std::chrono::milliseconds timeout = std::chrono::seconds(30);
};

std::optional<unsigned long long> count(const char* text) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  // strtoull itself would accept leading spaces and a sign, so the first character must be a
  // digit, and nothing may follow the number: "-1", " 5" and "10k" are refused.
  if (*text < '0' || *text > '9' || *end != '\0') return std::nullopt;
  return value;
}

std::optional<FetchRequest> parse(int argc, char** argv) {
  FetchRequest request;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (options && argument == "--") {
      options = false;
    } else if (!options || !argument.starts_with("--")) {
      // Reached by the first plain argument, or by one after "--", even if it starts with dashes.
      // A second URL is an error.
      if (!request.url.empty()) return std::nullopt;
      request.url = argument;
    } else if (argument == "--https-only") {
      request.limits.httpsOnly = true;
    } else if ((argument == "--max-bytes" || argument == "--timeout-ms") && i + 1 < argc) {
      // Moves i on to the value; `argument` still names the option, which the test below relies
      // on. An option at the very end has no value and falls through to the refusal.
      const auto value = count(argv[++i]);
      if (!value) return std::nullopt;
      if (argument == "--max-bytes")
        request.limits.maxBodyBytes = static_cast<std::size_t>(*value);
      else
        request.timeout = std::chrono::milliseconds(*value);
    } else {
      return std::nullopt;
    }
  }
  if (request.url.empty()) return std::nullopt;
  return request;
}

bool writeAll(const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
    // A signal before any byte was written is no failure. A short write, common on a pipe, goes
    // round again from the new offset.
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const auto request = parse(argc, argv);
  if (!request) {
    std::fputs(
        "usage: orvik-fetch [--https-only] [--max-bytes N] [--timeout-ms N] [--] URL\n"
        "Started by Orvik to download a file; not meant to be run by hand.\n",
        stderr);
    return 2;
  }
  // Must exist before the HTTP client, whose network manager needs an application object.
  QCoreApplication application(argc, argv);
  orvik::QtHttpClient http(request->timeout);
  int status = 1;
  http.getWithin(request->url, request->limits, [&status](orvik::HttpResult result) {
    status = writeAll(orvik::encodeFetchOutput(result)) ? 0 : 1;
    QCoreApplication::exit(status);
  });
  QCoreApplication::exec();
  return status;
}
