/*
 * Checks both ends of the download helper's conversation: the text form a result takes on the
 * helper's output, and the client that runs the helper and turns that text back into an
 * HttpResult. The FetchOutput tests work on strings alone; the ProcessHttpClient ones start a real
 * process, either the built helper or a small shell script that misbehaves. Those go through
 * fetch, which spins an event loop until the completion arrives, so they need a Qt application. A
 * failure shows as a transportError, while an answer leaves it empty and fills status and body.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QEventLoop>
#include <QTimer>
#include <optional>
#include <string>
#include <string_view>

#include "linux/ProcessHttpClient.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"
#include "system/FetchOutput.h"

namespace orvik {
namespace {

// One GET of `url` through `http`, run to its end on the event loop; nothing when it never
// completed.
std::optional<HttpResult> fetch(HttpClient& http, const std::string& url,
                                const HttpLimits& limits = {}) {
  std::optional<HttpResult> outcome;
  QEventLoop loop;
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  http.getWithin(url, limits, [&](HttpResult result) {
    EXPECT_FALSE(outcome.has_value()) << "completed twice";
    outcome = std::move(result);
    loop.quit();
  });
  // The completion may come before getWithin returns. Quitting a loop that has not started does
  // nothing, so entering exec then would wait for the 60 s timer.
  if (!outcome) loop.exec();
  return outcome;
}

TEST(FetchOutput, EveryResultReadsBackAsWritten) {
  HttpResult response;
  response.status = 200;
  // The explicit length carries the string past its embedded NUL, where the plain constructor
  // would stop after "line two".
  response.body = std::string("line one\nline two\0\xff tail", 23);
  HttpResult notHttp;
  notHttp.body = "SSH-2.0-OpenSSH\r\n";
  HttpResult emptyBody;
  emptyBody.status = 304;
  HttpResult failed;
  failed.transportError = "Connection refused";
  for (const HttpResult& result : {response, notHttp, emptyBody, failed}) {
    const HttpResult back = decodeFetchOutput(encodeFetchOutput(result), "helper");
    EXPECT_EQ(back.transportError, result.transportError);
    EXPECT_EQ(back.status, result.status);
    EXPECT_EQ(back.body, result.body);
  }
  // A message spread over lines stays one line, so that the body cannot be mistaken for it.
  failed.transportError = "first\nsecond\r\nthird";
  // One space replaces each line-break character, so "\n" leaves one space and "\r\n" leaves two.
  EXPECT_EQ(decodeFetchOutput(encodeFetchOutput(failed), "helper").transportError,
            "first second  third");
}

TEST(FetchOutput, OutputCutShortOrForeignIsAFailureNamingTheHelper) {
  const std::string noAnswer = "The download helper /x/orvik-fetch gave no answer.";
  // "status 200" is refused for its missing newline, the mark that the line arrived whole, and
  // "status 2x0" because good leading digits are not enough. A bare "failed" has no message to
  // pass on, so it counts as no answer too.
  for (const char* output : {"", "status 200", "status \n", "status 2x0\nbody", "status -5x\n",
                             "STATUS 200\nbody", "<html>", "failed"}) {
    const HttpResult result = decodeFetchOutput(output, "/x/orvik-fetch");
    EXPECT_EQ(result.transportError, noAnswer) << output;
    EXPECT_EQ(result.status, std::nullopt) << output;
  }
}

TEST(ProcessHttpClient, RelaysTheResponseByteForByte) {
  testing::LoopbackHttpServer server;
  ASSERT_TRUE(server.isListening());
  // The length is 3 bytes of byte order mark, 7 of tag, the NUL, 3 line-break bytes and "end", 17
  // in all. Text-mode handling or C strings anywhere on the way would change it.
  const std::string body("\xef\xbb\xbf<Cube/>\0\n\r\nend", 17);
  server.respond(203, "Non-Authoritative", body);
  ProcessHttpClient http(ORVIK_FETCH_HELPER);
  const auto result = fetch(http, server.baseURL() + "/feed.xml");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->transportError, std::nullopt);
  EXPECT_EQ(result->status, 203);
  EXPECT_EQ(result->body, body);
  EXPECT_EQ(server.lastRequestLine(), "GET /feed.xml HTTP/1.1");
}

TEST(ProcessHttpClient, TheHelperKeepsTheLimits) {
  testing::LoopbackHttpServer server;
  ASSERT_TRUE(server.isListening());
  server.respond(200, "OK", std::string(2000, 'x'));
  ProcessHttpClient http(ORVIK_FETCH_HELPER);
  const auto tooLarge = fetch(http, server.baseURL(), {.maxBodyBytes = 1000});
  ASSERT_TRUE(tooLarge);
  EXPECT_EQ(tooLarge->transportError, "The response is larger than 1000 bytes.");
  const auto plainHttp = fetch(http, "http://example.invalid/feed", {.httpsOnly = true});
  ASSERT_TRUE(plainHttp);
  EXPECT_EQ(plainHttp->transportError,
            "Refused to fetch http://example.invalid/feed: only https is allowed.");
  // Whatever a setting holds reaches the helper as a URL, never as one of its options.
  const auto optionLike = fetch(http, "--max-bytes");
  ASSERT_TRUE(optionLike);
  ASSERT_TRUE(optionLike->transportError);
  // The client's own complaints about a helper name the "download helper", so an error without
  // those words came from a helper that ran and took the argument as a URL.
  EXPECT_EQ(optionLike->transportError->find("download helper"), std::string::npos)
      << *optionLike->transportError;
}

// Stand-ins for a broken helper: what the launcher reports when the helper is not the one it
// expects.
TEST(ProcessHttpClient, AHelperThatFailsIsATransportErrorAndNeverAHang) {
  testing::TempDir folder;
  auto script = [&folder](const std::string& name, const std::string& body) {
    const auto path = folder.write(name, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return QString::fromStdString(path.string());
  };
  // Only the start of the message is compared, since what follows differs by case. The script that
  // prints a good status line and then exits with 3 shows that the exit code outweighs well-formed
  // output.
  struct Case {
    const char* name;
    QString helper;
    HttpLimits limits;
    std::string errorStart;
  } cases[] = {
      {"missing",
       QString::fromStdString((folder.path() / "absent").string()),
       {},
       "Could not start the download helper "},
      {"crashes", script("crashes", "kill -SEGV $$"), {}, "The download helper "},
      {"exits with a failure",
       script("exits", "printf 'status 200\\n'; exit 3"),
       {},
       "The download helper "},
      {"writes something else", script("foreign", "echo hello"), {}, "The download helper "},
      {"writes without end",
       script("endless", "exec yes"),
       {.maxBodyBytes = 10},
       "The download helper wrote more than "},
      {"hangs", script("hangs", "exec sleep 600"), {}, "The request timed out."},
  };
  for (const auto& c : cases) {
    // Only the hanging helper waits for the time-out (twice it, and five seconds more); the
    // others end on their own however slow the machine, long before the default one.
    const bool hangs = std::string_view(c.name) == "hangs";
    // For the hanging script the wait comes to 2 x 10 ms + 5 s = 5.02 s, well inside the 60 s that
    // fetch allows.
    ProcessHttpClient http(c.helper, hangs ? std::chrono::milliseconds(10)
                                           : std::chrono::milliseconds(std::chrono::seconds(30)));
    const auto result = fetch(http, "http://127.0.0.1:9/", c.limits);
    ASSERT_TRUE(result) << c.name << ": never completed";
    ASSERT_TRUE(result->transportError) << c.name;
    // rfind with position 0 can match only at the very start, so 0 means the message begins with
    // errorStart.
    EXPECT_EQ(result->transportError->rfind(c.errorStart, 0), 0u)
        << c.name << ": " << *result->transportError;
  }
}

}  // namespace
}  // namespace orvik
