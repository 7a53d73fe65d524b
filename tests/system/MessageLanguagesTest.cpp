/*
 * Compares the list of translation languages worked out from four locale variables with GLib's own
 * answer and with lists written out by hand. For the GLib comparison the values are put into the
 * process environment, which the fixture saves before each test and restores after it. The other
 * tests pass the values and an alias file straight to messageLanguages(), so their results don't
 * hang on the machine's settings.
 */
#include "system/MessageLanguages.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "support/TempDir.h"

namespace orvik {
namespace {

using Names = std::vector<std::string>;

// glibNames() pairs these by index with the fields of MessageLocale, so the two orders must match.
constexpr const char* kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Puts the locale variables back as they were when the test started.
class MessageLanguagesTest : public ::testing::Test {
 protected:
  MessageLanguagesTest() {
    for (const char* name : kVariables)
      if (const char* value = std::getenv(name)) saved_[name] = value;
  }
  ~MessageLanguagesTest() override {
    // Clearing all four first matters: a variable that was unset at the start has no saved value,
    // and would otherwise keep what the test gave it.
    for (const char* name : kVariables)
      unsetenv(name);
    for (const auto& [name, value] : saved_)
      setenv(name.c_str(), value.c_str(), 1);
  }

  // The names GLib gives for `locale`, which is how desktops have always picked translations.
  static Names glibNames(const MessageLocale& locale) {
    // Overwrites the process environment, with an empty field meaning that the variable is unset.
    const std::string* values[] = {&locale.language, &locale.lcAll, &locale.lcMessages,
                                   &locale.lang};
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
      if (values[i]->empty())
        unsetenv(kVariables[i]);
      else
        setenv(kVariables[i], values[i]->c_str(), 1);
    }
    Names names;
    // The array belongs to GLib, so the names are copied out and it is not freed.
    for (const gchar* const* name = g_get_language_names(); *name; ++name)
      names.emplace_back(*name);
    return names;
  }

 private:
  std::map<std::string, std::string> saved_;
};

std::string shown(const MessageLocale& locale) {
  return "LANGUAGE=" + locale.language + " LC_ALL=" + locale.lcAll +
         " LC_MESSAGES=" + locale.lcMessages + " LANG=" + locale.lang;
}

TEST_F(MessageLanguagesTest, NamesWhatGLibNamesWithTheSystemAliases) {
  const std::vector<MessageLocale> locales = {
      {"", "", "", ""},
      {"", "", "", "de_DE.UTF-8"},
      {"", "", "fr_FR@euro", "de_DE.UTF-8"},
      {"", "C", "fr_FR", "de"},
      {"", "POSIX", "", ""},
      {"de:fr_CA:", "C.UTF-8", "", ""},
      {"", "", "", "de_DE.UTF-8@euro"},
      {"deutsch:bokmal", "", "", "en_US.UTF-8"},
      {"", "japanese.euc", "", ""},
      {"no_NO:ja_JP", "", "", ""},
      {"sr@latin_RS", "", "", ""},
      {"de.UTF-8:_DE:@euro:.utf8", "", "", ""},
      {":", "", "", ""},
      {"de::en_GB.UTF-8@oxford", "", "", ""},
      {"", "", "pt_BR", ""},
  };
  // Names such as "deutsch" depend on the alias file installed on the machine, so the expected
  // lists are asked of GLib instead of being written here.
  for (const auto& locale : locales)
    EXPECT_EQ(messageLanguages(locale), glibNames(locale)) << shown(locale);
}

TEST_F(MessageLanguagesTest, ResolvesAliasesFromTheFile) {
  testing::TempDir dir;
  // With 255 characters read at a time, the first piece is the 250 x's and " word", and the second
  // is "s more". That makes "word" the alias of the x's and "more" the alias of "s".
  std::string longLine = std::string(250, 'x') + " words more\n";
  auto aliases = dir.write("locale.alias",
                           "# The first line for a name wins.\n"
                           "   # indented comment\n"
                           "\n"
                           "deutsch\t\tde_DE.ISO-8859-1\n"
                           "deutsch\t\tfr_FR\n"
                           "chain hop\n"
                           "hop nl_BE.UTF-8@euro\n"
                           "colon:pt_BR\n"
                           "  padded \t sv_SE  and more words\r\n"
                           "loop-a loop-b\n"
                           "loop-b loop-a\n"
                           "self self\n"
                           "lone\n"
                           "nothing:  \n" +
                               longLine + "last es_ES");
  struct Case {
    std::string language;
    Names names;
  };
  // Each language expands from the most exact name to the plainest, dropping the territory first,
  // then the codeset, then the modifier. A name with all three parts, like the one "chain" reaches
  // through "hop", gives 2 x 2 x 2 = 8 names. "C" closes the list, and an empty locale counts as
  // "C" itself, hence two of them.
  const std::vector<Case> cases = {
      {"deutsch", {"de_DE.ISO-8859-1", "de_DE", "de.ISO-8859-1", "de", "C"}},
      {"chain",
       {"nl_BE.UTF-8@euro", "nl_BE@euro", "nl.UTF-8@euro", "nl@euro", "nl_BE.UTF-8", "nl_BE",
        "nl.UTF-8", "nl", "C"}},
      {"colon:padded", {"pt_BR", "pt", "sv_SE", "sv", "C"}},
      // A loop is followed a fixed number of steps, then left where it is.
      {"loop-a", {"loop-b", "C"}},
      {"self:lone:nothing", {"self", "lone", "nothing", "C"}},
      // A line longer than a reader's line buffer is read as two lines.
      {std::string(250, 'x') + ":s", {"word", "more", "C"}},
      {"last", {"es_ES", "es", "C"}},
      {"", {"C", "C"}},
  };
  for (const auto& [language, names] : cases)
    EXPECT_EQ(messageLanguages({language, "", "", ""}, aliases.string()), names) << language;
  // Without an alias file the name is kept as it stands.
  EXPECT_EQ(messageLanguages({"deutsch", "", "", ""}, (dir / "missing").string()),
            Names({"deutsch", "C"}));
}

// LANGUAGE goes before LC_ALL, then LC_MESSAGES, then LANG. Of these only LANGUAGE is shown here
// as a list, and it wins even when LC_ALL is "C".
TEST_F(MessageLanguagesTest, TakesTheFirstVariableSet) {
  const std::string noAliases = "/nonexistent/locale.alias";
  EXPECT_EQ(messageLanguages({"", "", "", ""}, noAliases), Names({"C", "C"}));
  EXPECT_EQ(messageLanguages({"", "", "", "fr"}, noAliases), Names({"fr", "C"}));
  EXPECT_EQ(messageLanguages({"", "", "de", "fr"}, noAliases), Names({"de", "C"}));
  EXPECT_EQ(messageLanguages({"", "it", "de", "fr"}, noAliases), Names({"it", "C"}));
  EXPECT_EQ(messageLanguages({"es:pt", "C", "de", "fr"}, noAliases), Names({"es", "pt", "C"}));
}

}  // namespace
}  // namespace orvik
