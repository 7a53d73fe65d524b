#include "index/AppIndexBuilder.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "text/TitleOrder.h"

namespace orvik {

AppEntry makeAppEntry(std::string path, std::string name, std::string desktopFileID) {
  FuzzyText match = FuzzyText::fold(name);
  return AppEntry{std::move(path), std::move(name), std::move(desktopFileID), std::move(match)};
}

std::vector<AppEntry> disambiguateNames(std::vector<AppEntry> entries) {
  // Views of the names, which stay put until the loop below renames entries: a start with many
  // applications should not copy every name.
  std::unordered_map<std::string_view, int> uses;
  uses.reserve(entries.size());
  for (const auto& entry : entries)
    ++uses[entry.name];
  std::vector<bool> shared(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    shared[i] = uses[entries[i].name] > 1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    AppEntry& entry = entries[i];
    if (!shared[i]) continue;
    std::string fileName = std::filesystem::path(entry.path).stem().string();
    if (fileName == entry.name) continue;
    entry.match = FuzzyText::fold(fileName);
    entry.name = std::move(fileName);
  }
  return entries;
}

std::vector<std::size_t> nameOrder(const std::vector<AppEntry>& entries) {
  const TitleOrder titleOrder;
  // One sort key per entry: comparing keys is a byte comparison, far cheaper than collating
  // the same names again at every step of the sort.
  std::vector<std::string> keys(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    keys[i] = titleOrder.sortKey(entries[i].name);
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  return order;
}

void sortByName(std::vector<AppEntry>& entries) {
  const auto order = nameOrder(entries);
  std::vector<AppEntry> sorted;
  sorted.reserve(entries.size());
  for (std::size_t i : order)
    sorted.push_back(std::move(entries[i]));
  entries = std::move(sorted);
}

bool AppIndexBuilder::claim(const std::string& desktopFileID) {
  return ids_.insert(desktopFileID).second;
}

void AppIndexBuilder::add(AppEntry entry) {
  if (claim(entry.desktopFileID)) entries_.push_back(std::move(entry));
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
