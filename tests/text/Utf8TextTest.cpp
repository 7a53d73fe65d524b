/*
 * Checks three helpers for UTF-8 text: validation, the seven-bit test and trimming of horizontal
 * space. Each table row pairs raw bytes with the expected answer and a reason that is printed on
 * failure. The rows sit on both sides of each boundary, such as the last code point and the one
 * after it. The final test fixes that trimming returns a view, so the caller must keep the
 * original text alive.
 */
#include "text/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

namespace orvik {
namespace {

using namespace std::string_literals;

// The bytes are held as std::string so that a NUL can sit inside them: "a\0b"s has three bytes,
// while a plain C string would end after the first.
TEST(Utf8Text, TellsWellFormedUtf8FromEverythingElse) {
  struct Case {
    std::string bytes;
    bool valid;
    const char* why;
  };
  // Overlong forms carry a small value in too many bytes: C0 AF gives 0 << 6 | 2F, which is the
  // slash that 2F encodes alone. F4 90 80 80 gives 4 << 18 | 10 << 12, in hex 110000, one past the
  // last code point.
  const Case cases[] = {
      {"", true, "empty"},
      {"plain", true, "ASCII"},
      {"a\0b"s, true, "NUL is a character like any other"},
      {"\xC3\xA9", true, "two bytes: é"},
      {"\xE2\x82\xAC", true, "three bytes: €"},
      {"\xF0\x9F\x98\x80", true, "four bytes: an emoji"},
      {"\xF4\x8F\xBF\xBF", true, "U+10FFFF, the last code point"},
      {"\xED\x9F\xBF\xEE\x80\x80", true, "U+D7FF and U+E000 either side of the surrogates"},
      {"\xEF\xBF\xBE", true, "U+FFFE is a noncharacter but well-formed"},
      {"\xF4\x90\x80\x80", false, "U+110000, past the last code point"},
      {"\xED\xA0\x80", false, "a surrogate, U+D800"},
      {"\xED\xBF\xBF", false, "a surrogate, U+DFFF"},
      {"\xC0\xAF", false, "overlong slash in two bytes"},
      {"\xC1\xBF", false, "overlong in two bytes"},
      {"\xE0\x80\xAF", false, "overlong slash in three bytes"},
      {"\xF0\x80\x80\xAF", false, "overlong slash in four bytes"},
      {"\x80", false, "a continuation byte on its own"},
      {"a\xBF"
       "b",
       false, "a stray continuation byte inside text"},
      {"\xC3", false, "cut after the lead byte"},
      {"abc\xE2\x82", false, "cut inside the last character"},
      {"\xC3(", false, "lead byte followed by ASCII"},
      {"\xF8\x88\x80\x80\x80", false, "five-byte form"},
      {"\xFF", false, "never a UTF-8 byte"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isUtf8(c.bytes), c.valid) << c.why;
}

TEST(Utf8Text, AsciiIsSevenBitBytesOnly) {
  EXPECT_TRUE(isAscii(""));
  // 7F is the highest seven-bit value, and the 80 tested below is the first byte beyond it.
  EXPECT_TRUE(isAscii("Hello, world!\t\n\x7F"));
  EXPECT_TRUE(isAscii("a\0b"s));
  EXPECT_FALSE(isAscii("caf\xC3\xA9"));
  EXPECT_FALSE(isAscii("\x80"));
}

TEST(Utf8Text, TrimsTabsAndSpaceSeparatorsButKeepsLineBreaksAndOtherBytes) {
  struct Case {
    std::string text;
    std::string trimmed;
    const char* why;
  };
  // Trimming at the end has to step back over whole characters: in the last row C2 A0 goes as one
  // space, while C3 A9 before it stays complete.
  const Case cases[] = {
      {"", "", "empty"},
      {"   ", "", "nothing but spaces"},
      {"  two words  ", "two words", "inner space stays"},
      {"\tx\t", "x", "tabs"},
      {"\xC2\xA0x\xE3\x80\x80", "x", "no-break space and ideographic space"},
      {"\xE2\x80\x83x\xE2\x80\xAF", "x", "em space and narrow no-break space"},
      {"\nx\n", "\nx\n", "line feeds are not horizontal"},
      {" \r\n x \n ", "\r\n x \n", "trimming stops at a line break"},
      {"\xE2\x80\xA8x", "\xE2\x80\xA8x", "the line separator is not a space separator"},
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx", "a zero-width space is a format character"},
      {" \xFF ", "\xFF", "an invalid byte stops the trim and is kept"},
      {" \xC3 ", "\xC3", "a cut character too"},
      {" caf\xC3\xA9\xC2\xA0", "caf\xC3\xA9", "a multi-byte letter before a multi-byte space"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(trimmedHorizontalSpace(c.text), c.trimmed) << c.why;
}

TEST(Utf8Text, TrimmedTextIsAViewIntoTheOriginal) {
  const std::string text = "\t name \t";
  const std::string_view trimmed = trimmedHorizontalSpace(text);
  // Two bytes, the tab and the space, are skipped at the front and the four of "name" remain. A
  // result that had been copied would fail the pointer comparison.
  EXPECT_EQ(trimmed.data(), text.data() + 2);
  EXPECT_EQ(trimmed.size(), 4u);
}

}  // namespace
}  // namespace orvik
