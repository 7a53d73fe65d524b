#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "index/AppEntry.h"

namespace orvik {

// Finds the application a window belongs to: what the window says of itself (its X11 class and
// instance, or its Wayland app id) against what the desktop entries say of themselves. No window
// names its desktop entry outright, so the names are tried from the most to the least telling:
//   1. the entry's StartupWMClass, the name the entry promises its windows will carry;
//   2. the desktop-file ID without ".desktop" (Wayland app ids and many X11 classes are this);
//   3. the last dotted part of that ID ("konsole" for "org.kde.konsole");
//   4. the file name of the program the entry's Exec line starts ("xterm");
//   5. the entry's shown name ("Firefox").
// Each step tries the class, then the instance; letter case never matters. Within a step the first
// entry in index order wins. Built once per application list. Main thread; not shared.
class WindowOwners {
 public:
  explicit WindowOwners(const std::vector<AppEntry>& apps = {});

  // The index in the application list of the window's application; nothing when none matches.
  std::optional<std::size_t> ownerOf(std::string_view appClass, std::string_view appInstance) const;

 private:
  static constexpr std::size_t kSteps = 5;
  // One table per step, from the folded name to the first entry giving it.
  std::unordered_map<std::string, std::size_t> byName_[kSteps];
};

}  // namespace orvik
