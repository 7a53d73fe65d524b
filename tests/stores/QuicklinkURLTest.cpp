#include <gtest/gtest.h>

#include <string>

#include "stores/QuicklinkURL.h"

namespace orvik {
namespace {

QuicklinkHit hit(std::string url, std::string query) {
  return {{"g", "Search", std::move(url)}, std::move(query)};
}

TEST(QuicklinkURL, EncodesTheQueryByteByByte) {
  struct Case {
    const char* query;
    const char* encoded;
  } cases[] = {
      {"", ""},
      {"a&b=c d", "a%26b%3Dc%20d"},
      {"\u00e9", "%C3%A9"},
      {"1+1?#x", "1%2B1%3F%23x"},
      {"-._~!$'()*,;:@/", "-._~!$'()*,;:@/"},
      {"%20", "%2520"},  // a typed percent sign is data too
      {"[]{}<>\"\\^`|", "%5B%5D%7B%7D%3C%3E%22%5C%5E%60%7C"},
      {"\U0001F600", "%F0%9F%98%80"},
      {"tab\there", "tab%09here"},
      {"bad\xff", ""},  // not UTF-8: cannot be encoded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(percentEncodedQuery(c.query), c.encoded);
  }
}

TEST(QuicklinkURL, QueryAllowedIsExactlyTheDocumentedSet) {
  std::string allowed;
  for (int byte = 0; byte < 256; ++byte) {
    if (queryAllowed(static_cast<unsigned char>(byte))) allowed += static_cast<char>(byte);
  }
  EXPECT_EQ(allowed,
            "!$'()*,-./0123456789:;@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~");
}

TEST(QuicklinkURL, NormalizesAddresses) {
  struct Case {
    const char* text;
    std::optional<std::string> url;
  } cases[] = {
      {"https://example.org/a?b=c", "https://example.org/a?b=c"},
      {"mailto:someone@example.org", "mailto:someone@example.org"},
      {"example.org/docs?q=x", "https://example.org/docs?q=x"},  // no scheme: over HTTPS
      {"example.org", "https://example.org"},
      {"not a url", std::nullopt},  // spaces never parse, with or without a scheme
      {"https://example.org/{query}", std::nullopt},
      {"%zz", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(normalizedURL(c.text), c.url);
  }
}

TEST(QuicklinkURL, ResolvesTemplates) {
  struct Case {
    QuicklinkHit hit;
    std::optional<std::string> url;
  } cases[] = {
      {hit("https://example.org/search?q={query}", "a&b=c d"),
       "https://example.org/search?q=a%26b%3Dc%20d"},
      // An empty query leaves the slot empty.
      {hit("https://example.org/search?q={query}", ""), "https://example.org/search?q="},
      // Every slot is filled.
      {hit("https://example.org/{query}/x?q={query}", "caf\u00e9"),
       "https://example.org/caf%C3%A9/x?q=caf%C3%A9"},
      // A bare host with a slot opens over HTTPS.
      {hit("example.org/search?q={query}", "maps"), "https://example.org/search?q=maps"},
      // Without a slot the query is ignored.
      {hit("https://example.org", "ignored words"), "https://example.org"},
      // The placeholder is matched exactly, case included.
      {hit("https://example.org/?q={Query}", "x"), std::nullopt},
      // Typed text cannot smuggle in URL syntax such as a fragment or another parameter.
      {hit("https://example.org/?q={query}&lang=en", "x#y&lang=fr"),
       "https://example.org/?q=x%23y%26lang%3Dfr&lang=en"},
      {hit("not a url {query}", "x"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit.link.url + " / " + c.hit.query);
    EXPECT_EQ(resolvedURL(c.hit), c.url);
  }
}

}  // namespace
}  // namespace orvik
