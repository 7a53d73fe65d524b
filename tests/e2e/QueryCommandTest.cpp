/*
 * Runs the built orvik executable as a separate process and checks its exit code, standard output
 * and standard error. The fixture writes desktop entries into a temporary directory and points the
 * XDG variables of the child process there, so results depend on those files and not on the
 * desktop of whoever runs the tests. Each test then goes through orvik() for raw output, or
 * through json(), which adds the query arguments and parses the answer.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace orvik {
namespace {

struct Finished {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The real `orvik` in a home of its own, with a few desktop entries and nothing of the user's.
class QueryCommandTest : public ::testing::Test {
 protected:
  // The system directory repeats the file name firefox.desktop under another title, so the copy in
  // the data directory must win. The hidden entry also matches "Firefox" but is marked NoDisplay.
  // Both must stay out of the results.
  QueryCommandTest() {
    entry("firefox.desktop", "Firefox Web Browser");
    entry("org.gnome.Calculator.desktop", "Calculator");
    entry("fig.desktop", "Fig");
    entry("hidden.desktop", "Firefox Hidden", "NoDisplay=true\n");
    home.write("system/applications/firefox.desktop",
               "[Desktop Entry]\nType=Application\nName=Shadowed Firefox\nExec=true\n");
  }

  // The extra text lands at the end of the [Desktop Entry] group, so it must bring its own line
  // break.
  void entry(const std::string& file, const std::string& name, const std::string& extra = "") {
    home.write("data/applications/" + file,
               "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true\n" + extra);
  }

  Finished orvik(const QStringList& args) {
    // A default-constructed environment is empty, so the child sees just the variables inserted
    // here and inherits nothing else from the test run.
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", QString::fromStdString((home / "home").string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
    env.insert("XDG_DATA_DIRS", QString::fromStdString((home / "system").string()));
    env.insert("LANG", "en_US.UTF-8");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(ORVIK_EXECUTABLE, args);
    EXPECT_TRUE(process.waitForFinished(60000)) << "orvik did not finish";
    // The exit code means nothing after a crash, so -1 takes its place and cannot be mistaken for
    // an expected 0 or 2.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
  }

  QJsonObject json(const QStringList& args) {
    Finished run = orvik(QStringList{"query", "--json"} << args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "") << "nothing but the rows reaches the terminal";
    QJsonParseError error;
    // On a parse error the document is null and the returned object is empty, so later lookups
    // give defaults and the failure is reported here.
    auto document = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out;
    return document.object();
  }

  static std::vector<std::string> titles(const QJsonObject& result) {
    std::vector<std::string> out;
    for (const auto& row : result["rows"].toArray())
      out.push_back(row.toObject()["title"].toString().toStdString());
    return out;
  }

  // GoogleTest builds a new fixture for each test, so files written by one test are not seen by
  // the next.
  testing::TempDir home;
};

TEST_F(QueryCommandTest, PrintsTheRowsInOrderAsJSON) {
  QJsonObject result = json({"fi"});
  EXPECT_EQ(result["query"].toString(), "fi");
  EXPECT_FALSE(result["emptyState"].toBool());
  // Two rows are needed before indexing: "Fig" must come first and the Firefox entry second.
  ASSERT_GE(result["rows"].toArray().size(), 2);
  const QJsonObject first = result["rows"].toArray()[0].toObject();
  EXPECT_EQ(first["kind"].toString(), "app");
  EXPECT_EQ(first["id"].toString(), "app:fig.desktop");
  EXPECT_EQ(first["title"].toString(), "Fig");
  // An app row leaves the key out altogether, while a calculation row carries it.
  EXPECT_FALSE(first.contains("copyValue"));
  auto names = titles(result);
  EXPECT_EQ(names[1], "Firefox Web Browser");
  EXPECT_EQ(std::count(names.begin(), names.end(), "Firefox Hidden"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Shadowed Firefox"), 0);
  EXPECT_TRUE(std::filesystem::exists(home / "data/Orvik/stats.json"))
      << "the stores live in XDG_DATA_HOME";
}

TEST_F(QueryCommandTest, ACalculationComesFirstWithItsCopyValue) {
  QJsonObject result = json({"2+2"});
  ASSERT_FALSE(result["rows"].toArray().isEmpty());
  const QJsonObject first = result["rows"].toArray()[0].toObject();
  EXPECT_EQ(first["kind"].toString(), "calculation");
  EXPECT_EQ(first["id"].toString(), "calc");
  EXPECT_EQ(first["copyValue"].toString(), "4");
}

TEST_F(QueryCommandTest, ATextMatchingNothingGivesTheWebSearchUnlessSwitchedOff) {
  // The two arguments are joined with a space into one query. In the link the space becomes %20
  // and the ampersand %26, which keeps "x&y" inside a single parameter.
  QJsonObject searched = json({"zzqq", "x&y"});
  EXPECT_FALSE(searched["emptyState"].toBool());
  ASSERT_EQ(searched["rows"].toArray().size(), 1);
  const QJsonObject web = searched["rows"].toArray()[0].toObject();
  EXPECT_EQ(web["kind"].toString(), "fallback");
  EXPECT_EQ(web["id"].toString(), "fallback:web");
  EXPECT_EQ(web["title"].toString(), QString::fromUtf8("Search the web for \u201czzqq x&y\u201d"));
  EXPECT_EQ(web["subtitle"].toString(), "https://duckduckgo.com/?q=zzqq%20x%26y");

  // Written between two runs. The next run is a new process, so it picks the setting up at start.
  home.write("config/Orvik/Orvik.conf", "[General]\nfallbacksEnabled=false\n");
  QJsonObject none = json({"zzqqxxyy"});
  EXPECT_TRUE(none["emptyState"].toBool());
  EXPECT_TRUE(none["rows"].toArray().isEmpty());
}

TEST_F(QueryCommandTest, PlainOutputIsOneTabSeparatedRowALine) {
  Finished run = orvik({"query", "calc"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The first line is cut at its line break. The second column is empty for this row, hence two
  // tabs in a row.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "Calculator\t\tapp\tapp:org.gnome.Calculator.desktop");
}

TEST_F(QueryCommandTest, BadUsageExitsWithTwoAndOneLine) {
  for (const QStringList& args : {QStringList{"query"}, QStringList{"query", "--bogus", "x"},
                                  QStringList{"bogus"}, QStringList{"toggle", "now"}}) {
    Finished run = orvik(args);
    EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_EQ(run.out, "");
    // Counting line breaks checks that the complaint is a single, terminated line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  Finished help = orvik({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("query"), std::string::npos);
  Finished version = orvik({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("orvik ") + ORVIK_VERSION + "\n");
}

}  // namespace
}  // namespace orvik
