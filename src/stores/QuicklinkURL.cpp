#include "stores/QuicklinkURL.h"

#include <unicode/utf8.h>
#include <uriparser/Uri.h>

namespace orvik {
namespace {

constexpr std::string_view kAllowedPunctuation = "-._~!$'()*,;:@/";
constexpr std::string_view kSchemeForBareAddresses = "https://";

bool isValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT moves `i` past the sequence it read and sets `c` negative when that sequence is
    // ill-formed.
    if (c < 0) return false;
  }
  return true;
}

enum class Parsed { no, withoutScheme, withScheme };

Parsed parse(const std::string& text) {
  UriUriA uri;
  const char* errorPosition = nullptr;
  if (uriParseSingleUriA(&uri, text.c_str(), &errorPosition) != URI_SUCCESS) return Parsed::no;
  const bool hasScheme = uri.scheme.first != nullptr;
  // The scheme is read before this call releases the members; after a failed parse the library has
  // already released them.
  uriFreeUriMembersA(&uri);
  return hasScheme ? Parsed::withScheme : Parsed::withoutScheme;
}

}  // namespace

bool queryAllowed(unsigned char byte) {
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
    return true;
  return byte != 0 && kAllowedPunctuation.find(static_cast<char>(byte)) != std::string_view::npos;
}

std::string percentEncodedQuery(std::string_view query) {
  if (!isValidUtf8(query)) return {};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(query.size());
  for (char c : query) {
    auto byte = static_cast<unsigned char>(c);
    if (queryAllowed(byte)) {
      encoded += c;
    } else {
      // A space (0x20) becomes "%20", and a two-byte "é" becomes "%C3%A9".
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

// An embedded NUL is refused because the parser reads a C string and would judge only the part
// before it.
std::optional<std::string> normalizedURL(std::string_view text) {
  // An empty reference parses, but "https://" alone leads nowhere.
  if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
  std::string url(text);
  switch (parse(url)) {
    case Parsed::no:
      return std::nullopt;
    case Parsed::withScheme:
      return url;
    case Parsed::withoutScheme:
      break;
  }
  url.insert(0, kSchemeForBareAddresses);
  // A valid relative reference need not stay valid behind the prefix, so the whole is parsed
  // again.
  if (parse(url) == Parsed::no) return std::nullopt;
  return url;
}

std::optional<std::string> resolvedURL(const QuicklinkHit& hit) {
  const std::string& url = hit.link.url;
  if (url.find(kQueryPlaceholder) == std::string::npos) return normalizedURL(url);
  const std::string encoded = percentEncodedQuery(hit.query);
  std::string filled;
  std::size_t from = 0;
  // The search runs over the template, not over `filled`, so inserted text is never taken for
  // another slot.
  for (auto at = url.find(kQueryPlaceholder); at != std::string::npos;
       from = at + kQueryPlaceholder.size(), at = url.find(kQueryPlaceholder, from)) {
    filled.append(url, from, at - from);
    filled += encoded;
  }
  filled.append(url, from, std::string::npos);
  return normalizedURL(filled);
}

}  // namespace orvik
