/*
 * Holds splitShellWords() to the word rules of GLib's shell parser. Hand-written lines are checked
 * against both a written answer and GLib's, and random lines against GLib alone. No value stands
 * for a line that can't be split as well as for one without words.
 */
#include "system/ShellWords.h"

#include <gtest/gtest.h>

#include <random>

#include "support/GlibShellWords.h"

namespace orvik {
namespace {

using Words = std::optional<std::vector<std::string>>;

// Keeps a failing line on one line of the report.
std::string shown(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

TEST(ShellWordsTest, SplitsExecLinesAsDesktopsDo) {
  struct Case {
    std::string line;
    Words words;
  };
  // Inside double quotes a backslash escapes the quote, itself, $ and the backtick, and stays in
  // place before other characters such as x. Inside single quotes it has no meaning. Quoted and
  // bare pieces that touch form one word, and an empty pair of quotes is an empty word.
  const std::vector<Case> cases = {
      {"firefox %u", {{"firefox", "%u"}}},
      {"  env  A=1\tB=2 app ", {{"env", "A=1", "B=2", "app"}}},
      {"sh -c 'echo \"$HOME\"; exit'", {{"sh", "-c", "echo \"$HOME\"; exit"}}},
      {"a\"b c\"'d e'f", {{"ab cd ef"}}},
      {"\"a\\\"b\\\\c\\$d\\`e\\x\"", {{"a\"b\\c$d`e\\x"}}},
      {"a\\ b \\'c\\\\", {{"a b", "'c\\"}}},
      {"'' \"\"", {{"", ""}}},
      {"one\ntwo", {{"one", "two"}}},
      {"one\\\ntwo", {{"onetwo"}}},
      {"app # a comment\nnext", {{"app", "next"}}},
      {"app#not-a-comment", {{"app#not-a-comment"}}},
      {"app\t#tab-is-not-a-word-start", {{"app", "#tab-is-not-a-word-start"}}},
      // A comment swallows its newline, and after an escaped space the word goes on.
      {"a\\ #c\nb", {{"a b"}}},
      {"#only a comment", std::nullopt},
      {"app #", std::nullopt},
      {"app 'open", std::nullopt},
      {"app \"open\\\"", std::nullopt},
      {"app\\", std::nullopt},
      {"", std::nullopt},
      {" \t\n", std::nullopt},
      {"\\\n", std::nullopt},
  };
  for (const auto& [line, words] : cases) {
    SCOPED_TRACE(shown(line));
    EXPECT_EQ(splitShellWords(line), words);
    EXPECT_EQ(splitShellWords(line), testing::glibShellWords(line));
  }
}

TEST(ShellWordsTest, TextEndsAtItsFirstNul) {
  // The length is given because a string built from the literal alone would stop at the NUL: 7 + 1
  // + 7 = 15 characters.
  std::string line("app arg\0ignored", 15);
  EXPECT_EQ(splitShellWords(line), Words({{"app", "arg"}}));
  EXPECT_EQ(splitShellWords(std::string("\0app", 4)), std::nullopt);
}

// Lines built from the characters that matter to the splitter, with a fixed seed so that a
// failure repeats.
TEST(ShellWordsTest, AgreesWithGLibOnRandomLines) {
  constexpr std::string_view kAlphabet = "'\"\\ \t\n#ab$`";
  constexpr int kLines = 50000;
  std::mt19937 random(20261216);
  int split = 0;
  for (int n = 0; n < kLines; ++n) {
    // Lengths run from 0 to 13, so empty lines are tried too.
    std::string line(random() % 14, ' ');
    for (char& c : line)
      c = kAlphabet[random() % kAlphabet.size()];
    auto words = splitShellWords(line);
    ASSERT_EQ(words, testing::glibShellWords(line)) << "line: " << shown(line);
    if (words) ++split;
  }
  // Both outcomes are exercised, or the sweep proves little.
  EXPECT_GT(split, kLines / 10);
  // Of 50000 lines, more than 5000 must split and fewer than 45000.
  EXPECT_LT(split, kLines - kLines / 10);
}

}  // namespace
}  // namespace orvik
