/*
 * Checks how titles are ordered for display, through direct comparison and through sort keys that
 * must give the same order. A shared table of pairs feeds both tests, and further tests sort a
 * whole list, switch to the POSIX locale and pass malformed bytes. ICU's default locale is global
 * state, so the fixture sets it before each test and puts the old one back afterwards.
 */
#include "text/TitleOrder.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvik {
namespace {

// Reduces a result to -1, 0 or 1, since the tables fix the direction and not the size: 7 gives 1 -
// 0 = 1, and -3 gives 0 - 1 = -1.
int sign(int value) {
  return (value > 0) - (value < 0);
}

// Sets ICU's default locale for one test, so that the order does not depend on the machine's.
class TitleOrderTest : public ::testing::Test {
 protected:
  // A failed ASSERT leaves this helper, not the test body that called it. The tests set the locale
  // before they construct a TitleOrder.
  void useLocale(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
    ASSERT_TRUE(U_SUCCESS(status)) << name;
  }
  void SetUp() override { useLocale("en_US"); }
  // The default locale belongs to the process, so without this step later tests in the same binary
  // would inherit the one set here.
  void TearDown() override {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved_, status);
  }

 private:
  // Initialised while the fixture is constructed, before SetUp() changes the default, so it holds
  // the locale that was there before.
  icu::Locale saved_ = icu::Locale::getDefault();
};

struct PairCase {
  std::string a;
  std::string b;
  int order;  // -1: a first, 0: the same title, 1: b first
  const char* why;
};

const PairCase kPairs[] = {
    {"2 Apps", "10 Apps", -1, "digit runs compare by value"},
    {"file9", "file10", -1, "digit runs inside a word"},
    {"Track 2 of 10", "Track 2 of 9", 1, "the second number decides"},
    {"apple", "Banana", -1, "case does not put capitals first"},
    {"Zebra", "apple", 1, "nor last"},
    {"firefox", "FireFox", 0, "case alone makes no difference"},
    {"resume", "r\xC3\xA9sum\xC3\xA9", -1, "accents count after the letters"},
    {"r\xC3\xA9sum\xC3\xA9", "resumes", -1, "but only after the letters"},
    {"", "a", -1, "the empty title first"},
    {"Editor", "Editor Pro", -1, "a prefix first"},
};

TEST_F(TitleOrderTest, OrdersAsAFileBrowserSortsNames) {
  TitleOrder order;
  for (const auto& c : kPairs) {
    EXPECT_EQ(sign(order.compare(c.a, c.b)), c.order) << c.why;
    // Negating the expected order also covers ties, as 0 stays 0.
    EXPECT_EQ(sign(order.compare(c.b, c.a)), -c.order) << c.why << " (swapped)";
  }
}

TEST_F(TitleOrderTest, SortKeysOrderAsCompareDoes) {
  TitleOrder order;
  for (const auto& c : kPairs)
    EXPECT_EQ(sign(order.sortKey(c.a).compare(order.sortKey(c.b))), c.order) << c.why;

  // Keys longer than the first guess at their size are neither cut nor confused.
  const std::string longA(300, 'x');
  // Both texts have 300 characters and differ in the last one, so a key cut anywhere earlier would
  // make them equal.
  const std::string longB = std::string(299, 'x') + "y";
  EXPECT_LT(order.sortKey(longA), order.sortKey(longB));
  EXPECT_EQ(order.sortKey(longA), order.sortKey(std::string(300, 'X')));
}

TEST_F(TitleOrderTest, SortsAListOfTitles) {
  TitleOrder order;
  std::vector<std::string> titles = {"track 10", "Track 1",      "track 2",
                                     "Album",    "\xC3\x84lbum", "album 2"};
  // Equal titles must yield false here, as std::sort needs a strict order. No two titles in the
  // list tie, so the result is fully determined.
  std::sort(titles.begin(), titles.end(),
            [&](const auto& a, const auto& b) { return order.compare(a, b) < 0; });
  EXPECT_EQ(titles, (std::vector<std::string>{"Album", "\xC3\x84lbum", "album 2", "Track 1",
                                              "track 2", "track 10"}));
}

TEST_F(TitleOrderTest, ThePosixLocaleStillIgnoresCase) {
  // ICU's POSIX order is byte order, capitals first; people expect names sorted as elsewhere.
  useLocale("en_US_POSIX");
  TitleOrder order;
  EXPECT_LT(order.compare("apple", "Banana"), 0);
  EXPECT_EQ(order.compare("apple", "APPLE"), 0);
  EXPECT_LT(order.compare("2 Apps", "10 Apps"), 0);
}

TEST_F(TitleOrderTest, InvalidUtf8SortsWithoutHarm) {
  TitleOrder order;
  EXPECT_EQ(order.compare("a\xFF", "a\xFF"), 0);
  EXPECT_EQ(order.sortKey("a\xFF"), order.sortKey("a\xFF"));
  EXPECT_NE(order.compare("a\xFF", "a"), 0);
}

}  // namespace
}  // namespace orvik
