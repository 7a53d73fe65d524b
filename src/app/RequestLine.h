#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

// The requests a client sends to the running launcher over its local socket: one line, a verb
// and its arguments separated by single spaces, each argument percent-encoded (every byte other
// than A-Z a-z 0-9 - . _ ~ as %XX), ending in a line feed. Pure functions; any thread.

// The verb of `orvik query` asked of the launcher. Its arguments: the output format
// (`outputFormatName`), the client's environment key and the text.
inline constexpr std::string_view kQueryVerb = "query";
// The query request's last argument when the search providers are asked too.
inline constexpr std::string_view kProvidersArgument = "providers";

struct RequestLine {
  std::string verb;
  std::vector<std::string> arguments;
  bool operator==(const RequestLine&) const = default;
};

// The line for `verb` and `arguments`, line feed included.
std::string encodeRequest(std::string_view verb, const std::vector<std::string>& arguments);

// The verb and decoded arguments of one line (with or without its line feed); nothing when an
// argument holds a malformed escape or the line holds a byte that must have been escaped.
std::optional<RequestLine> decodeRequest(std::string_view line);

std::string percentEncoded(std::string_view bytes);
std::optional<std::string> percentDecoded(std::string_view text);

// An answer that carries a payload: "ok <byte count>\n" and the bytes.
std::string payloadAnswer(std::string_view payload);

}  // namespace orvik
