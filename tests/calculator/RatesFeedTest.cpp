/*
 * Feeds crafted feed bodies to parseRatesFeed, byte strings to isUtf8 and canned HTTP answers to
 * RatesFetcher. The parser tests compare the complete rate table, so a code that should have been
 * dropped shows up as well as one that is missing. The fetcher tests use an HTTP client that
 * answers inside the call, which lets them check the request, the stored rates and the log as soon
 * as fetchRates returns. Clock, settings and log are test doubles, so no test touches the network
 * or real time.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "calculator/RatesFeed.h"
#include "calculator/RatesFetcher.h"
#include "support/FakeClock.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingLog.h"
#include "text/Utf8Text.h"

namespace orvik {
namespace {

using Table = std::map<std::string, double>;

TEST(RatesFeed, ReadsSingleQuotedRatePairsInOrder) {
  struct Case {
    const char* name;
    std::string body;
    // nullopt means the parse as a whole yields nothing, which is a different outcome from a table
    // that lacks some codes.
    std::optional<Table> expected;
  };
  const std::string usd = "<Cube currency='USD' rate='1.0875'/>";
  // A pair is first matched by its shape and then read as a number. "1.2.3" has the right shape
  // but is no number, so it erases its code: EUR and USD, then GBP is added, then USD goes,
  // leaving EUR and GBP. In each case expecting nullopt, fewer than two entries would be left,
  // whether that is the seeded EUR alone or USD alone. The 400 nines exceed the largest double,
  // about 1.8e308.
  const Case cases[] = {
      {"one rate besides the euro", usd, Table{{"EUR", 1}, {"USD", 1.0875}}},
      {"envelope without rates",
       "<gesmes:Envelope><Cube><Cube time='2026-12-15'/></Cube>"
       "</gesmes:Envelope>",
       std::nullopt},
      {"double-quoted attributes", "<Cube currency=\"USD\" rate=\"1.0875\"/>", std::nullopt},
      {"a later pair for a code wins",
       usd + "<Cube currency='USD' rate='1.2'/><Cube currency='GBP' rate='0.85'/>",
       Table{{"EUR", 1}, {"GBP", 0.85}, {"USD", 1.2}}},
      {"an unparsable rate removes a code set earlier",
       usd + "<Cube currency='GBP' rate='0.85'/><Cube currency='USD' rate='1.2.3'/>",
       Table{{"EUR", 1}, {"GBP", 0.85}}},
      {"a removal can leave nothing but the euro", usd + "<Cube currency='USD' rate='.'/>",
       std::nullopt},
      {"a pair for EUR replaces the seeded one", usd + "<Cube currency='EUR' rate='2'/>",
       Table{{"EUR", 2}, {"USD", 1.0875}}},
      {"an unparsable EUR removes even the euro", usd + "<Cube currency='EUR' rate='1..'/>",
       std::nullopt},
      {"whitespace between the attributes may be any run of spaces, tabs or line breaks",
       "<Cube currency='JPY'\n\t   rate='163.42'/>", Table{{"EUR", 1}, {"JPY", 163.42}}},
      {"no whitespace at all does not match", "<Cube currency='JPY'rate='163.42'/>", std::nullopt},
      {"lower-case and two-letter codes do not match",
       "<Cube currency='usd' rate='1.1'/><Cube currency='US' rate='1.1'/>", std::nullopt},
      {"a leading or trailing point still reads as a number",
       "<Cube currency='AAA' rate='.5'/><Cube currency='BBB' rate='2.'/>",
       Table{{"AAA", 0.5}, {"BBB", 2}, {"EUR", 1}}},
      {"a rate too large for a number removes the code",
       usd + "<Cube currency='XXX' rate='" + std::string(400, '9') + "'/>",
       Table{{"EUR", 1}, {"USD", 1.0875}}},
      {"text around the pairs is irrelevant",
       "\xEF\xBB\xBFnoise currency='CHF' rate='0.9412' more noise",
       Table{{"CHF", 0.9412}, {"EUR", 1}}},
  };
  const WallTime now = WallTime(testing::FakeClock::kDefaultEpochSeconds);
  for (const auto& c : cases) {
    auto rates = parseRatesFeed(c.body, now);
    if (!c.expected) {
      EXPECT_EQ(rates, std::nullopt) << c.name;
      continue;
    }
    // The assertion ends the test here, because the next lines dereference the optional.
    ASSERT_TRUE(rates.has_value()) << c.name;
    // The doubles are compared exactly, so the parser must round decimal text to the same double
    // as the compiler does for the literal.
    EXPECT_EQ(rates->perEuro, *c.expected) << c.name;
    EXPECT_EQ(rates->fetched, now) << c.name;
  }
}

TEST(RatesFeed, TellsWellFormedUtf8FromOtherBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  };
  // The invalid cases each break a different rule. E2 82 lacks its third byte, C0 AF spends two
  // bytes on the one-byte character 2F, ED A0 80 would decode to the surrogate U+D800, and F4 90
  // 80 80 to U+110000, one past the last code point.
  const Case cases[] = {
      {"ASCII", "rate='1.1'", true},
      {"two, three and four byte forms", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x92\xB6", true},
      {"Latin-1 byte", "caf\xE9", false},
      {"truncated sequence at the end", "\xE2\x82", false},
      {"overlong slash", "\xC0\xAF", false},
      {"encoded surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lone continuation byte", "\x80", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isUtf8(c.bytes), c.valid) << c.name;
}

// Records the request and answers it at once, as a loopback server would.
class AnsweringHttp : public HttpClient {
 public:
  // The URL is recorded before the callback runs, and the callback runs before get returns, so
  // callers need no event loop.
  void get(const std::string& url, Completion done) override {
    urls.push_back(url);
    done(answer);
  }
  HttpResult answer;
  std::vector<std::string> urls;
};

TEST(RatesFetcher, AsksTheConfiguredHostForTheFixedPath) {
  struct Case {
    std::optional<std::string> base;
    std::string url;
  };
  // The configured base ends in a slash, yet the expected URL has a single slash before the path.
  const Case cases[] = {
      {std::nullopt, "https://www.ecb.europa.eu/stats/eurofxref/eurofxref-daily.xml"},
      {"", "https://www.ecb.europa.eu/stats/eurofxref/eurofxref-daily.xml"},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/stats/eurofxref/eurofxref-daily.xml"},
  };
  for (const auto& c : cases) {
    testing::MemoryDefaults defaults;
    // An unset base leaves the key absent from the defaults. Fresh doubles for each case keep one
    // base from carrying over to the next.
    if (c.base) defaults.setString(kRatesFeedBaseKey, *c.base);
    testing::FakeClock clock;
    testing::RecordingLog log;
    AnsweringHttp http;
    RatesFetcher fetcher(http, defaults, clock, log, nullptr);
    fetcher.fetchRates([](std::optional<CurrencyRates>) {});
    ASSERT_EQ(http.urls.size(), 1u);
    EXPECT_EQ(http.urls[0], c.url) << c.base.value_or("(unset)");
  }
}

TEST(RatesFetcher, StoresOnlyRatesThatParsedAndLogsAfterwards) {
  testing::MemoryDefaults defaults;
  testing::FakeClock clock;
  testing::RecordingLog log;
  AnsweringHttp http;
  std::vector<CurrencyRates> stored;
  // Taken while the store callback runs. It starts at 0 too, so the check below means something
  // only together with the one stored entry, which proves the callback ran.
  std::size_t logLinesWhenStored = 0;
  RatesFetcher fetcher(http, defaults, clock, log, [&](const CurrencyRates& rates) {
    stored.push_back(rates);
    logLinesWhenStored = log.entries().size();
  });

  http.answer = {std::nullopt, 200, "<Cube currency='USD' rate='1.1'/>"};
  std::optional<CurrencyRates> got;
  fetcher.fetchRates([&](std::optional<CurrencyRates> rates) { got = std::move(rates); });
  ASSERT_TRUE(got.has_value());
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], *got);
  EXPECT_EQ(got->fetched, clock.now());
  EXPECT_EQ(logLinesWhenStored, 0u);
  // The feed holds one pair. The count is 2 because the seeded EUR is included.
  EXPECT_TRUE(log.contains(LogCategory::store, LogLevel::info, "Fetched 2 currency rates"));

  // A transport error, a body without any pair, and a body that would parse but comes without a
  // status. The last shows that a readable body alone is not enough.
  for (HttpResult failing : {HttpResult{"Connection refused", std::nullopt, ""},
                             HttpResult{std::nullopt, 200, "nothing here"},
                             HttpResult{std::nullopt, std::nullopt, "currency='USD' rate='1'"}}) {
    http.answer = failing;
    got.reset();
    // Tells a callback that delivered nullopt from one that never came, since got is empty either
    // way.
    bool called = false;
    fetcher.fetchRates([&](std::optional<CurrencyRates> rates) {
      called = true;
      got = std::move(rates);
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(got, std::nullopt);
  }
  // Still the one entry from the successful fetch, so no failure reached the store callback.
  EXPECT_EQ(stored.size(), 1u);
}

}  // namespace
}  // namespace orvik
