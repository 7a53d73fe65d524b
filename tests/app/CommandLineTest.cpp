/*
 * Checks the text handling behind the command line: splitting input into lines, parsing arguments,
 * writing ranked lines, mapping chosen rows back to line numbers, and packing a request into one
 * line and unpacking it. Most checks compare fixed inputs with exact results, while the request
 * encoding also gets generated bytes. The parsers return either a request or a UsageError;
 * std::get throws if the wrong one is held, which fails the test.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/DmenuCommand.h"
#include "app/FilterCommand.h"
#include "app/RequestLine.h"

namespace orvik {
namespace {

TEST(FilterCommand, SplitsLinesAtLineFeedsAndDropsTheirCarriageReturns) {
  struct Case {
    std::string input;
    std::vector<std::string_view> lines;
  };
  // A final line feed ends a line and starts no empty one, so "a\nb\n" and "a\nb" both give two
  // lines. One carriage return before the feed is dropped, so "b\r\r\n" keeps the other. The
  // explicit lengths 4 and 3 keep the NUL byte, where a plain literal would be cut short.
  const Case cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a\nb\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r\r\n\n", {"a\rb\r", ""}},
      {std::string("x\0y\n", 4), {std::string_view("x\0y", 3)}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(splitLines(c.input), c.lines) << "input: " << ::testing::PrintToString(c.input);
}

TEST(FilterCommand, ParsesItsArguments) {
  EXPECT_EQ(std::get<FilterRequest>(parseFilterArguments({"--json", "a", "b"})),
            (FilterRequest{"a b", true, false}));
  // After "--" an option's name is ordinary text.
  EXPECT_EQ(std::get<FilterRequest>(parseFilterArguments({"--", "--json"})),
            (FilterRequest{"--json", false, false}));
  // An empty argument is still a query; only having no argument at all is an error.
  EXPECT_EQ(std::get<FilterRequest>(parseFilterArguments({""})), (FilterRequest{"", false, false}));
  EXPECT_TRUE(std::holds_alternative<UsageError>(parseFilterArguments({})));
  EXPECT_TRUE(std::holds_alternative<UsageError>(parseFilterArguments({"--bogus", "a"})));
}

TEST(FilterCommand, WritesLinesAsTheyCameAndJSONWithReplacementCharacters) {
  const std::vector<std::string_view> lines = {"first", "bad \xff byte", "third"};
  const std::vector<RankedLine> ranked = {{1, 3.5}, {0, 1.0}};
  EXPECT_EQ(plainFilterOutput(lines, ranked), "bad \xff byte\nfirst\n");
  EXPECT_EQ(
      jsonFilterOutput("b", lines, ranked),
      "{\n  \"query\": \"b\",\n  \"rows\": [\n    {\n      \"line\": \"bad \xef\xbf\xbd byte\",\n"
      "      \"index\": 1,\n      \"score\": 3.5\n    },\n    {\n      \"line\": \"first\",\n"
      "      \"index\": 0,\n      \"score\": 1.0\n    }\n  ]\n}\n");
}

TEST(DmenuCommand, ParsesThePromptAndMapsRowsBackToLines) {
  EXPECT_EQ(std::get<DmenuRequest>(parseDmenuArguments({"--prompt", "Pick one"})).prompt,
            "Pick one");
  EXPECT_EQ(std::get<DmenuRequest>(parseDmenuArguments({"-p", "x"})).prompt, "x");
  EXPECT_EQ(std::get<DmenuRequest>(parseDmenuArguments({"--prompt=y"})).prompt, "y");
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--prompt"}, {"--bogus"}, {"lines.txt"}}) {
    EXPECT_TRUE(std::holds_alternative<UsageError>(parseDmenuArguments(bad))) << bad.front();
  }

  const std::vector<std::string_view> lines = {"same", "same", "other"};
  const auto choices = choicesFromLines(lines);
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_NE(choices[0], choices[1]) << "equal lines stay two rows";
  for (std::size_t i = 0; i < choices.size(); ++i)
    EXPECT_EQ(chosenLine(PaletteItem{choices[i]}, lines.size()), i);
  // The third choice stands for index 2, which is out of range for two lines, so there is no
  // answer. A row that is not one of the choices, such as a calculation, gives none either.
  EXPECT_EQ(chosenLine(PaletteItem{choices[2]}, 2), std::nullopt);
  EXPECT_EQ(chosenLine(PaletteItem{Calculation{"4", "4"}}, 3), std::nullopt);
}

TEST(RequestLine, EncodesEveryByteSoThatDecodingGivesItBack) {
  // The fixed seed repeats the same inputs on each run. A round has zero to three arguments of 0
  // to 39 bytes, drawn from all 256 values.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> arguments(random() % 4);
    for (auto& argument : arguments) {
      for (std::size_t i = random() % 40; i > 0; --i)
        argument += static_cast<char>(random() % 256);
    }
    const std::string line = encodeRequest("query", arguments);
    // The line feed ends the request, so one inside an argument must have been escaped.
    ASSERT_EQ(line.find('\n'), line.size() - 1) << "one line";
    EXPECT_EQ(decodeRequest(line), (RequestLine{"query", arguments}));
  }
  // A space separates arguments, so one within an argument is written as %20.
  EXPECT_EQ(encodeRequest("settings", {"a b/c~d"}), "settings a%20b%2Fc~d\n");
  EXPECT_EQ(decodeRequest("toggle token=abc%3D\n"), (RequestLine{"toggle", {"token=abc="}}));
}

TEST(RequestLine, RefusesMalformedLines) {
  // Among these are a missing command, escapes cut short or without hex digits, a raw tab and raw
  // bytes beyond ASCII.
  for (const char* line :
       {"", " x", "query %", "query %4", "query %zz", "query a b\tc", "query caf\xc3\xa9"}) {
    EXPECT_EQ(decodeRequest(line), std::nullopt) << line;
  }
  // The number is the payload's length, which tells the reader how much follows the line feed.
  EXPECT_EQ(payloadAnswer("abc"), "ok 3\nabc");
  EXPECT_EQ(payloadAnswer(""), "ok 0\n");
}

}  // namespace
}  // namespace orvik
