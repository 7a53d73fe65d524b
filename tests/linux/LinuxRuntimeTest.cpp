/*
 * Runs a whole LinuxRuntime over a private desktop and checks what reaches its edges: files on
 * disk, the arguments recorded for started programs and the text answered to a request. A
 * namespace-scope object makes the desktop before the application exists and leaves its address in
 * a global. The fixture then writes a quicklink there and starts a fresh runtime for each test.
 * The desktop itself is made once per run, so tests in one run share its files.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <memory>

#include "command/QueryRequest.h"
#include "linux/LinuxRuntime.h"
#include "linux/QueryService.h"
#include "stores/JsonStore.h"
#include "support/PrivateDesktop.h"
#include "support/QtTestMain.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;
using Desktop = testing::PrivateDesktop;
// Not owned here: the shared pointer returned by the callback at the end holds the desktop, and
// this stays null until that callback has run.
Desktop* desktop = nullptr;

// The runtime as `orvik query` builds it, over the private desktop.
class LinuxRuntimeTest : public ::testing::Test {
 protected:
  LinuxRuntimeTest() {
    // Written before the runtime is built, so the `ot` alias is in place whenever the stores are
    // first read.
    desktop->root.write(
        "data/Orvik/quicklinks.json",
        R"([{"alias": "ot", "name": "Orvik test", "url": "orviktest:find?q={query}"}])");
    runtime = std::make_unique<LinuxRuntime>(LinuxRuntime::Options{
        .watchAppFolders = false, .warmIcons = false, .downloadRates = false});
    runtime->start();
  }

  // The first row for `text`, of the kind wanted.
  std::optional<PaletteItem> firstRow(const std::string& text, PaletteItem::Kind kind) {
    // Other kinds may match the same text, hence the filter. The row is returned as a copy, so it
    // stays usable after the model's query changes.
    runtime->model().setQuery(text);
    for (const auto& row : runtime->model().results())
      if (row.kind() == kind) return row;
    return std::nullopt;
  }

  std::unique_ptr<LinuxRuntime> runtime;
};

TEST_F(LinuxRuntimeTest, StoresAndSettingsLiveInTheXDGFolders) {
  EXPECT_EQ(runtime->store().supportFolder(), desktop->root / "data/Orvik");
  EXPECT_TRUE(fs::exists(desktop->root / "data/Orvik/stats.json")) << "the first start seeds";
  runtime->defaults().setString("frecencyWeight", "0.25");
  // Nothing flushes the settings in between, so setString must have put the file on disk by the
  // time it returns.
  EXPECT_TRUE(fs::exists(desktop->root / "config/Orvik/Orvik.conf"));
  EXPECT_FALSE(runtime->hasGraphicalSession());
  EXPECT_EQ(runtime->icons(), nullptr);
  EXPECT_EQ(runtime->ratesFetcher(), nullptr);
}

TEST_F(LinuxRuntimeTest, PerformingAnAppRowRunsItsProgramWithoutAShell) {
  auto row = firstRow("recorder", PaletteItem::Kind::app);
  ASSERT_TRUE(row.has_value());
  runtime->performer().perform(*row);

  auto args = Desktop::recorded(desktop->launched);
  ASSERT_TRUE(args.has_value()) << "the program did not run";
  // The whole text arrives as one literal argument, with its spaces and semicolon. A shell would
  // have expanded `$(touch ...)` and made the file checked next.
  EXPECT_EQ(*args, (std::vector<std::string>{"$(touch " + desktop->pwned.string() + "); echo"}));
  EXPECT_FALSE(fs::exists(desktop->pwned)) << "an argument was run by a shell";
  EXPECT_EQ(runtime->model().ranker().usage.at("recorder.desktop").count, 1);
}

TEST_F(LinuxRuntimeTest, PerformingAQuicklinkOpensItsAddressWithTheRegisteredHandler) {
  auto row = firstRow("ot a&b", PaletteItem::Kind::quicklink);
  ASSERT_TRUE(row.has_value());
  runtime->performer().perform(*row);

  auto args = Desktop::recorded(desktop->opened);
  ASSERT_TRUE(args.has_value()) << "nothing opened the address";
  // `ot` picks the quicklink and `a&b` fills `{query}`. The ampersand must become %26, or it would
  // start a second parameter in the address.
  EXPECT_EQ(*args, (std::vector<std::string>{"orviktest:find?q=a%26b"}));
}

// Without the search providers, the launcher answers at once.
std::string answerOf(QueryService& service, const RequestLine& request) {
  // Empty until the callback runs, which tells a missing answer from an empty one.
  std::optional<std::string> answer;
  service.answer(request, [&answer](std::string given) { answer = std::move(given); });
  EXPECT_TRUE(answer.has_value());
  return answer.value_or("");
}

TEST_F(LinuxRuntimeTest, TheLaunchersAnswerFollowsThePalettesIndexAndPins) {
  QueryService service(*runtime);
  const RequestLine request{std::string(kQueryVerb), queryRequestArguments({.text = "handler"})};
  const std::string before = answerOf(service, request);

  // Pinning the second of the two handlers up in the palette moves it first in the next answer.
  runtime->model().setQuery("handler");
  // Copied before the nudge, so rows[1] still names the handler that was second.
  const std::vector<PaletteItem> rows = runtime->model().results();
  ASSERT_EQ(rows.size(), 2u);
  runtime->model().selectLast();
  runtime->performer().nudgeSelection(1);
  const std::string after = answerOf(service, request);
  EXPECT_NE(after, before);
  EXPECT_LT(after.find(rows[1].id()), after.find(rows[0].id()));
  // A service built after the pin has no earlier answer to reuse, so equal texts show the first
  // one is up to date.
  EXPECT_EQ(after, [&] {
    QueryService fresh(*runtime);
    return answerOf(fresh, request);
  }());

  // A re-index that drops the applications drops their rows.
  runtime->model().setApps({});
  EXPECT_EQ(answerOf(service, request).find("app:"), std::string::npos);
}

TEST(RuntimeEnvironmentTest, NumbersFollowTheFirstLocaleSet) {
  struct Case {
    std::string lcAll, lcNumeric, lang, expected;
  };
  // An empty string counts as unset. A C locale still ends the search: with "C" first, de_DE is
  // not consulted and the result is en_US.
  const Case cases[] = {
      {"", "", "", "en_US"},
      {"", "", "de_DE.UTF-8", "de_DE.UTF-8"},
      {"", "nl_NL.UTF-8", "de_DE.UTF-8", "nl_NL.UTF-8"},
      {"fr_FR.UTF-8", "nl_NL.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"},
      {"C", "", "de_DE.UTF-8", "en_US"},
      {"", "C.UTF-8", "", "en_US"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(numberLocaleFrom(c.lcAll, c.lcNumeric, c.lang), c.expected) << c.lcAll << c.lang;
}

// Made before the application, so that GIO and Qt read its XDG variables.
const testing::BeforeApplication privateDesktop([](int, char**) {
  auto made = std::make_shared<Desktop>();
  desktop = made.get();
  return made;
});

}  // namespace
}  // namespace orvik
