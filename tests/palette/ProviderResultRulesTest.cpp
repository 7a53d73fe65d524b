/*
 * Puts tables of input through the functions that vet what a search provider sends: its text, its
 * icons and the relevance of its results, along with the splitting and comparing of search terms.
 * Each function is called on its own and no state passes between the tests. Text limits count code
 * points, while icon limits count bytes and pixels. Most tables set values just inside a limit
 * beside values just outside it.
 */
#include "palette/ProviderResultRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace orvik {
namespace {

TEST(ProviderResultRules, CleansTextForOneLine) {
  struct Case {
    const char* name;
    // A std::string rather than a char pointer, so that the case with a NUL keeps the bytes after
    // it.
    std::string text;
    std::size_t maxChars;
    std::string expected;
  };
  // Only the control character itself is removed: after ESC goes, the printable "[31m" stays.
  // "\r\n" becomes two spaces, one for each character. Some literals are split because a hex
  // escape would otherwise swallow a following letter such as "b" or "d".
  const Case cases[] = {
      {"plain text stays", "Calculator", 200, "Calculator"},
      {"line breaks and tabs become spaces", "one\ntwo\r\nthree\tfour", 200, "one two  three four"},
      {"C0 controls, DEL and C1 controls go",
       std::string("a\x01"
                   "b\x1b[31mc\x7f"
                   "d") +
           "\xc2\x85"
           "e\xc2\x9b"
           "f",
       200, "ab[31mcdef"},
      {"a NUL goes without ending the text", std::string("a\0b", 3), 200, "ab"},
      {"ill-formed bytes become U+FFFD", "ok\xff\xfe!", 200, "ok\xEF\xBF\xBD\xEF\xBF\xBD!"},
      {"a truncated sequence becomes one U+FFFD", "caf\xc3", 200, "caf\xEF\xBF\xBD"},
      {"a surrogate encoded in UTF-8 is ill-formed", "x\xed\xa0\x80y", 200,
       "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy"},
      {"cut in code points, never inside one", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 3,
       "\xc3\xa9\xc3\xa9\xc3\xa9"},
      {"four-byte characters count once", "\xf0\x9f\x98\x80\xf0\x9f\x98\x80!", 2,
       "\xf0\x9f\x98\x80\xf0\x9f\x98\x80"},
      {"removed characters do not count",
       "\x01\x02\x03"
       "abc",
       2, "ab"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cleanProviderText(c.text, c.maxChars), c.expected) << c.name;
}

// Measures no time; the size alone is meant to make slow handling noticeable.
TEST(ProviderResultRules, CapsAMegabyteTitleQuickly) {
  const std::string huge(1 << 20, 'x');
  const auto title = cleanProviderText(huge, kMaxProviderTitleChars);
  EXPECT_EQ(title, std::string(kMaxProviderTitleChars, 'x'));
  // A megabyte of two-byte characters ends on a whole character.
  std::string accents;
  // 2^19 characters of two bytes each make up 2^20 bytes.
  for (int i = 0; i < (1 << 19); ++i)
    accents += "\xc3\xa9";
  const auto description = cleanProviderText(accents, kMaxProviderDescriptionChars);
  // The limit counts characters, so the result holds twice as many bytes. A cut by bytes would
  // come out half as long.
  EXPECT_EQ(description.size(), 2 * kMaxProviderDescriptionChars);
}

// The byte count is given separately from the dimensions, so a case can claim more than it
// carries. The channel count follows alpha: 4 with it, 3 without.
ProviderIcon::Pixels pixels(int width, int height, int rowStride, bool hasAlpha, std::size_t bytes,
                            int bitsPerSample = 8) {
  return {width,
          height,
          rowStride,
          hasAlpha,
          bitsPerSample,
          hasAlpha ? 4 : 3,
          std::make_shared<const std::string>(bytes, '\0')};
}

TEST(ProviderResultRules, AcceptsOnlyIconPixelsThatAreSmallAndConsistent) {
  struct Case {
    const char* name;
    ProviderIcon::Pixels pixels;
    bool accepted;
  };
  // The data must fit the rows. At 3x2 RGB with a stride of 12, full rows take 24 bytes; the last
  // may stop after its 3 * 3 = 9 bytes of pixels, giving 21. A 32-pixel RGBA row needs 128 bytes,
  // so a stride of 64 is refused. Two rows of 0x7fffffff bytes exceed a 32-bit int, so the size
  // has to be worked out in a wider type or checked beforehand.
  const Case cases[] = {
      {"32x32 RGBA", pixels(32, 32, 128, true, 32 * 128), true},
      {"RGB with padded rows", pixels(3, 2, 12, false, 24), true},
      {"RGB whose last row leaves out its padding", pixels(3, 2, 12, false, 12 + 9), true},
      {"the largest side accepted", pixels(512, 1, 2048, true, 2048), true},
      {"wider than accepted", pixels(513, 1, 2052, true, 2052), false},
      {"10,000 x 10,000 claimed with a few bytes", pixels(10000, 10000, 40000, true, 4096), false},
      {"fewer bytes than the rows need", pixels(32, 32, 128, true, 32 * 128 - 1), false},
      {"more bytes than the rows need", pixels(32, 32, 128, true, 32 * 128 + 1), false},
      {"rows shorter than their pixels", pixels(32, 32, 64, true, 32 * 64), false},
      {"a stride so large it would overflow", pixels(1, 2, 0x7fffffff, true, 4), false},
      {"no pixels", pixels(0, 0, 0, true, 0), false},
      {"negative size", pixels(-4, 4, 16, true, 64), false},
      {"16 bits per sample", pixels(4, 4, 32, true, 128, 16), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(acceptableIconPixels(c.pixels), c.accepted) << c.name;

  // The helper chose three channels for this one, and the alpha flag is set afterwards. Its 4 * 12
  // = 48 bytes are otherwise consistent, so only the contradiction can cause the refusal.
  auto alphaWithThreeChannels = pixels(4, 4, 12, false, 48);
  alphaWithThreeChannels.hasAlpha = true;
  EXPECT_FALSE(acceptableIconPixels(alphaWithThreeChannels));
  auto noData = pixels(4, 4, 16, true, 64);
  // The dimensions still describe 64 bytes; a missing buffer has to be noticed before its size is
  // asked for.
  noData.data.reset();
  EXPECT_FALSE(acceptableIconPixels(noData));
}

// The limit itself is accepted and one byte more is not. An empty icon is refused too, as there is
// nothing to decode.
TEST(ProviderResultRules, AcceptsEncodedIconsUpToAMegabyte) {
  EXPECT_TRUE(acceptableEncodedIcon(kMaxProviderIconBytes));
  EXPECT_FALSE(acceptableEncodedIcon(kMaxProviderIconBytes + 1));
  EXPECT_FALSE(acceptableEncodedIcon(0));
}

TEST(ProviderResultRules, SplitsTermsOnWhiteSpace) {
  using Terms = std::vector<std::string>;
  // White space at either end, or several characters in a row, makes no empty terms. An operator
  // standing alone is a term like any other.
  EXPECT_EQ(searchTerms("  12 * 12\t"), (Terms{"12", "*", "12"}));
  EXPECT_EQ(searchTerms("one\ntwo"), (Terms{"one", "two"}));
  EXPECT_EQ(searchTerms(" \t "), Terms{});
  // Splitting works on white space only, so the two bytes of an accented letter stay together.
  EXPECT_EQ(searchTerms("caf\xc3\xa9 au"), (Terms{"caf\xc3\xa9", "au"}));
}

// Terms are compared by position, each new one having to start with the old one in its place: "ab"
// extends "a" and "bc" extends "b". Extra terms at the end are fine. An empty previous list is
// refused although no term contradicts it, since there are no earlier results to narrow.
TEST(ProviderResultRules, NarrowsWhenEachTermExtendsThePreviousOne) {
  using Terms = std::vector<std::string>;
  struct Case {
    const char* name;
    Terms previous;
    Terms terms;
    bool narrows;
  };
  const Case cases[] = {
      {"a letter more", {"cal"}, {"calc"}, true},
      {"the same terms", {"calc"}, {"calc"}, true},
      {"a term more", {"calc"}, {"calc", "x"}, true},
      {"every term extended", {"a", "b"}, {"ab", "bc"}, true},
      {"a letter fewer", {"calc"}, {"cal"}, false},
      {"a term fewer", {"a", "b"}, {"a"}, false},
      {"a changed letter", {"calc"}, {"cale"}, false},
      {"terms in another order", {"a", "b"}, {"b", "a"}, false},
      {"nothing answered before", {}, {"a"}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(termsNarrow(c.previous, c.terms), c.narrows) << c.name;
}

TEST(ProviderResultRules, KeepsTheMostRelevantInOrder) {
  // Only the id and the relevance matter here; the other fields stay empty.
  auto ranked = [](std::string id, double relevance) {
    return RankedProviderResult{ProviderResult{std::move(id), {}, {}, {}}, relevance};
  };
  // Six results for four places: "low" and the one without a usable number fall out. NaN needs
  // care because it compares false with everything, which breaks the ordering a sort relies on.
  // The two at 0.5 keep the order they came in.
  const auto best =
      mostRelevant({ranked("low", 0.1), ranked("nan", std::nan("")), ranked("high", 0.9),
                    ranked("tie-first", 0.5), ranked("tie-second", 0.5), ranked("top", 1.0)},
                   4);
  std::vector<std::string> ids;
  for (const auto& r : best)
    ids.push_back(r.result.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"top", "high", "tie-first", "tie-second"}));
  // A limit of zero is valid and gives an empty list.
  EXPECT_TRUE(mostRelevant({ranked("a", 1)}, 0).empty());
}

}  // namespace
}  // namespace orvik
