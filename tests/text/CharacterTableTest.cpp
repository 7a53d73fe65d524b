#include "text/CharacterTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace orvik {
namespace {

// Characters of more than one code point in NFC. The table is process-wide, so no test assumes
// which key a character gets, only that it keeps it.
const std::string kClusters[] = {
    "q\xCC\x81",                         // q with an acute accent: no precomposed form
    "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",  // thumbs up with a skin tone
    "\xF0\x9F\x87\xB8\xF0\x9F\x87\xAA",  // a flag: two regional indicators
    "\r\n",
    "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB",  // a joined emoji sequence
};

TEST(CharacterTable, EqualClustersShareAKeyAndKeepTheirText) {
  std::set<CharacterKey> keys;
  for (const auto& cluster : kClusters) {
    const CharacterKey key = CharacterTable::keyFor(cluster);
    EXPECT_GE(key, CharacterTable::kFirstClusterKey) << "a cluster key must not name a code point";
    EXPECT_EQ(CharacterTable::keyFor(std::string(cluster)), key) << "asked again";
    EXPECT_EQ(CharacterTable::text(key), cluster);
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), std::size(kClusters)) << "different clusters got the same key";
}

TEST(CharacterTable, CodePointsAreTheirOwnKeys) {
  struct Case {
    CharacterKey key;
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {'a', "a", "ASCII"},
      {0, std::string(1, '\0'), "NUL"},
      {0xE9, "\xC3\xA9", "two bytes"},
      {0x20AC, "\xE2\x82\xAC", "three bytes"},
      {0x1F600, "\xF0\x9F\x98\x80", "four bytes"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF", "the last code point"},
      {0xD800, "", "a surrogate has no UTF-8 form"},
      {0xDFFF, "", "a surrogate has no UTF-8 form"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CharacterTable::text(c.key), c.text) << c.why;
}

TEST(CharacterTable, AKeyNeverHandedOutHasNoText) {
  EXPECT_EQ(CharacterTable::text(CharacterTable::kFirstClusterKey + 50'000'000), "");
}

TEST(CharacterTable, ThreadsInterningTheSameClustersAgreeOnTheirKeys) {
  constexpr int kThreads = 4;
  std::vector<std::string> clusters;
  for (int i = 0; i < 200; ++i)
    clusters.push_back("x" + std::to_string(i) + "\xCC\x81");
  std::vector<std::vector<CharacterKey>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread goes through the clusters from a different place, so they race on new ones.
      for (std::size_t i = 0; i < clusters.size(); ++i)
        seen[t].push_back(CharacterTable::keyFor(clusters[(i + 50 * t) % clusters.size()]));
    });
  }
  for (auto& thread : threads)
    thread.join();
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    const CharacterKey key = CharacterTable::keyFor(clusters[i]);
    EXPECT_EQ(CharacterTable::text(key), clusters[i]);
    for (int t = 0; t < kThreads; ++t)
      EXPECT_EQ(seen[t][(i + clusters.size() - 50 * t) % clusters.size()], key);
  }
}

}  // namespace
}  // namespace orvik
