/*
 * Checks lower-casing, upper-casing and caseless comparison of UTF-8 text. One table drives both
 * mappings, with the expected lower and upper form beside each source text, and a second table
 * lists pairs to compare. Malformed input has its own test, which asks for well-formed output and
 * leaves the replacement for a bad byte open.
 */
#include "text/TextCase.h"

#include <gtest/gtest.h>

#include <string>

#include "text/Utf8Text.h"

namespace orvik {
namespace {

// Both expected forms are mapped from text itself, not from each other: "straße" uppers to
// "STRASSE", and lowering that again would not bring the ß back.
struct MappingCase {
  const char* text;
  const char* lower;
  const char* upper;
  const char* why;
};

// A \x escape takes in every hex digit that follows it, so a literal is split where the next
// letter is one: "\x89cole" would read the c as part of the number.
const MappingCase kMappings[] = {
    {"", "", "", "empty"},
    {"Hello, World 42!", "hello, world 42!", "HELLO, WORLD 42!", "ASCII letters only change"},
    {"@[`{", "@[`{", "@[`{", "the bytes next to the ASCII letters are not letters"},
    {"\xC3\x89"
     "cole",
     "\xC3\xA9"
     "cole",
     "\xC3\x89"
     "COLE",
     "Latin-1: École"},
    {"\xE2\x84\xAA"
     "M",
     "km",
     "\xE2\x84\xAA"
     "M",
     "the Kelvin sign lowers to k"},
    {"stra\xC3\x9F"
     "e",
     "stra\xC3\x9F"
     "e",
     "STRASSE", "ß uppers to two letters"},
    {"\xEF\xAC\x81"
     "le",
     "\xEF\xAC\x81"
     "le",
     "FILE", "the fi ligature uppers to F I"},
    {"\xCE\xA3\xCE\x91\xCE\xA3", "\xCF\x83\xCE\xB1\xCF\x82", "\xCE\xA3\xCE\x91\xCE\xA3",
     "Greek: a final capital sigma lowers to the final form"},
    {"\xC4\xB0", "i\xCC\x87", "\xC4\xB0", "dotted capital I keeps its dot outside Turkish"},
    {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
     "\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
     "\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90", "Cyrillic: Москва"},
    {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC",
     "no case at all"},
};

TEST(TextCase, MapsCaseBeyondAscii) {
  for (const auto& c : kMappings) {
    EXPECT_EQ(lowerCased(c.text), c.lower) << c.why;
    EXPECT_EQ(upperCased(c.text), c.upper) << c.why;
  }
}

TEST(TextCase, InvalidUtf8ComesOutWellFormed) {
  // One byte that UTF-8 never uses, one lead byte with nothing after it, and one encoded
  // surrogate.
  for (const char* bytes : {"A\xFF", "\xC3", "Caf\xED\xA0\x80"}) {
    EXPECT_TRUE(isUtf8(lowerCased(bytes))) << bytes;
    EXPECT_TRUE(isUtf8(upperCased(bytes))) << bytes;
  }
  EXPECT_EQ(lowerCased("AB\xFF").substr(0, 2), "ab");
}

TEST(TextCase, ComparesUnderCaseFolding) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
    const char* why;
  };
  const Case cases[] = {
      {"", "", true, "both empty"},
      {"a", "", false, "one empty"},
      {"Firefox", "fIREFOX", true, "ASCII"},
      {"abc", "abd", false, "ASCII, one letter differs"},
      {"ab", "abc", false, "a prefix is not equal"},
      {"@", "`", false, "not letters, though they differ by the case bit"},
      {"[", "{", false, "not letters, though they differ by the case bit"},
      {"Stra\xC3\x9F"
       "e",
       "STRASSE", true, "ß folds to ss"},
      {"\xE2\x84\xAA"
       "elvin",
       "kelvin", true, "the Kelvin sign folds to k"},
      {"\xCE\xA3", "\xCF\x82", true, "capital sigma and final sigma"},
      {"\xC7\x85", "\xC7\x86", true, "title-case dž and lower-case dž"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", true, "été, ÉTÉ"},
      {"\xC3\xA9", "e", false, "an accent is not case"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.equal) << c.why;
    // Swapping the arguments catches a comparison that stops at the end of one side: "ab" against
    // "abc" must fail both ways round.
    EXPECT_EQ(equalsIgnoringCase(c.b, c.a), c.equal) << c.why << " (swapped)";
  }
}

}  // namespace
}  // namespace orvik
