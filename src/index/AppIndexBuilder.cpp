#include "index/AppIndexBuilder.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace orvik {

AppEntry makeAppEntry(std::string url, std::string name, std::string bundleID) {
  FuzzyText match = FuzzyText::fold(name);
  return AppEntry{std::move(url), std::move(name), std::move(bundleID), std::move(match)};
}

std::vector<AppEntry> disambiguateNames(std::vector<AppEntry> entries) {
  std::unordered_map<std::string, int> uses;
  for (const auto& entry : entries)
    ++uses[entry.name];
  for (auto& entry : entries) {
    if (uses[entry.name] < 2) continue;
    std::string fileName = std::filesystem::path(entry.url).stem().string();
    if (fileName != entry.name) entry = makeAppEntry(entry.url, fileName, entry.bundleID);
  }
  return entries;
}

namespace {

// The process's locale, except that the C and POSIX locales (which ICU maps to a tailoring that
// sorts upper case before all lower case, as byte order does) give the root collation.
icu::Locale collationLocale() {
  const icu::Locale& locale = icu::Locale::getDefault();
  if (std::string_view(locale.getVariant()) == "POSIX") return icu::Locale::getRoot();
  return locale;
}

}  // namespace

void sortByName(std::vector<AppEntry>& entries) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(collationLocale(), status));
  if (U_FAILURE(status) || !collator) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const AppEntry& a, const AppEntry& b) { return a.name < b.name; });
    return;
  }
  collator->setStrength(icu::Collator::SECONDARY);
  collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);

  // One sort key per entry: comparing keys is a byte comparison, far cheaper than collating
  // the same names again at every step of the sort.
  std::vector<std::string> keys(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    icu::UnicodeString name = icu::UnicodeString::fromUTF8(entries[i].name);
    int32_t length = collator->getSortKey(name, nullptr, 0);
    keys[i].resize(static_cast<std::size_t>(length));
    collator->getSortKey(name, reinterpret_cast<uint8_t*>(keys[i].data()), length);
  }
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<AppEntry> sorted;
  sorted.reserve(entries.size());
  for (std::size_t i : order)
    sorted.push_back(std::move(entries[i]));
  entries = std::move(sorted);
}

bool AppIndexBuilder::claim(const std::string& bundleID) {
  return ids_.insert(bundleID).second;
}

void AppIndexBuilder::add(AppEntry entry) {
  if (claim(entry.bundleID)) entries_.push_back(std::move(entry));
}

void AppIndexBuilder::addClaimed(AppEntry entry) {
  entries_.push_back(std::move(entry));
}

std::vector<AppEntry> AppIndexBuilder::build() && {
  std::vector<AppEntry> entries = disambiguateNames(std::move(entries_));
  sortByName(entries);
  return entries;
}

}  // namespace orvik
