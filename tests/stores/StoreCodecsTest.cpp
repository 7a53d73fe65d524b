/*
 * Checks that store values turn into JSON text and back without loss, and that bad text is refused
 * with a precise reason. The encoding tests build values in memory, pass them through toStoreJson
 * and encodeStoreText, then compare the text itself or what decodeStoreText reads from it. The
 * decoding tests start from hand-written JSON and look at the returned optional and at the error
 * string filled alongside it. The last test holds the direct writer, storeText, to the same bytes
 * as the two-step encoder.
 */
#include "stores/StoreCodecs.h"

#include <gtest/gtest.h>

#include <limits>

#include "stores/JsonStore.h"

namespace orvik {
namespace {

using std::chrono::seconds;

WallTime at(long long epochSeconds) {
  return WallTime(seconds(epochSeconds));
}

TEST(StoreEncoding, SortsKeysIndentsEachMemberAndEscapesSlashes) {
  Ranker ranker;
  // The keys go in against the expected order, "gh|" before "folder:", so the sorted output can't
  // come from insertion order. The two times differ by one second to show that each entry keeps
  // its own date.
  ranker.usage["gh|https://github.com/search?q={query}"] = {3, at(1797336000)};
  ranker.usage["folder:downloads"] = {1, at(1797336001)};
  EXPECT_EQ(encodeStoreText(toStoreJson(ranker)),
            "{\n"
            "  \"usage\": {\n"
            "    \"folder:downloads\": {\n"
            "      \"count\": 1,\n"
            "      \"lastUsed\": \"2026-12-15T12:00:01Z\"\n"
            "    },\n"
            "    \"gh|https:\\/\\/github.com\\/search?q={query}\": {\n"
            "      \"count\": 3,\n"
            "      \"lastUsed\": \"2026-12-15T12:00:00Z\"\n"
            "    }\n"
            "  }\n"
            "}\n");
}

TEST(StoreEncoding, InsightsMembersAppearInSortedOrder) {
  Insights insights;
  insights.since = at(0);
  // Both maps are still empty here, so the searches below can only hit member names, not stored
  // text.
  auto text = encodeStoreText(toStoreJson(insights));
  auto activations = text.find("\"activations\"");
  auto labels = text.find("\"labels\"");
  auto since = text.find("\"since\"");
  auto summons = text.find("\"summons\"");
  EXPECT_LT(activations, labels);
  EXPECT_LT(labels, since);
  EXPECT_LT(since, summons);
}

// Every stored value survives a write and a read unchanged (dates at whole seconds).
TEST(StoreEncoding, EveryValueRoundTrips) {
  std::string error;
  Ranker ranker;
  ranker.usage["org.gnome.Nautilus.desktop"] = {7, at(1797336000)};
  ranker.usage["ünïcode/κλειδί"] = {1, at(-5)};
  // Comparing the optional directly with the value makes a failed decode count as unequal, so
  // nothing empty is dereferenced.
  EXPECT_EQ(decodeStoreText<Ranker>(encodeStoreText(toStoreJson(ranker)), error), ranker);

  QueryPicks picks;
  // A negative offset must survive. Zero is left out on purpose, because decoding drops zero
  // offsets and the comparison would fail.
  picks.picks["saf"] = {{"app:firefox.desktop", 2}, {"folder:home", -1}};
  EXPECT_EQ(decodeStoreText<QueryPicks>(encodeStoreText(toStoreJson(picks)), error), picks);

  Insights insights;
  insights.since = at(1797336000);
  insights.summons = 12;
  insights.activations = {{"calc", 2}, {"app:a", 1}};
  insights.labels = {{"calc", "Calculations"}, {"app:a", "A \"quoted\" / name"}};
  EXPECT_EQ(decodeStoreText<Insights>(encodeStoreText(toStoreJson(insights)), error), insights);

  // "z" stands before "a" so that sorting the list by alias would be noticed.
  std::vector<Quicklink> links = {{"z", "Zed", "https://z.example/{query}"},
                                  {"a", "Ay", "a.example"}};
  auto decodedLinks =
      decodeStoreText<std::vector<Quicklink>>(encodeStoreText(toStoreJson(links)), error);
  EXPECT_EQ(decodedLinks, links) << "list order is kept";

  // 1.0825 has no exact binary form, so equality holds only if the written digits read back to the
  // very same double.
  CurrencyRates rates{at(1797336000), {{"EUR", 1.0}, {"USD", 1.0825}, {"JPY", 162.5}}};
  EXPECT_EQ(decodeStoreText<CurrencyRates>(encodeStoreText(toStoreJson(rates)), error), rates);
  EXPECT_EQ(error, "");
}

TEST(StoreDecoding, AcceptsBothSlashFormsIntegralNumbersAndExtraMembers) {
  std::string error;
  // In the raw string the backslashes reach the parser as JSON escapes, so one URL mixes "\/" with
  // a plain "/". The unknown "icon" member must be ignored.
  auto links = decodeStoreText<std::vector<Quicklink>>(
      R"([{"alias": "a", "name": "A", "url": "https:\/\/a.example/x", "icon": 3}])", error);
  ASSERT_TRUE(links) << error;
  EXPECT_EQ((*links)[0].url, "https://a.example/x");

  auto ranker = decodeStoreText<Ranker>(
      R"({"version": 9, "usage": {"k": {"count": 4.0, "lastUsed": "2026-12-15T12:00:00Z",
      "extra": null}}})",
      error);
  ASSERT_TRUE(ranker) << error;
  // 4.0 is taken as the integer 4 because it has no fractional part; the rejection test below
  // refuses 1.5 for the same member.
  EXPECT_EQ(ranker->usage.at("k").count, 4);

  auto rates = decodeStoreText<CurrencyRates>(
      R"({"fetched": "2026-12-15T12:00:00Z", "perEuro": {"EUR": 1, "USD": 1.1}})", error);
  ASSERT_TRUE(rates) << error;
  EXPECT_EQ(rates->perEuro.at("EUR"), 1.0);
}

TEST(StoreDecoding, HandEditedZeroOffsetsAndEmptyQueriesAreDropped) {
  std::string error;
  // "x" goes because its offset is 0, and "b" goes because it holds no offsets at all, leaving
  // only "y" under "a".
  auto picks = decodeStoreText<QueryPicks>(R"({"picks": {"a": {"x": 0, "y": 2}, "b": {}}})", error);
  ASSERT_TRUE(picks) << error;
  QueryPicks expected;
  expected.picks["a"] = {{"y", 2}};
  EXPECT_EQ(*picks, expected);
}

// Any missing member, wrong type or bad date makes the whole file unreadable, with a reason.
TEST(StoreDecoding, RejectsWholeFilesWithAnyWrongMember) {
  // One unreadable input: a label for failure output, the text to decode, and the exact reason
  // expected.
  struct Case {
    const char* name;
    std::string text;
    std::string reason;
  };
  // The quotes are part of the value, so it can be spliced straight into the JSON texts below.
  const std::string date = "\"2026-12-15T12:00:00Z\"";
  // Each call has its own error string, so a reason can't carry over from an earlier case. The
  // pair copies the error after the decode has filled it.
  auto ranker = [](const std::string& text, const std::string& reason) {
    std::string error;
    return std::pair{decodeStoreText<Ranker>(text, error).has_value(), error};
  };
  // Byte positions count from 1: "{" fails at byte 2, just past its end, and the stray 0xff is
  // byte 13. The oversized count is 2^63, one more than a signed 64-bit integer holds. Reasons
  // name the member by its dotted path.
  const Case rankerCases[] = {
      {"not json", "{", "The data is not valid JSON (at byte 2)"},
      {"empty", "", "The data is not valid JSON (at byte 1)"},
      {"array", "[]", "The top level is not an object"},
      {"no usage", "{}", "Member \"usage\" is missing"},
      {"usage list", R"({"usage": []})", "Member \"usage\" is not an object"},
      {"no lastUsed", R"({"usage": {"k": {"count": 1}}})",
       "Member \"usage.k.lastUsed\" is missing"},
      {"date number", R"({"usage": {"k": {"count": 1, "lastUsed": 1797336000}}})",
       "Member \"usage.k.lastUsed\" is not a date string"},
      {"date text", R"({"usage": {"k": {"count": 1, "lastUsed": "yesterday"}}})",
       "Member \"usage.k.lastUsed\" is not an ISO 8601 date-time"},
      {"count text", R"({"usage": {"k": {"count": "1", "lastUsed": )" + date + "}}}",
       "Member \"usage.k.count\" is not a 64-bit integer"},
      {"count fraction", R"({"usage": {"k": {"count": 1.5, "lastUsed": )" + date + "}}}",
       "Member \"usage.k.count\" is not a 64-bit integer"},
      {"count too big",
       R"({"usage": {"k": {"count": 9223372036854775808, "lastUsed": )" + date + "}}}",
       "Member \"usage.k.count\" is not a 64-bit integer"},
      {"invalid utf-8", "{\"usage\": {\"\xff\": {}}}", "The data is not valid JSON (at byte 13)"},
  };
  for (const auto& c : rankerCases) {
    auto [decoded, error] = ranker(c.text, c.reason);
    EXPECT_FALSE(decoded) << c.name;
    EXPECT_EQ(error, c.reason) << c.name;
  }

  std::string error;
  // The first link is complete and the second lacks a name, so the path shows that list positions
  // count from 0.
  EXPECT_FALSE(decodeStoreText<std::vector<Quicklink>>(
      R"([{"alias": "a", "name": "A", "url": "u"}, {"alias": "b", "url": "v"}])", error));
  EXPECT_EQ(error, "Member \"[1].name\" is missing");
  EXPECT_FALSE(decodeStoreText<std::vector<Quicklink>>(R"({"alias": "a"})", error));
  EXPECT_FALSE(decodeStoreText<Insights>(
      R"({"activations": {}, "labels": {"x": 1}, "since": )" + date + R"(, "summons": 0})", error));
  EXPECT_EQ(error, "Member \"labels.x\" is not a string");
  EXPECT_FALSE(
      decodeStoreText<Insights>(R"({"activations": {}, "labels": {}, "summons": 0})", error));
  EXPECT_FALSE(decodeStoreText<QueryPicks>(R"({"picks": {"q": {"x": "up"}}})", error));
  EXPECT_FALSE(decodeStoreText<CurrencyRates>(R"({"fetched": 0, "perEuro": {}})", error));
  EXPECT_FALSE(decodeStoreText<CurrencyRates>(
      R"({"fetched": )" + date + R"(, "perEuro": {"USD": "1.1"}})", error));
}

TEST(StoreEncoding, InvalidUtf8InAValueStillWritesAReadableFile) {
  Ranker ranker;
  ranker.usage["bad\xff.desktop"] = {1, at(0)};
  ranker.usage["good.desktop"] = {2, at(0)};
  std::string error;
  // Raw 0xff is not valid JSON text, so writing it unchanged would make the whole file unreadable,
  // good entry included. The encoder writes U+FFFD (bytes EF BF BD) in its place, which alters
  // that one key and keeps the rest.
  auto decoded = decodeStoreText<Ranker>(encodeStoreText(toStoreJson(ranker)), error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->usage.at("good.desktop").count, 2);
  EXPECT_EQ(decoded->usage.count("bad\xef\xbf\xbd.desktop"), 1u);
}

// The direct writer must produce exactly what encoding the JSON form produced: files written before
// and after read the same, and an unchanged value rewrites the same bytes.
TEST(StoreEncoding, DirectTextMatchesTheJsonEncoderByteForByte) {
  // Besides ordinary escapes, the list holds several kinds of malformed UTF-8: a lone byte, a cut
  // sequence, an overlong slash and a surrogate half. Both writers must replace each in the same
  // way. The text with a NUL needs its length of 12 given, or it would end at the NUL.
  const std::vector<std::string> texts = {
      "",
      "plain",
      "path/with/slashes",
      "quote \" and backslash \\ and \\/",
      "controls \b\f\n\r\t \x01\x1f\x7f end",
      std::string("nul \0 inside", 12),
      "Åström – 日本語 🚀",
      "bad \xff byte",
      "cut \xe6\x97 sequence",
      "overlong \xc0\xaf slash",
      "surrogate \xed\xa0\x80 half",
  };
  // The minimum has no positive counterpart in 64 bits, so a writer that negates before printing
  // would overflow on it.
  const std::vector<std::int64_t> numbers = {0,
                                             1,
                                             -1,
                                             42,
                                             std::numeric_limits<std::int64_t>::max(),
                                             std::numeric_limits<std::int64_t>::min()};

  Ranker ranker;
  QueryPicks picks;
  Insights insights;
  insights.since = at(1797336000);
  insights.summons = 7;
  std::vector<Quicklink> links;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto& text = texts[i];
    auto number = numbers[i % numbers.size()];
    ranker.usage[text] = {number, at(1797336000 + static_cast<long long>(i) * 3601)};
    // These times carry fractions on both sides of 1970: -1500 ms, -501 ms, then 498 ms, which
    // round down to seconds -2, -1 and 0.
    ranker.usage[text + "@"] = {1, WallTime(std::chrono::milliseconds(-1500 + 999 * i))};
    picks.picks[text][text + "/id"] = number;
    picks.picks[text]["other"] = 1;
    insights.activations[text] = number;
    // Values are taken from the opposite end of the list, so every text is tried both as a key and
    // as a value.
    insights.labels[text] = texts[texts.size() - 1 - i];
    links.push_back(
        {text, texts[(i + 1) % texts.size()], "https://example.org/" + text, i % 2 == 0});
  }

  // Dates across the whole range a time point holds (years 1677 to 2262), around the epoch and on
  // a leap day.
  const WallTime first = std::chrono::ceil<seconds>(WallTime::min());
  // The ends are rounded inward; rounding outward would give a second the clock can't hold.
  const WallTime last = std::chrono::floor<seconds>(WallTime::max());
  for (WallTime date : {first, at(-1), at(0), at(951782400), last}) {
    const auto epochSeconds = std::chrono::floor<seconds>(date).time_since_epoch().count();
    // The seconds in the key keep each date in an entry of its own.
    ranker.usage["date " + std::to_string(epochSeconds)] = {1, date};
  }

  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty values" : "full values");
    if (empty) {
      // Empty containers get their own pass because their layout has no members to indent or
      // separate.
      EXPECT_EQ(storeText(Ranker{}), encodeStoreText(toStoreJson(Ranker{})));
      EXPECT_EQ(storeText(QueryPicks{}), encodeStoreText(toStoreJson(QueryPicks{})));
      EXPECT_EQ(storeText(Insights{}), encodeStoreText(toStoreJson(Insights{})));
      EXPECT_EQ(storeText(std::vector<Quicklink>{}),
                encodeStoreText(toStoreJson(std::vector<Quicklink>{})));
    } else {
      EXPECT_EQ(storeText(ranker), encodeStoreText(toStoreJson(ranker)));
      EXPECT_EQ(storeText(picks), encodeStoreText(toStoreJson(picks)));
      EXPECT_EQ(storeText(insights), encodeStoreText(toStoreJson(insights)));
      EXPECT_EQ(storeText(links), encodeStoreText(toStoreJson(links)));
    }
  }
}

}  // namespace
}  // namespace orvik
