/*
 * Runs the currency rates download from end to end: a RatesFetcher asks a ProcessHttpClient, which
 * starts the real helper, which talks to a loopback server. The server's address reaches the
 * fetcher through the feed base setting. The tests then compare three outcomes of a fetch: what
 * the completion received, what was handed to the store callback and what was logged. The last
 * test instead destroys the fetcher and client in mid-download and checks that the completion
 * stays silent.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <fstream>
#include <optional>
#include <sstream>

#include "calculator/RatesFeed.h"
#include "calculator/RatesFetcher.h"
#include "linux/ProcessHttpClient.h"
#include "support/FakeClock.h"
#include "support/LoopbackHttpServer.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingLog.h"

namespace orvik {
namespace {

// Reads in binary so that the bytes served are those on disk. A file that cannot be opened gives
// an empty string, not an error, and shows up later as a failed expectation.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(ORVIK_TEST_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// One fetcher over the real HTTP stack, run by the download helper as the launcher runs it,
// pointed at a loopback address.
struct Download {
  testing::MemoryDefaults defaults;
  testing::FakeClock clock;
  testing::RecordingLog log;
  ProcessHttpClient http;
  std::vector<CurrencyRates> stored;
  // Declared after the members passed to it, so they are constructed before the fetcher and
  // destroyed after it. The callback appends to stored, which therefore has to outlive it as well.
  RatesFetcher fetcher{http, defaults, clock, log,
                       [this](const CurrencyRates& rates) { stored.push_back(rates); }};

  explicit Download(const std::string& base,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30))
      : http(ORVIK_FETCH_HELPER, timeout) {
    // Set once the fetcher already exists, so these tests rely on the base being read when a fetch
    // starts and not at construction.
    defaults.setString(kRatesFeedBaseKey, base);
  }

  // Runs one fetch to its end on the event loop; nothing when the completion never came.
  std::optional<std::optional<CurrencyRates>> run() {
    // The outer optional tells whether the completion came, the inner one whether it brought
    // rates. A failed download is thus an engaged outer value holding nullopt.
    std::optional<std::optional<CurrencyRates>> outcome;
    QEventLoop loop;
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    fetcher.fetchRates([&](std::optional<CurrencyRates> rates) {
      EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
      outcome = std::move(rates);
      loop.quit();
    });
    // Skips the loop when the completion has already come, because its quit would have been lost
    // and the wait would last the full 30 s.
    if (!outcome) loop.exec();
    return outcome;
  }
};

TEST(RatesDownload, ReadsTheDailyFeedAndStoresIt) {
  testing::LoopbackHttpServer server;
  ASSERT_TRUE(server.isListening());
  server.respond(200, "OK", fixture("eurofxref-daily.xml"));
  // The base ends in a slash here, and the request line expected below still has a single slash
  // before "stats".
  Download download(server.baseURL() + "/");

  auto outcome = download.run();
  ASSERT_TRUE(outcome.has_value());
  ASSERT_TRUE(outcome->has_value());
  const CurrencyRates& rates = **outcome;
  EXPECT_EQ(server.lastRequestLine(), "GET /stats/eurofxref/eurofxref-daily.xml HTTP/1.1");
  // The 31 entries include the euro itself at 1.0, so a conversion can look up either side in the
  // same table.
  EXPECT_EQ(rates.perEuro.size(), 31u);
  EXPECT_EQ(rates.perEuro.at("EUR"), 1.0);
  EXPECT_EQ(rates.perEuro.at("USD"), 1.0875);
  EXPECT_EQ(rates.perEuro.at("ZAR"), 19.682);
  EXPECT_EQ(rates.fetched, download.clock.now());
  ASSERT_EQ(download.stored.size(), 1u);
  EXPECT_EQ(download.stored[0], rates);
  EXPECT_EQ(download.log.entries(),
            (std::vector<testing::LogEntry>{
                {LogCategory::store, LogLevel::info, "Fetched 31 currency rates"}}));
}

TEST(RatesDownload, EachUnusableAnswerGivesItsOwnLogLineAndKeepsTheStoreUntouched) {
  const std::string unusable = "Rates feed gave an unusable response";
  const std::string nothing = "Rates feed parsed to nothing";
  struct Case {
    const char* name;
    int status;
    const char* reason;
    std::string body;
    std::string logLine;
  };
  // The 500 and Latin-1 cases carry a well-formed rate and are still refused, so the status and
  // the encoding count for the whole answer. In the latter, the byte E9 followed by a space is not
  // valid UTF-8, even though it sits in a comment.
  const Case cases[] = {
      {"envelope without rates", 200, "OK",
       "<?xml version='1.0'?><gesmes:Envelope><Cube><Cube time='2026-12-15'/></Cube>"
       "</gesmes:Envelope>",
       nothing},
      {"double-quoted attributes", 200, "OK",
       "<Cube><Cube currency=\"USD\" rate=\"1.0875\"/><Cube currency=\"GBP\" "
       "rate=\"0.85\"/></Cube>",
       nothing},
      {"the only rate is 1.2.3", 200, "OK", "<Cube currency='USD' rate='1.2.3'/>", nothing},
      {"not modified", 304, "Not Modified", "", unusable},
      {"server error", 500, "Internal Server Error", "<Cube currency='USD' rate='1.1'/>", unusable},
      {"body in Latin-1", 200, "OK", "<Cube currency='USD' rate='1.1'/><!-- caf\xE9 -->", unusable},
  };
  testing::LoopbackHttpServer server;
  ASSERT_TRUE(server.isListening());
  for (const auto& c : cases) {
    server.respond(c.status, c.reason, c.body);
    // A new Download for each case starts with an empty store and log, so the exact comparisons
    // below see this case alone.
    Download download(server.baseURL());
    auto outcome = download.run();
    ASSERT_TRUE(outcome.has_value()) << c.name;
    EXPECT_EQ(*outcome, std::nullopt) << c.name;
    EXPECT_TRUE(download.stored.empty()) << c.name;
    EXPECT_EQ(download.log.entries(),
              (std::vector<testing::LogEntry>{{LogCategory::store, LogLevel::error, c.logLine}}))
        << c.name;
  }
}

TEST(RatesDownload, NoWholeAnswerIsATransportErrorWithItsDescription) {
  quint16 closedPort = 0;
  {
    QTcpServer probe;
    // Port 0 lets the system pick a free port. Leaving the block closes the probe, so a connection
    // to that port finds no listener.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    closedPort = probe.serverPort();
  }
  testing::LoopbackHttpServer cutShort;
  cutShort.respond(200, "OK", fixture("eurofxref-daily.xml"));
  cutShort.truncateBy(100);
  testing::LoopbackHttpServer mute;
  mute.stayMute(true);

  struct Case {
    const char* name;
    std::string base;
  };
  const Case cases[] = {
      {"closed port", "http://127.0.0.1:" + std::to_string(closedPort)},
      {"body cut short", cutShort.baseURL()},
      {"server that never answers", mute.baseURL()},
  };
  const std::string prefix = "Could not reach the rates feed: ";
  for (const auto& c : cases) {
    // The 300 ms time-out bounds the wait for the mute server, which would otherwise last the
    // default 30 s.
    Download download(c.base, std::chrono::milliseconds(300));
    auto outcome = download.run();
    ASSERT_TRUE(outcome.has_value()) << c.name;
    EXPECT_EQ(*outcome, std::nullopt) << c.name;
    EXPECT_TRUE(download.stored.empty()) << c.name;
    auto entries = download.log.entries();
    ASSERT_EQ(entries.size(), 1u) << c.name;
    EXPECT_EQ(entries[0].level, LogLevel::error) << c.name;
    EXPECT_EQ(entries[0].message.rfind(prefix, 0), 0u) << entries[0].message;
    // The message must be longer than the prefix, so an error without a description fails here.
    EXPECT_GT(entries[0].message.size(), prefix.size()) << c.name;
  }
}

TEST(RatesDownload, ADownloadStillRunningWhenTheClientGoesNeverCompletes) {
  testing::LoopbackHttpServer mute;
  mute.stayMute(true);
  // Lives outside the inner block so that a late completion would still write to a valid variable
  // and be noticed.
  bool completed = false;
  {
    testing::MemoryDefaults defaults;
    defaults.setString(kRatesFeedBaseKey, mute.baseURL());
    testing::FakeClock clock;
    testing::RecordingLog log;
    ProcessHttpClient http(ORVIK_FETCH_HELPER);
    RatesFetcher fetcher(http, defaults, clock, log, nullptr);
    fetcher.fetchRates([&](std::optional<CurrencyRates>) { completed = true; });
    // Gives the download up to 50 ms of event handling to get under way before the block ends and
    // destroys the fetcher, then the client.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  // Anything left in the event queue by the destroyed objects gets its chance to run before the
  // flag is checked.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(completed);
}

}  // namespace
}  // namespace orvik
