#pragma once

#include <string>
#include <vector>

namespace orvik {

// The environment variables that choose the language of messages and translated names. An
// empty value counts as unset. Plain value.
struct MessageLocale {
  std::string language;    // LANGUAGE, colon-separated
  std::string lcAll;       // LC_ALL
  std::string lcMessages;  // LC_MESSAGES
  std::string lang;        // LANG

  static MessageLocale fromProcess();
  bool operator==(const MessageLocale&) const = default;
};

// Where the system names locales by other names ("deutsch" for "de_DE.ISO-8859-1").
inline constexpr const char* kLocaleAliasFile = "/usr/share/locale/locale.alias";

// The language names to look translations up under, best first, as desktop applications do:
// the first set of LANGUAGE, LC_ALL, LC_MESSAGES and LANG, each colon-separated entry resolved
// through `aliasFile` and widened from the most to the least specific variant
// (language_TERRITORY.CODESET@MODIFIER down to language), then "C". "C" stands for an unset
// locale. A missing alias file resolves nothing. Only reads `aliasFile`; any thread.
std::vector<std::string> messageLanguages(const MessageLocale& locale,
                                          const std::string& aliasFile = kLocaleAliasFile);

}  // namespace orvik
