/*
 * Runs the update check against a loopback web server through the download helper process, and
 * judges both the outcome kind and the failure text. feed() builds the JSON, check() turns the
 * asynchronous call into a blocking one, and the first test walks a table of answers with a fresh
 * server and client per row. The other tests cover the rule on which addresses may be fetched.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <optional>

#include "app/UpdateCheck.h"
#include "fetch/QtHttpClient.h"
#include "linux/ProcessHttpClient.h"
#include "support/LoopbackHttpServer.h"

namespace orvik {
namespace {

using Kind = UpdateCheckOutcome::Kind;

// The tag goes into the JSON unescaped, so it must not contain quotes or backslashes.
std::string feed(std::string_view tag, bool draft = false, bool prerelease = false) {
  return R"({"tag_name": ")" + std::string(tag) +
         R"(", "name": "Orvik", "html_url": "https://example.org/releases/latest", "body": "",
            "draft": )" +
         (draft ? "true" : "false") + R"(, "prerelease": )" + (prerelease ? "true" : "false") + "}";
}

// One check of `url` over the real HTTP stack, as the launcher runs it (in the download
// helper), run to its end on the event loop.
std::optional<UpdateCheckOutcome> check(HttpClient& http, const std::string& url) {
  std::optional<UpdateCheckOutcome> outcome;
  QEventLoop loop;
  // Ends the wait after ten seconds, longer than the five the clients here are given, so a
  // client's own timeout can be reported first. If nothing came, the result stays empty.
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  // 0.1.0 plays the installed version: a feed with 0.2.0 is newer, while 0.1.0 and 0.0.1 both
  // count as current.
  checkUpdateFeed(http, url, *ReleaseVersion::parse("0.1.0"), [&](UpdateCheckOutcome result) {
    outcome = std::move(result);
    loop.quit();
  });
  // The callback may already have run inside checkUpdateFeed(). Its quit() would then have come
  // before exec() and had no effect, and the loop would sit until the timer fired.
  if (!outcome) loop.exec();
  return outcome;
}

TEST(UpdateFeedDownload, JudgesWhatALoopbackFeedServes) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string header;
    Kind kind;
    std::string failure;  // its start, when failed
  } cases[] = {
      {"newer", 200, feed("0.2.0"), "", Kind::newer, ""},
      {"same", 200, feed("0.1.0"), "", Kind::current, ""},
      {"older", 200, feed("0.0.1"), "", Kind::current, ""},
      {"prerelease", 200, feed("1.0", false, true), "", Kind::current, ""},
      {"draft", 200, feed("1.0", true), "", Kind::current, ""},
      {"v prefix", 200, feed("v0.1.1"), "", Kind::newer, ""},
      {"malformed JSON", 200, "{\"tag_name\": ", "", Kind::failed,
       "The update feed is not valid JSON."},
      {"404", 404, "Not Found", "", Kind::failed, "The server answered with status 404."},
      {"over the cap", 200, std::string(kUpdateFeedMaxBytes + 1, ' '), "", Kind::failed,
       "The response is larger than 1048576 bytes."},
      {"redirect to http", 302, "", "Location: http://example.invalid/feed.json", Kind::failed,
       "Refused to fetch http://example.invalid/feed.json: only https is allowed."},
  };
  // Drafts and prereleases tagged 1.0 count as current although the number is higher. The
  // oversized body is one byte over the limit, 1048577 against 1048576, and the redirect shows
  // that the address rule also holds for the target, not just for the first address.
  for (const auto& c : cases) {
    testing::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.respond(c.status, "Status", c.body);
    if (!c.header.empty()) server.addHeader(c.header);
    ProcessHttpClient http(ORVIK_FETCH_HELPER, std::chrono::seconds(5));
    auto outcome = check(http, server.baseURL() + "/latest");
    ASSERT_TRUE(outcome) << c.name << ": no answer";
    EXPECT_EQ(outcome->kind, c.kind) << c.name << ": " << outcome->failure;
    EXPECT_EQ(outcome->failure, c.failure) << c.name;
    // In the redirect row too, the last request the server saw is the original one.
    EXPECT_EQ(server.lastRequestLine(), "GET /latest HTTP/1.1") << c.name;
  }
}

TEST(UpdateFeedDownload, PlainHttpIsRefusedBeforeAnythingIsSent) {
  ProcessHttpClient http(ORVIK_FETCH_HELPER, std::chrono::seconds(5));
  auto outcome = check(http, "http://example.invalid/latest");
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->failure,
            "Refused to fetch http://example.invalid/latest: only https is allowed.");
}

TEST(UpdateFeedDownload, OnlyHttpsAndLoopbackHttpCount) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.org/feed", true},      {"http://127.0.0.1:8080/feed", true},
      {"http://127.1.2.3/feed", true},         {"http://localhost/feed", true},
      {"http://[::1]:9/feed", true},           {"http://example.org/feed", false},
      {"http://127.0.0.1.nip.io/feed", false}, {"http://localhost.example.org/", false},
      {"ftp://127.0.0.1/feed", false},         {"file:///etc/passwd", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QtHttpClient::isSecureOrLoopback(QUrl(c.url)), c.allowed) << c.url;
  }
}

}  // namespace
}  // namespace orvik
