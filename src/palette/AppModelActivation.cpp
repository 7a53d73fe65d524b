/*
 * Carries out the row the user picked and saves what that teaches the palette. `perform` counts
 * the activation first, then branches on the item's kind; apps, folders and resolvable quicklinks
 * also pass through `recordLaunch`. `nudgeSelection` shifts the selected row's standing for the
 * typed query instead of opening it. Each change to the counters, ranker or picks follows one
 * order: copy the member, change the copy, pass it to the setter, then write the member to the
 * store.
 */
#include <utility>

#include "palette/AppModel.h"
#include "palette/QueryText.h"
#include "stores/FolderTables.h"
#include "stores/QuicklinkURL.h"

namespace orvik {

void AppModel::perform(const PaletteItem& item) {
  if (!roles_) return;
  Roles& roles = *roles_;

  Insights counted = insights_;
  counted.recordActivation(item.id(), item.title());
  setInsights(std::move(counted));
  // The only place the counters are saved: summons counted since the last activation go too.
  roles.store.writeStore(insights_, kInsightsFile);

  switch (item.kind()) {
    case PaletteItem::Kind::app: {
      const auto& entry = std::get<AppEntry>(item.payload);
      recordLaunch(entry.bundleID);
      roles.log.info(LogCategory::app, "Launching %{public}s", {entry.name});
      // The callback can outlive `item`, so it holds a copy of the name and a pointer to the log,
      // not the `entry` reference.
      roles.workspace.openApplication(entry.url, [log = &roles.log, name = entry.name](
                                                     std::optional<std::string> failure) {
        if (failure) {
          log->error(LogCategory::app, "Could not launch %{public}s: %{public}s", {name, *failure});
        }
      });
      return;
    }
    case PaletteItem::Kind::folder: {
      const auto folder = std::get<SpecialFolder>(item.payload);
      recordLaunch(item.id());
      roles.log.info(LogCategory::app, "Opening %{public}s", {localizedName(folder)});
      roles.workspace.openURL(folderURL(folder));
      return;
    }
    case PaletteItem::Kind::quicklink: {
      const auto& hit = std::get<QuicklinkHit>(item.payload);
      auto url = resolvedURL(hit);
      // Leaving before `recordLaunch` keeps a quicklink that cannot be resolved out of the launch
      // history, although the activation above is already counted.
      if (!url) {
        roles.log.error(LogCategory::app, "Quicklink %{public}s has no usable URL",
                        {hit.link.name});
        return;
      }
      // Alias and template together form the key: alias "g" with template T counts under "g|T", so
      // editing either one leads to a different key.
      recordLaunch(hit.link.alias + "|" + hit.link.url);
      roles.log.info(LogCategory::app, "Opening %{public}s", {hit.link.name});
      if (!roles.workspace.openURL(*url)) {
        roles.log.error(LogCategory::app, "Nothing opened %{public}s for quicklink %{public}s",
                        {*url, hit.link.name});
      }
      return;
    }
    case PaletteItem::Kind::command:
      roles.windows.performWindowAction(std::get<WindowAction>(item.payload));
      return;
    case PaletteItem::Kind::appearance:
      // The switch can block for a while, so it runs on a worker; only its failure comes back.
      runInBackground(
          roles.background, [appearance = &services_.appearance] { return appearance->toggle(); },
          [log = &roles.log](std::optional<std::string> failure) {
            if (failure) {
              log->error(LogCategory::app, "Could not switch appearance: %{public}s", {*failure});
            }
          });
      return;
    case PaletteItem::Kind::calculation: {
      const auto& copyValue = std::get<Calculation>(item.payload).copyValue;
      roles.pasteboard.setString(copyValue);
      roles.log.info(LogCategory::app, "Copied %{public}s", {copyValue});
      return;
    }
  }
}

// Dereferences `roles_` unchecked, so callers must have tested it, as `perform` does on entry.
void AppModel::recordLaunch(const std::string& rankKey) {
  Ranker counted = ranker_;
  counted.recordLaunch(rankKey, services_.clock.now());
  setRanker(std::move(counted));
  roles_->store.writeStore(ranker_, kStatsFile);
}

void AppModel::nudgeSelection(std::int64_t delta) {
  if (!roles_) return;
  const std::string query = pickQuery(typed_);
  // Picks are kept per query, so without one there is nothing to attach the nudge to.
  if (query.empty()) return;
  const auto item = selectedItem();
  if (!item) return;
  const std::string id = item->id();

  QueryPicks nudged = picks_;
  nudged.nudge(query, id, delta);
  setPicks(std::move(nudged));
  roles_->store.writeStore(picks_, kPicksFile);
  roles_->log.info(LogCategory::app, "Nudged %{public}s by %ld for \u201c%{public}s\u201d",
                   {id, delta, query});
  refreshResults(true);
}

}  // namespace orvik
