/*
 * Checks the query command from its arguments to its output. Arguments become either a request or
 * a usage error with exact wording, output formats survive being turned into a name and read back,
 * and result rows are written both as JSON and as tab-separated lines. The rows are built by hand,
 * so no search is run here.
 */
#include "app/QueryCommand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orvik {
namespace {

// The variant lets one table hold both outcomes, and comparing it checks the kind of result as
// well as its content.
TEST(QueryCommandTest, ArgumentsMakeARequestOrSayWhyNot) {
  using Parsed = std::variant<QueryRequest, UsageError>;
  struct Case {
    std::vector<std::string> args;
    Parsed expected;
  };
  // Words are joined with single spaces, and options count even after the text, as in "2+2
  // --json". After "--" everything is text, and a lone "-" is text too. An option by itself still
  // lacks a query, except "--help", which needs none.
  const Case cases[] = {
      {{"fire"}, QueryRequest{"fire"}},
      {{"--json", "10", "usd", "in", "eur"}, QueryRequest{"10 usd in eur", true}},
      {{"2+2", "--json"}, QueryRequest{"2+2", true}},
      {{"--verbose", "x"}, QueryRequest{"x", false, true}},
      {{"--", "--json", "-5"}, QueryRequest{"--json -5"}},
      {{"-"}, QueryRequest{"-"}},
      {{""}, QueryRequest{""}},
      {{"--help"}, QueryRequest{"", false, false, true}},
      {{"--explain", "--json", "cal"}, QueryRequest{"cal", true, false, false, false, true}},
      {{}, UsageError{"orvik query needs the text to look up"}},
      {{"--json"}, UsageError{"orvik query needs the text to look up"}},
      {{"--jsn", "x"}, UsageError{"unknown option --jsn for orvik query"}},
  };
  for (const auto& c : cases) {
    std::string shown;
    // The brackets keep an empty argument and the borders between arguments visible in a failure
    // message.
    for (const auto& a : c.args)
      shown += "[" + a + "]";
    EXPECT_EQ(parseQueryArguments(c.args), c.expected) << shown;
  }
}

TEST(QueryCommandTest, OutputFormatsRoundTripThroughTheirNames) {
  for (const bool explain : {false, true}) {
    for (const bool json : {false, true}) {
      // Both requests start with the same text, because the format name carries only the two
      // flags. Equality then shows that neither flag was lost in any of the four combinations.
      QueryRequest asked{"x", json};
      asked.explain = explain;
      QueryRequest read{"x"};
      ASSERT_TRUE(readOutputFormat(outputFormatName(asked), read)) << outputFormatName(asked);
      EXPECT_EQ(read, asked);
    }
  }
  QueryRequest read;
  EXPECT_FALSE(readOutputFormat("xml", read));
  EXPECT_FALSE(readOutputFormat("", read));
}

TEST(QueryCommandTest, RowsAsJSONAndAsLines) {
  const std::vector<PaletteItem> rows = {
      {Calculation{"1,234.5", "1234.5"}},
      {AppEntry{"/apps/a.desktop", "Tab\there", "a.desktop", FuzzyText::fold("Tab here")}},
      {WindowAction::center},
  };
  auto json = nlohmann::json::parse(jsonQueryOutput("q \xff", false, rows));
  EXPECT_EQ(json["query"], "q \xEF\xBF\xBD") << "invalid text is replaced, not fatal";
  EXPECT_EQ(json["emptyState"], false);
  // Comparing the whole object also catches extra keys. A missing subtitle is written as null, not
  // left out.
  EXPECT_EQ(json["rows"][0], (nlohmann::json{{"kind", "calculation"},
                                             {"id", "calc"},
                                             {"title", "1,234.5"},
                                             {"subtitle", nullptr},
                                             {"copyValue", "1234.5"}}));
  EXPECT_FALSE(json["rows"][1].contains("copyValue"));
  EXPECT_EQ(json["rows"][2]["subtitle"], "Window");

  // Here the copy value is empty, and the row must drop the copyValue key altogether.
  Calculation waiting{"Exchange rates not downloaded yet", "", "Return tries now.", true};
  auto waitingJson = nlohmann::json::parse(jsonQueryOutput("1 usd", false, {{waiting}}));
  EXPECT_EQ(waitingJson["rows"][0], (nlohmann::json{{"kind", "calculation"},
                                                    {"id", "calc"},
                                                    {"title", "Exchange rates not downloaded yet"},
                                                    {"subtitle", "Return tries now."}}))
      << "a conversion waiting for rates has nothing to copy";

  // The columns are title, subtitle, kind and id, so an empty subtitle leaves two tabs in a row.
  // The tab inside the app's name becomes a space, since it would otherwise shift the columns.
  EXPECT_EQ(plainQueryOutput(rows),
            "1,234.5\t\tcalculation\tcalc\n"
            "Tab here\t\tapp\tapp:a.desktop\n"
            "Center Window\tWindow\tcommand\tcmd:center\n");
}

}  // namespace
}  // namespace orvik
