#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "stores/Quicklink.h"

namespace orvik {

// Turning a quicklink into the address it opens. Pure functions; any thread.

// The slot in a template that the typed text fills.
inline constexpr std::string_view kQueryPlaceholder = "{query}";

// Whether a byte may stand unencoded in the filled-in query: ASCII letters and digits and
// - . _ ~ ! $ ' ( ) * , ; : @ /. Everything else, & = + ? # and space included, is
// percent-encoded, so text the user types reaches the site as data, never as URL syntax.
bool queryAllowed(unsigned char byte);

// `query` with every byte of its UTF-8 form outside `queryAllowed` written as %XX. Text that is
// not valid UTF-8 cannot be encoded and gives the empty string.
std::string percentEncodedQuery(std::string_view query);

// The text as an absolute URL: itself when it parses with a scheme, otherwise "https://" in
// front of it when that parses; nothing when neither does (or the text is empty).
std::optional<std::string> normalizedURL(std::string_view text);

// The URL a matched quicklink opens: the encoded query in every slot of the template, or the
// template alone when it has no slot.
std::optional<std::string> resolvedURL(const QuicklinkHit& hit);

}  // namespace orvik
