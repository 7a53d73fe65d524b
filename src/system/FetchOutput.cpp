/*
 * Both directions share the same three constants, so writer and reader agree on the first line.
 * Only that line is interpreted; what follows a status line is copied as raw bytes, so a body may
 * hold line breaks.
 */
#include "system/FetchOutput.h"

#include <algorithm>
#include <charconv>

namespace orvik {
namespace {

constexpr std::string_view kStatus = "status ";
constexpr std::string_view kNoStatus = "none";
constexpr std::string_view kFailed = "failed ";

}  // namespace

std::string encodeFetchOutput(const HttpResult& result) {
  if (result.transportError) {
    std::string message = *result.transportError;
    // The reader stops at the first '\n', so a break left in would cut the message short: "a\nb"
    // is sent as "failed a b\n".
    std::replace_if(
        message.begin(), message.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return std::string(kFailed) + message + "\n";
  }
  std::string out(kStatus);
  out += result.status ? std::to_string(*result.status) : std::string(kNoStatus);
  out += '\n';
  out += result.body;
  return out;
}

HttpResult decodeFetchOutput(std::string_view output, std::string_view helper) {
  HttpResult result;
  const auto lineEnd = output.find('\n');
  // With no line break the line may be cut off midway, so "status 20" matches neither prefix and
  // ends as a transport error.
  const std::string_view line =
      lineEnd == std::string_view::npos ? std::string_view() : output.substr(0, lineEnd);
  if (line.starts_with(kFailed)) {
    result.transportError = std::string(line.substr(kFailed.size()));
    return result;
  }
  if (line.starts_with(kStatus)) {
    const std::string_view code = line.substr(kStatus.size());
    int status = 0;
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), status);
    // The whole code must be a number that fits an int: "200x" stops before its end and is
    // refused.
    const bool numbered = !code.empty() && error == std::errc() && end == code.data() + code.size();
    if (numbered || code == kNoStatus) {
      if (numbered) result.status = status;
      result.body = std::string(output.substr(lineEnd + 1));
      return result;
    }
  }
  result.transportError = "The download helper " + std::string(helper) + " gave no answer.";
  return result;
}

}  // namespace orvik
