#include "system/ShellWords.h"

namespace orvik {
namespace {

// What the character being read is inside of.
enum class Context { plain, singleQuotes, doubleQuotes, afterBackslash, comment };

// Splits `line` into words that still hold their quotes and escapes. Quoting is resolved word by
// word afterwards, so that a word like a"b c"'d' stays one word.
std::optional<std::vector<std::string>> quotedWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  auto append = [&](std::string_view text) {
    word += text;
    inWord = true;
  };
  auto endWord = [&] {
    if (inWord) words.push_back(std::move(word));
    word.clear();
    inWord = false;
  };

  Context context = Context::plain;
  // Whether the character before this one ends an odd run of backslashes, which escapes a '"'
  // inside double quotes.
  bool escaped = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    switch (context) {
      case Context::afterBackslash:
        // The pair is kept for the unquoting; an escaped newline joins two lines.
        if (c != '\n') append({&line[i - 1], 2});
        context = Context::plain;
        break;
      case Context::comment: {
        // The newline that ends a comment is swallowed with it, so it does not end a word.
        auto newline = line.find('\n', i);
        context = Context::plain;
        if (newline == std::string_view::npos)
          i = line.size();
        else
          i = newline;
        c = '\n';
        break;
      }
      case Context::singleQuotes:
      case Context::doubleQuotes:
        if ((c == '\'' && context == Context::singleQuotes) ||
            (c == '"' && context == Context::doubleQuotes && !escaped))
          context = Context::plain;
        append({&c, 1});
        break;
      case Context::plain:
        switch (c) {
          case '\n':
          case ' ':
          case '\t':
            endWord();
            break;
          case '\'':
            append({&c, 1});
            context = Context::singleQuotes;
            break;
          case '"':
            append({&c, 1});
            context = Context::doubleQuotes;
            break;
          case '\\':
            context = Context::afterBackslash;
            break;
          case '#':
            // Only a '#' that starts a word by the looks of the line starts a comment; a
            // backslash-escaped space before it counts too, and a tab does not.
            if (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\n')
              context = Context::comment;
            else
              append({&c, 1});
            break;
          default:
            append({&c, 1});
            break;
        }
        break;
    }
    escaped = c == '\\' && !escaped;
  }
  endWord();
  if (context != Context::plain || words.empty()) return std::nullopt;
  return words;
}

// `word` with its quotes and escapes resolved; nothing when a quote is left open.
std::optional<std::string> unquoted(std::string_view word) {
  std::string text;
  std::size_t i = 0;
  while (i < word.size()) {
    char c = word[i++];
    if (c == '\\') {
      if (i < word.size()) {
        if (word[i] != '\n') text += word[i];
        ++i;
      }
    } else if (c == '\'') {
      auto close = word.find('\'', i);
      if (close == std::string_view::npos) return std::nullopt;
      text += word.substr(i, close - i);
      i = close + 1;
    } else if (c == '"') {
      for (;;) {
        if (i >= word.size()) return std::nullopt;
        c = word[i++];
        if (c == '"') break;
        if (c != '\\') {
          text += c;
        } else if (i < word.size() &&
                   std::string_view("\"\\`$\n").find(word[i]) != std::string_view::npos) {
          text += word[i++];
        } else {
          text += '\\';
        }
      }
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

std::optional<std::vector<std::string>> splitShellWords(std::string_view commandLine) {
  auto words = quotedWords(commandLine.substr(0, commandLine.find('\0')));
  if (!words) return std::nullopt;
  for (auto& word : *words) {
    auto text = unquoted(word);
    if (!text) return std::nullopt;
    word = std::move(*text);
  }
  return words;
}

}  // namespace orvik
