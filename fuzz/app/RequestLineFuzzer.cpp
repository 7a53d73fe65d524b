// A line read from the launcher's socket, sent by any local program: decoding never crashes, and
// whatever decodes (as a query or as a toggle) is what the client's encoder would have sent for
// it, so the two sides of the socket agree on every request either can make. The same bytes are
// also tried as the startup id a launcher hands Orvik.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/RequestLine.h"
#include "linux/ToggleRequest.h"

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "request_line_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Any bytes survive the client's escaping.
  const auto decoded = orvik::percentDecoded(orvik::percentEncoded(bytes));
  check(decoded && *decoded == bytes, "escaped bytes do not decode to themselves");

  (void)orvik::startupIdTimestamp(bytes);

  std::string_view withoutBreak = bytes;
  if (withoutBreak.ends_with('\n')) withoutBreak.remove_suffix(1);
  if (const auto toggle = orvik::parseToggleRequest(withoutBreak)) {
    std::string line = orvik::toggleRequestLine(toggle->activationToken);
    check(line.ends_with('\n'), "a toggle request does not end its line");
    line.pop_back();
    const auto again = orvik::parseToggleRequest(line);
    check(again && again->activationToken == toggle->activationToken,
          "a toggle request reads back with another token");
  }

  const auto request = orvik::decodeRequest(bytes);
  if (!request) return 0;
  check(!request->verb.empty(), "a request without a verb");
  const std::string line = orvik::encodeRequest(request->verb, request->arguments);
  check(line.ends_with('\n'), "an encoded request does not end its line");
  const auto again = orvik::decodeRequest(line);
  check(again.has_value(), "an encoded request does not decode");
  check(*again == *request, "an encoded request decodes to another request");
  return 0;
}
