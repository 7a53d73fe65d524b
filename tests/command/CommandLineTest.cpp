/*
 * Runs parseCommandLine over argument lists that leave out the program name. The result is a
 * variant: either a CommandLine, with the subcommand and the arguments left for it, or a
 * UsageError with the reason as text. One test covers each alternative.
 */
#include "command/CommandLine.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

TEST(CommandLine, NamesTheSubcommandAndKeepsWhatFollows) {
  struct Case {
    std::vector<std::string> args;
    CommandLine expected;
  };
  // With no arguments the launcher is chosen. What follows a subcommand is kept as it stands, even
  // "--" and "-x", so interpreting it is left to a later step.
  const Case cases[] = {
      {{}, {Subcommand::launcher, {}}},
      {{"--verbose"}, {Subcommand::launcher, {"--verbose"}}},
      {{"--help"}, {Subcommand::help, {}}},
      {{"-h"}, {Subcommand::help, {}}},
      {{"--version"}, {Subcommand::version, {}}},
      {{"toggle"}, {Subcommand::toggle, {}}},
      {{"settings", "quicklinks"}, {Subcommand::settings, {"quicklinks"}}},
      {{"query", "--json", "--", "-x"}, {Subcommand::query, {"--json", "--", "-x"}}},
      {{"filter", "cal"}, {Subcommand::filter, {"cal"}}},
      {{"dmenu", "--prompt", "Pick"}, {Subcommand::dmenu, {"--prompt", "Pick"}}},
  };
  for (const auto& c : cases) {
    const auto parsed = parseCommandLine(c.args);
    // Checked first because std::get throws when the variant holds the other alternative.
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed)) << ::testing::PrintToString(c.args);
    EXPECT_EQ(std::get<CommandLine>(parsed), c.expected) << ::testing::PrintToString(c.args);
  }
}

TEST(CommandLine, BadUsageSaysWhatWasWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  // The reason is compared word for word, so changing a message means changing it here.
  const Case cases[] = {
      {{"bogus"}, "unknown command bogus"},
      // The launcher's only option is --verbose, alone.
      {{"--verbose", "toggle"}, "unknown command --verbose"},
      {{"--help", "query"}, "--help takes no arguments"},
      {{"--version", "x"}, "--version takes no arguments"},
      {{"toggle", "now"}, "orvik toggle takes no arguments"},
      // Names are exact: no abbreviations, no other case.
      {{"Query", "cal"}, "unknown command Query"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseCommandLine(c.args);
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << ::testing::PrintToString(c.args);
    EXPECT_EQ(std::get<UsageError>(parsed).reason, c.reason);
  }
}

}  // namespace
}  // namespace orvik
