// The desktop's search providers over a private session bus that starts each of them by D-Bus
// activation on its first call: stand-in providers that behave well and badly, and the real
// providers of GNOME's calculator and character map.
#include "linux/DBusSearchProviders.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "palette/ProviderResultRules.h"
#include "support/Eventually.h"
#include "support/QtTestMain.h"
#include "support/TempDir.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;

// The two literals are joined at compile time, so ORVIK_TEST_SOURCE_DIR has to be defined as a
// quoted string.
constexpr char kStandIn[] = ORVIK_TEST_SOURCE_DIR "/stand-in-search-provider.py";
constexpr char kGnomePath[] = "/org/orvik/Test/SearchProvider";
constexpr char kRunnerPath[] = "/runner";
// Long enough for a provider to be started on a loaded machine.
constexpr auto kTimeLimit = std::chrono::milliseconds(20s);
// Three times kTimeLimit, so a search that runs into its own time limit can still report that
// before the waiting test gives up.
constexpr auto kDeadline = std::chrono::milliseconds(60s);

const std::vector<std::string> kModes = {"normal",      "slow",    "crash",      "wrong-types",
                                         "wrong-metas", "many",    "huge-title", "control-chars",
                                         "huge-icon",   "no-token"};

// Turns "no-token" into "no_token". The service files and the providers' bus names both go through
// this; if one side skipped it, the bus would be asked for a name that has no service file.
std::string busPart(std::string mode) {
  for (auto& c : mode)
    if (c == '-') c = '_';
  return mode;
}

// The private bus, its service folder and the file the stand-ins record their calls in.
class ProvidersOnPrivateBus : public ::testing::Environment {
 public:
  // The order matters: the service files are written first, the environment is set before the
  // daemon starts because its children inherit it, and the bus address is published last, once the
  // daemon has printed it.
  void SetUp() override {
    const auto services = home_.path() / "services";
    std::filesystem::create_directories(services);
    record_ = home_.path() / "calls.log";
    for (const char* kind : {"Gnome", "Runner"}) {
      for (const auto& mode : kModes)
        writeService(std::string("org.orvik.Test.") + kind + "." + busPart(mode), kind, mode);
    }
    // Two runners sharing a prefix, as a program with several windows registers them.
    writeService("org.orvik.Test.Multi.One", "Runner", "normal");
    writeService("org.orvik.Test.Multi.Two", "Runner", "no-token");
    // The bus knows this name but the program behind it does not exist, so activation is attempted
    // and fails. That differs from org.orvik.Test.Absent, for which no service file is written at
    // all.
    home_.write("services/org.orvik.Test.Unstartable.service",
                "[D-BUS Service]\nName=org.orvik.Test.Unstartable\nExec=" +
                    (home_.path() / "no-such-program").string() + "\n");
    for (const char* real : {"org.gnome.Calculator.SearchProvider", "org.gnome.Characters"}) {
      const std::filesystem::path file =
          std::string("/usr/share/dbus-1/services/") + real + ".service";
      // The configuration below names a single service folder, so an installed provider has to be
      // copied into it to be startable. Where the program is not installed, its name stays unknown
      // to this bus.
      if (std::filesystem::exists(file))
        std::filesystem::copy_file(file, services / file.filename());
    }

    const auto config = home_.write(
        "bus.conf", "<busconfig><type>session</type><listen>unix:dir=" + home_.path().string() +
                        "</listen><auth>EXTERNAL</auth><servicedir>" + services.string() +
                        "</servicedir><policy context=\"default\">"
                        "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
    // The providers the bus starts inherit its environment: they keep their settings and caches
    // in the test's home.
    setenv("HOME", home_.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_.path() / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home_.path() / "cache").c_str(), 1);
    // GSettings then keeps values in the memory of the process that sets them, so the user's
    // stored desktop settings are neither read nor changed.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    // With --nofork the daemon stays the direct child of this QProcess, so terminate() in
    // TearDown() reaches it. With --print-address=1 it writes its address to standard output,
    // where the lines below wait for it and read it.
    bus_ = std::make_unique<QProcess>();
    bus_->start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + QString::fromStdString(config.string()),
                 QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus_->waitForStarted(30000) && bus_->waitForReadyRead(30000))
        << "could not start a private session bus";
    // Has to happen before a test first uses QDBusConnection::sessionBus(), because that shared
    // connection is opened once, to the address found here. trimmed() removes the line break after
    // the address.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_->readLine().trimmed().constData(), 1);
  }

  void TearDown() override {
    if (bus_) {
      bus_->terminate();
      // Waiting lets the daemon end by itself; a QProcess destroyed while its program still runs
      // kills it.
      bus_->waitForFinished(5000);
    }
  }

  // Static because calls() is a free function and gtest holds the environment object, so there is
  // no instance at hand to ask for the path.
  static std::filesystem::path record() { return record_; }

 private:
  void writeService(const std::string& name, const std::string& kind, const std::string& mode) {
    home_.write("services/" + name + ".service",
                "[D-BUS Service]\nName=" + name + "\nExec=/usr/bin/python3 " + kStandIn + " " +
                    (kind == "Gnome" ? "gnome" : "krunner") + " " + mode + " " + name + " " +
                    record_.string() + "\n");
  }

  // Declared before bus_, so it is destroyed after it and the folder outlives the daemon that
  // listens in it.
  testing::TempDir home_;
  std::unique_ptr<QProcess> bus_;
  static inline std::filesystem::path record_;
};

// Constructing this global hands over a function that registers the environment with gtest. gtest
// takes ownership, calls SetUp() before the first test and deletes the object at the end, which is
// why the `new` has no matching delete.
const testing::BeforeApplication privateBus([](int, char**) {
  ::testing::AddGlobalTestEnvironment(new ProvidersOnPrivateBus);
  return nullptr;
});

// The stand-ins' calls, each as "bus name<TAB>call<TAB>arguments...".
std::vector<std::string> calls() {
  std::istringstream in(testing::TempDir::read(ProvidersOnPrivateBus::record()));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Compares whole lines, so every argument counts, even an empty last one: a runner's "run" line
// for "cherry" ends in a tab because nothing follows it.
bool called(const std::string& line) {
  const auto all = calls();
  return std::find(all.begin(), all.end(), line) != all.end();
}

// The id keeps the mode as written while the bus name uses busPart(): "no-token" gives the id
// "gnome-no-token" and the name "org.orvik.Test.Gnome.no_token".
SearchProvider gnome(const std::string& mode) {
  SearchProvider provider;
  provider.id = "gnome-" + mode;
  provider.protocol = ProviderProtocol::gnome;
  provider.busName = "org.orvik.Test.Gnome." + busPart(mode);
  provider.objectPath = kGnomePath;
  return provider;
}

SearchProvider runner(const std::string& mode) {
  SearchProvider provider;
  provider.id = "runner-" + mode;
  provider.protocol = ProviderProtocol::krunner;
  provider.busName = "org.orvik.Test.Runner." + busPart(mode);
  provider.objectPath = kRunnerPath;
  return provider;
}

// Asks and waits for the answer, checking that it came once and only after search() returned.
ProviderAnswer ask(DBusSearchProviders& providers, const SearchProvider& provider,
                   const std::string& text, std::size_t limit,
                   std::chrono::milliseconds timeLimit = kTimeLimit) {
  // Shared between ask() and the callback. The callback holds its own reference, so an answer
  // arriving after ask() has returned still writes to live memory.
  struct Heard {
    bool returned = false;
    bool early = false;
    int times = 0;
    ProviderAnswer answer;
  };
  auto heard = std::make_shared<Heard>();
  providers.search(provider, text, limit, timeLimit, [heard](ProviderAnswer answer) {
    // Once set, this stays set: an answer given inside search() is still reported when a second
    // one follows later.
    heard->early = heard->early || !heard->returned;
    ++heard->times;
    heard->answer = std::move(answer);
  });
  // Nothing runs between the return of search() and this line, so an answer delivered by the event
  // loop finds the flag set, and one given during the call does not.
  heard->returned = true;
  EXPECT_TRUE(testing::eventually([&] { return heard->times > 0; }, kDeadline))
      << provider.busName << " never answered";
  EXPECT_FALSE(heard->early) << provider.busName << " answered inside search()";
  EXPECT_EQ(heard->times, 1) << provider.busName;
  // The expectations above do not end the function. If the deadline passed, the caller gets a
  // default ProviderAnswer and its own checks run on that.
  return heard->answer;
}

std::vector<std::string> titles(const ProviderAnswer& answer) {
  std::vector<std::string> out;
  for (const auto& result : answer.results)
    out.push_back(result.title);
  return out;
}

std::string describe(const ProviderAnswer& answer) {
  // Indexed by the numeric value of ProviderFailure, so the texts must stay in the order of that
  // enum and a new failure needs an entry here.
  static const char* const kFailures[] = {"unreachable", "timed out", "malformed", "oversized"};
  std::string out = answer.failure ? kFailures[int(*answer.failure)] : "results";
  for (const auto& result : answer.results) {
    // Forty bytes of each text are enough to recognise a result and keep the messages short when a
    // provider sends very long ones.
    out += " [" + result.id + ": \"" + result.title.substr(0, 40) + "\" \"" +
           result.description.substr(0, 40) + "\"]";
  }
  return out + " " + answer.detail;
}

using Check = std::function<void(const ProviderAnswer&, const std::string& name)>;

// Builds a check that wants the failure, no results beside it, and some detail to explain it. The
// failure is captured by value because the check is run long after this function has returned.
Check failsWith(ProviderFailure failure) {
  return [failure](const ProviderAnswer& answer, const std::string& name) {
    EXPECT_EQ(answer.failure, failure) << name << ": " << describe(answer);
    EXPECT_TRUE(answer.results.empty()) << name;
    EXPECT_FALSE(answer.detail.empty()) << name;
  };
}

// The whole vector is compared, so the order and the number of results count as well as the
// titles. gives({}) therefore means a search that succeeded and found nothing, which is different
// from a failure.
Check gives(std::vector<std::string> expected) {
  return [expected](const ProviderAnswer& answer, const std::string& name) {
    EXPECT_FALSE(answer.failure) << name << ": " << describe(answer);
    EXPECT_EQ(titles(answer), expected) << name;
  };
}

void textsAreCapped(const ProviderAnswer& answer, const std::string& name) {
  // Without this the loop below would have nothing to check and an empty answer would pass.
  ASSERT_FALSE(answer.results.empty()) << name << ": " << describe(answer);
  for (const auto& result : answer.results) {
    // The length has to match exactly: a title cut too short fails just as one left too long does.
    EXPECT_EQ(result.title, std::string(kMaxProviderTitleChars, 'T')) << name;
    EXPECT_EQ(result.description, std::string(kMaxProviderDescriptionChars, 'D')) << name;
  }
}

void controlsAreRemoved(const ProviderAnswer& answer, const std::string& name) {
  ASSERT_FALSE(answer.results.empty()) << name << ": " << describe(answer);
  for (const auto& result : answer.results) {
    // The printable "[1m" of a terminal escape sequence is expected to stay. Control characters
    // are taken out one by one; the sequence is not recognised as a whole.
    EXPECT_EQ(result.title, "Line one[1mbold") << name;
    EXPECT_EQ(result.description, "tab here") << name;
  }
}

// Icons larger than Orvik accepts are dropped; their results stay.
void hugeIconsAreDropped(const ProviderAnswer& answer, const std::string& name) {
  // The loop alone would pass on an empty answer, so this is what shows that the results survive
  // the loss of their icons.
  EXPECT_GE(answer.results.size(), 2u) << name << ": " << describe(answer);
  for (const auto& result : answer.results) {
    EXPECT_FALSE(result.icon.pixels) << name << ": " << result.id;
    EXPECT_FALSE(result.icon.encoded) << name << ": " << result.id;
  }
}

TEST(DBusSearchProviders, AnswersWhatEachProviderGivesOrWhyNot) {
  // Two ways for a provider to be out of reach: the bus has no service file for the first, and has
  // one for the second whose program is missing. Both are expected to end as unreachable.
  SearchProvider absent = gnome("normal");
  absent.id = "absent";
  absent.busName = "org.orvik.Test.Absent";
  SearchProvider unstartable = runner("normal");
  unstartable.id = "unstartable";
  unstartable.busName = "org.orvik.Test.Unstartable";

  struct Case {
    std::string name;
    SearchProvider provider;
    std::string text;
    std::size_t limit;
    std::chrono::milliseconds timeLimit;
    Check check;
  };
  // The limit shows how the protocols differ. Of 10,000 results with a limit of 3, GNOME's are
  // kept in the order of their ids, which gives Result-0 to Result-2, while KRunner's are ranked
  // by relevance, which gives Result-9999 down to Result-9997. The slow cases use 1500 ms so that
  // they run out quickly instead of after kTimeLimit.
  const Case cases[] = {
      {"GNOME: results in the order of their ids", gnome("normal"), "ap", 5, kTimeLimit,
       gives({"Apple", "Apricot"})},
      {"GNOME: no result", gnome("normal"), "zzz", 5, kTimeLimit, gives({})},
      {"GNOME: slower than the limit", gnome("slow"), "ap", 5, 1500ms,
       failsWith(ProviderFailure::timedOut)},
      {"GNOME: quits during the call", gnome("crash"), "ap", 5, kTimeLimit,
       failsWith(ProviderFailure::unreachable)},
      {"GNOME: result ids of the wrong type", gnome("wrong-types"), "ap", 5, kTimeLimit,
       failsWith(ProviderFailure::malformed)},
      {"GNOME: metas of the wrong type", gnome("wrong-metas"), "ap", 5, kTimeLimit,
       failsWith(ProviderFailure::malformed)},
      {"GNOME: 10,000 results", gnome("many"), "ap", 3, kTimeLimit,
       gives({"Result-0", "Result-1", "Result-2"})},
      {"GNOME: megabyte texts", gnome("huge-title"), "ap", 5, kTimeLimit, textsAreCapped},
      {"GNOME: control characters", gnome("control-chars"), "ap", 5, kTimeLimit,
       controlsAreRemoved},
      {"GNOME: huge icons", gnome("huge-icon"), "ap", 5, kTimeLimit, hugeIconsAreDropped},
      {"no such service", absent, "ap", 5, kTimeLimit, failsWith(ProviderFailure::unreachable)},
      {"a service that cannot start", unstartable, "ap", 5, kTimeLimit,
       failsWith(ProviderFailure::unreachable)},
      {"KRunner: most relevant first", runner("normal"), "an", 5, kTimeLimit,
       gives({"From-normal", "Banana"})},
      {"KRunner: slower than the limit", runner("slow"), "an", 5, 1500ms,
       failsWith(ProviderFailure::timedOut)},
      {"KRunner: quits during the call", runner("crash"), "an", 5, kTimeLimit,
       failsWith(ProviderFailure::unreachable)},
      {"KRunner: matches of the wrong type", runner("wrong-types"), "an", 5, kTimeLimit,
       failsWith(ProviderFailure::malformed)},
      {"KRunner: 10,000 matches", runner("many"), "an", 3, kTimeLimit,
       gives({"Result-9999", "Result-9998", "Result-9997"})},
      {"KRunner: megabyte texts", runner("huge-title"), "an", 5, kTimeLimit, textsAreCapped},
      {"KRunner: control characters", runner("control-chars"), "an", 5, kTimeLimit,
       controlsAreRemoved},
      {"KRunner: huge icons", runner("huge-icon"), "an", 5, kTimeLimit, hugeIconsAreDropped},
  };
  // One object serves all the cases in turn, so a provider that crashes, stalls or answers
  // nonsense must not spoil the searches that follow it.
  DBusSearchProviders providers;
  for (const auto& c : cases) {
    const auto answer = ask(providers, c.provider, c.text, c.limit, c.timeLimit);
    c.check(answer, c.name);
  }
  // Only the first `limit` of 10,000 results were described.
  EXPECT_TRUE(called("org.orvik.Test.Gnome.many\tmetas\t3\tresult-0 result-1 result-2"));
}

TEST(DBusSearchProviders, KeepsEachFormOfIcon) {
  // The start of a PNG file is enough, because the encoded bytes are compared as they are and the
  // test decodes no picture.
  const std::string png("\x89PNG\r\n\x1a\n", 8);
  // One pixel of four bytes. The cherry's icon repeats it four times, so 16 bytes are expected
  // back.
  const std::string pixel("\x10\x20\x30\xff", 4);
  struct Case {
    std::string fruit;
    std::vector<std::string> themedNames;
    std::string filePath;
    std::string encoded;
    std::string pixels;
  };
  // Each fruit fills one form of icon and leaves the other three empty, so a form that ends up in
  // the wrong field fails twice: where it is missing and where it appears.
  const Case cases[] = {
      {"apple", {"fruit-apple"}, "", "", ""},
      {"apricot", {"fruit-apricot", "fruit"}, "", "", ""},
      {"banana", {}, "/usr/share/fruit/banana.png", "", ""},
      {"blueberry", {}, "", png, ""},
      {"cherry", {}, "", "", pixel + pixel + pixel + pixel},
  };
  DBusSearchProviders providers;
  for (const auto& c : cases) {
    const auto answer = ask(providers, gnome("normal"), c.fruit, 5);
    // Has to stop the test on a mismatch, since the lines below read results[0].
    ASSERT_EQ(answer.results.size(), 1u) << c.fruit << ": " << describe(answer);
    const auto& icon = answer.results[0].icon;
    EXPECT_EQ(answer.results[0].description, "A fruit") << c.fruit;
    EXPECT_EQ(icon.themedNames, c.themedNames) << c.fruit;
    EXPECT_EQ(icon.filePath, c.filePath) << c.fruit;
    // An icon without encoded data counts as an empty string, which lets one comparison cover both
    // the fruit that has the data and those that must not. The pixels are treated the same way.
    EXPECT_EQ(icon.encoded ? *icon.encoded : "", c.encoded) << c.fruit;
    EXPECT_EQ(icon.pixels ? *icon.pixels->data : "", c.pixels) << c.fruit;
  }

  // A runner's icon-data comes before its icon name.
  const auto fromRunner = ask(providers, runner("normal"), "apple", 5);
  // The runner adds a match of its own, "From-normal", and ranks it first, so the fruit is found
  // at index 1.
  ASSERT_EQ(fromRunner.results.size(), 2u) << describe(fromRunner);
  const auto& apple = fromRunner.results[1];
  EXPECT_EQ(apple.id, "apple");
  EXPECT_EQ(apple.description, "A fruit");
  ASSERT_TRUE(apple.icon.pixels);
  EXPECT_EQ(*apple.icon.pixels->data, pixel + pixel + pixel + pixel);
}

TEST(DBusSearchProviders, ALongerTextSearchesAmongThePreviousResults) {
  // The same object is used throughout, because a narrower search builds on the results it had
  // before. ask() waits for each answer, so those results have arrived when the next text is sent.
  DBusSearchProviders providers;
  const std::string name = "org.orvik.Test.Gnome.normal";
  EXPECT_EQ(titles(ask(providers, gnome("normal"), "a", 5)),
            (std::vector<std::string>{"Apple", "Apricot", "Banana"}));
  ASSERT_TRUE(called(name + "\tinitial\ta"));
  EXPECT_EQ(titles(ask(providers, gnome("normal"), "ap", 5)),
            (std::vector<std::string>{"Apple", "Apricot"}));
  // The last field lists the ids found for "a", banana included, although it does not match "ap":
  // the provider is handed the previous results and does the narrowing itself.
  EXPECT_TRUE(called(name + "\tsubsearch\tap\tapple apricot banana"));
  EXPECT_EQ(titles(ask(providers, gnome("normal"), "apr", 5)),
            (std::vector<std::string>{"Apricot"}));
  EXPECT_TRUE(called(name + "\tsubsearch\tapr\tapple apricot"));
  // A changed letter starts afresh.
  EXPECT_EQ(titles(ask(providers, gnome("normal"), "bl", 5)),
            (std::vector<std::string>{"Blueberry"}));
  EXPECT_TRUE(called(name + "\tinitial\tbl"));
}

TEST(DBusSearchProviders, ACancelledSearchNeverAnswers) {
  DBusSearchProviders providers;
  bool cancelledHeard = false;
  auto handle = providers.search(gnome("normal"), "cherry", 5, kTimeLimit,
                                 [&](ProviderAnswer) { cancelledHeard = true; });
  // Cancelled before the test waits for anything, so no answer has been delivered through the
  // event loop yet.
  handle.cancel();
  // A second search to the same provider answers after the first one's calls have come back.
  ask(providers, gnome("normal"), "cherry pie", 5);
  ask(providers, gnome("normal"), "cherry", 5);
  EXPECT_FALSE(cancelledHeard);
}

TEST(DBusSearchProviders, TellsAProviderThatIsSearchingThatItIsNoLongerWanted) {
  DBusSearchProviders providers;
  // The slow mode keeps the call pending. The wait below makes sure the provider has received the
  // search before it is called off; otherwise there might be no search to cancel.
  auto handle = providers.search(gnome("slow"), "banana", 5, kTimeLimit, [](ProviderAnswer) {});
  ASSERT_TRUE(testing::eventually(
      [&] { return called("org.orvik.Test.Gnome.slow\tinitial\tbanana"); }, kDeadline));
  providers.cancelSearches();
  EXPECT_TRUE(
      testing::eventually([&] { return called("org.orvik.Test.Gnome.slow\tcancel"); }, kDeadline));
  handle.cancel();
}

// Confirms the activation and returns whether the provider confirmed it.
std::pair<bool, std::string> activate(DBusSearchProviders& providers,
                                      const SearchProvider& provider, const ProviderResult& result,
                                      const std::string& text) {
  // Held in a shared pointer for the same reason as in ask(). The optional tells "not heard yet"
  // from an answer of false, and a missed deadline is returned as unconfirmed with the detail
  // "never heard".
  auto heard = std::make_shared<std::optional<std::pair<bool, std::string>>>();
  providers.activate(provider, result, text, [heard](bool confirmed, std::string detail) {
    *heard = std::make_pair(confirmed, std::move(detail));
  });
  EXPECT_TRUE(testing::eventually([&] { return heard->has_value(); }, kDeadline));
  return heard->value_or(std::make_pair(false, std::string("never heard")));
}

TEST(DBusSearchProviders, PerformsAResultWhereItCameFrom) {
  DBusSearchProviders providers;
  // A fixed token, so that it can be looked up in the log of the runners below.
  providers.setActivationToken([] { return std::string("token-42"); });

  const auto apple = ask(providers, gnome("normal"), "apple", 5);
  ASSERT_EQ(apple.results.size(), 1u);
  // The two spaces are deliberate. The provider is to receive the terms "apple" and "red", logged
  // as "apple|red", with no empty term between them.
  EXPECT_TRUE(activate(providers, gnome("normal"), apple.results[0], "apple  red").first);
  EXPECT_TRUE(called("org.orvik.Test.Gnome.normal\tactivate\tapple\tapple|red"));

  // A provider that quit since it answered is started again.
  EXPECT_TRUE(activate(providers, gnome("no-token"), apple.results[0], "apple").first);
  EXPECT_TRUE(called("org.orvik.Test.Gnome.no_token\tactivate\tapple\tapple"));

  // A runner with SetActivationToken gets the token before Run; one without gets only Run.
  for (const char* mode : {"normal", "no-token"}) {
    const auto answer = ask(providers, runner(mode), "cherry", 5);
    ASSERT_EQ(answer.results.size(), 2u) << describe(answer);
    // Index 0 holds the runner's own "From-" match, as in the icon test; the cherry comes second.
    const auto result = answer.results[1];
    EXPECT_TRUE(activate(providers, runner(mode), result, "cherry").first) << mode;
    const std::string name = "org.orvik.Test.Runner." + busPart(mode);
    EXPECT_TRUE(called(name + "\trun\tcherry\t")) << mode;
    // Taken once, because the positions compared below are iterators and must belong to the same
    // vector.
    const auto all = calls();
    const auto token = std::find(all.begin(), all.end(), name + "\ttoken\ttoken-42");
    if (std::string(mode) == "normal") {
      // Also fails when the token was never logged: find() then returns end(), which is not before
      // any other position.
      EXPECT_LT(token, std::find(all.begin(), all.end(), name + "\trun\tcherry\t"));
    } else {
      EXPECT_EQ(token, all.end());
    }
  }

  // What no provider confirms is not reported as done.
  SearchProvider absent = gnome("normal");
  absent.busName = "org.orvik.Test.Absent";
  const auto refused = activate(providers, absent, apple.results[0], "apple");
  EXPECT_FALSE(refused.first);
  // ServiceUnknown is part of the error name D-Bus uses for a name that nobody owns and no service
  // file can start, so the bus's own reason has to reach the caller.
  EXPECT_NE(refused.second.find("ServiceUnknown"), std::string::npos) << refused.second;
}

TEST(DBusSearchProviders, AsksEveryRunnerSharingAPrefixAndPerformsOnTheOneThatAnswered) {
  // Both runners are started explicitly, so both names have an owner before the search looks for
  // the prefix.
  auto bus = QDBusConnection::sessionBus().interface();
  for (const char* name : {"org.orvik.Test.Multi.One", "org.orvik.Test.Multi.Two"})
    ASSERT_TRUE(bus->startService(QString::fromLatin1(name)).isValid()) << name;

  SearchProvider multi = runner("normal");
  multi.id = "multi";
  multi.busName = "org.orvik.Test.Multi.*";
  DBusSearchProviders providers;
  // The limit of 10 is above the four matches expected, so none of them is lost to it.
  const auto answer = ask(providers, multi, "cherry", 10);
  ASSERT_FALSE(answer.failure) << describe(answer);
  std::vector<std::string> ids;
  for (const auto& result : answer.results)
    ids.push_back(result.id);
  // Sorted because the test does not prescribe which runner's matches come first. "cherry" is
  // expected twice: equal ids from different runners are separate results and must not be merged.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"cherry", "cherry", "from-One", "from-Two"}));

  for (const auto& result : answer.results) {
    // Both runners offer "cherry", so its id cannot tell where a call should go. The "from-" ids
    // can: dropping the first five characters of "from-One" leaves "One", the last part of its
    // owner's bus name.
    if (!result.id.starts_with("from-")) continue;
    EXPECT_TRUE(activate(providers, multi, result, "cherry").first) << result.id;
    const std::string owner = "org.orvik.Test.Multi." + result.id.substr(5);
    EXPECT_TRUE(called(owner + "\trun\t" + result.id + "\t")) << result.id;
  }

  // A prefix that matches no runner is an empty answer, whereas a missing provider with a full
  // name is reported as unreachable.
  SearchProvider nobody = multi;
  nobody.id = "nobody";
  nobody.busName = "org.orvik.Test.Nobody.*";
  const auto none = ask(providers, nobody, "cherry", 10);
  EXPECT_FALSE(none.failure);
  EXPECT_TRUE(none.results.empty());
}

// The real providers of GNOME's apps, as installed on the machine. Both are GTK programs that
// quit without a display, so these cases run on a private X desktop.
SearchProvider realProvider(const std::string& id, const std::string& busName,
                            const std::string& objectPath) {
  // The protocol is not set here and stays at SearchProvider's default.
  SearchProvider provider;
  provider.id = id;
  provider.busName = busName;
  provider.objectPath = objectPath;
  return provider;
}

TEST(RealProviders, GnomeCalculatorWorksOutTheProduct) {
  DBusSearchProviders providers;
  const auto answer = ask(
      providers,
      realProvider("org.gnome.Calculator-search-provider", "org.gnome.Calculator.SearchProvider",
                   "/org/gnome/Calculator/SearchProvider"),
      "12*12", 5);
  // Printed on success too, so the test output shows what the installed program really answered.
  std::cout << "gnome-calculator answered: " << describe(answer) << "\n";
  ASSERT_FALSE(answer.failure) << describe(answer);
  ASSERT_FALSE(answer.results.empty());
  // The calculator titles its result with the expression and puts the value in the description.
  EXPECT_EQ(answer.results[0].title, "12*12");
  // Looks for the value inside the description, so other text around it does not matter.
  EXPECT_NE(answer.results[0].description.find("144"), std::string::npos) << describe(answer);
}

TEST(RealProviders, GnomeCharactersFindsHeartsWithTheirPictures) {
  DBusSearchProviders providers;
  const auto answer =
      ask(providers,
          realProvider("org.gnome.Characters.search-provider", "org.gnome.Characters",
                       "/org/gnome/Characters/SearchProvider"),
          "heart", 10);
  std::cout << "gnome-characters answered: " << describe(answer) << "\n";
  ASSERT_FALSE(answer.failure) << describe(answer);
  // Looked up by id, which is the character itself, because its place among the hearts found is
  // not part of the test.
  const auto heart = std::find_if(answer.results.begin(), answer.results.end(),
                                  [](const auto& result) { return result.id == "\u2665"; });
  // Stops the test here, since the end iterator must not be dereferenced below.
  ASSERT_NE(heart, answer.results.end()) << describe(answer);
  EXPECT_EQ(heart->title, "Black Heart Suit");
  EXPECT_EQ(heart->description, "U+2665");
  // Each character comes drawn as raw pixels, which pass Orvik's checks.
  ASSERT_TRUE(heart->icon.pixels);
  EXPECT_EQ(heart->icon.pixels->width, 24);
}

}  // namespace
}  // namespace orvik
