#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "index/AppEntry.h"

namespace orvik {

// An entry with its match text folded from `name`.
AppEntry makeAppEntry(std::string path, std::string name, std::string desktopFileID);

// Where two or more entries share a display name, each of them whose file name (without its
// extension) differs from that name is shown by its file name instead. Order is kept.
std::vector<AppEntry> disambiguateNames(std::vector<AppEntry> entries);

// Sorts by name as a file browser does: numbers by value, letter case ignored, accents not, in
// the process's locale. Entries with equal names keep their order.
void sortByName(std::vector<AppEntry>& entries);
// The order `sortByName` puts `entries` in, as their positions.
std::vector<std::size_t> nameOrder(const std::vector<AppEntry>& entries);

// Collects the applications of one scan, in the order they are found: the first entry found
// for an identifier wins. Any thread; one scan at a time.
class AppIndexBuilder {
 public:
  // Records that `desktopFileID` was found. False when it was found before.
  bool claim(const std::string& desktopFileID);
  // Adds `entry` unless its identifier was found before.
  void add(AppEntry entry);
  // Adds `entry` whose identifier the caller has just claimed.
  void addClaimed(AppEntry entry);
  // The collected entries, told apart by name where needed and sorted by name.
  std::vector<AppEntry> build() &&;

 private:
  std::unordered_set<std::string> ids_;
  std::vector<AppEntry> entries_;
};

}  // namespace orvik
