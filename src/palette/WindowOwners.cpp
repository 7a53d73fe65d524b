/*
 * Builds one lookup table per naming step and uses them to find the application a window belongs
 * to. The constructor and `ownerOf` strip and lower-case names alike, so both sides meet on the
 * same key. The search ends at the first table holding the class or the instance, so an earlier
 * step beats a later one.
 */
#include "palette/WindowOwners.h"

#include "text/TextCase.h"

namespace orvik {
namespace {

constexpr std::string_view kDesktopSuffix = ".desktop";

std::string_view withoutDesktopSuffix(std::string_view name) {
  if (name.ends_with(kDesktopSuffix)) name.remove_suffix(kDesktopSuffix.size());
  return name;
}

}  // namespace

WindowOwners::WindowOwners(const std::vector<AppEntry>& apps) {
  for (std::size_t i = 0; i < apps.size(); ++i) {
    const AppEntry& app = apps[i];
    const std::string_view id = withoutDesktopSuffix(app.desktopFileID);
    const auto lastDot = id.rfind('.');
    // The order here sets the precedence. An ID without a dot leaves the third name empty, and
    // empty names are skipped.
    const std::string_view names[kSteps] = {
        app.windowClass,
        id,
        lastDot == std::string_view::npos ? std::string_view() : id.substr(lastDot + 1),
        app.program,
        app.name,
    };
    for (std::size_t step = 0; step < kSteps; ++step) {
      if (names[step].empty()) continue;
      // `try_emplace` keeps an existing entry, so the lowest index holds a shared name.
      byName_[step].try_emplace(lowerCased(names[step]), i);
    }
  }
}

std::optional<std::size_t> WindowOwners::ownerOf(std::string_view appClass,
                                                 std::string_view appInstance) const {
  const std::string folded[] = {lowerCased(withoutDesktopSuffix(appClass)),
                                lowerCased(withoutDesktopSuffix(appInstance))};
  for (const auto& table : byName_) {
    for (const auto& name : folded) {
      if (name.empty()) continue;
      if (auto found = table.find(name); found != table.end()) return found->second;
    }
  }
  return std::nullopt;
}

}  // namespace orvik
