/*
 * Carries out a chosen row and stores what the choice teaches. perform first turns away the cases
 * that must not count, then saves the activation counters, then acts by kind, with recordLaunch
 * feeding the ranking for applications, folders and quicklinks. nudgeSelection changes the pins
 * and refreshes the results. State belongs to the model: an update copies it, changes the copy,
 * hands it back and writes the model's value to the store.
 */
#include "palette/RowPerformer.h"

#include "palette/AppModel.h"
#include "palette/QueryText.h"
#include "palette/SessionCommands.h"
#include "palette/WindowSwitching.h"
#include "stores/QuicklinkURL.h"

namespace orvik {

RowPerformer::RowPerformer(AppModel& model, const PaletteFiles& files, Roles roles)
    : model_(model), files_(files), roles_(roles) {}

RowPerformer::~RowPerformer() = default;

// The steps depend on their order: early exits, counting, then the action. An activation therefore
// counts even when the action itself fails.
void RowPerformer::perform(const PaletteItem& item, bool newCopy) {
  if (const auto* command = std::get_if<SessionCommand>(&item.payload)) {
    // Returning here also guarantees that the session case in the switch below finds a non-null
    // pointer.
    if (!roles_.sessionCommands) {
      files_.log.error(LogCategory::app, "Nothing can {} here", rawValue(command->action));
      return;
    }
    // A false answer means the command is not to run yet, so it leaves before anything is counted.
    if (!roles_.sessionCommands->press(command->action)) return;
  }
  if (const auto* calculation = std::get_if<Calculation>(&item.payload);
      calculation && calculation->awaitsRates) {
    // No pick to count: the row only says why nothing converts yet.
    if (fetchRates_ && fetchRates_())
      files_.log.info(LogCategory::store, "Fetching the exchange rates now");
    else
      files_.log.error(LogCategory::store, "Nothing here downloads the exchange rates");
    return;
  }
  // A copy to change; the model gets it back through setInsights.
  Insights counted = model_.insights();
  if (const auto* hit = std::get_if<ProviderHit>(&item.payload)) {
    // A provider's result IDs are its own and may name private things (a password's entry, a
    // contact): the counters keep only which provider was used.
    counted.recordActivation(std::string(idPrefix(PaletteItem::Kind::provider)) + hit->provider.id,
                             hit->provider.name);
  } else if (const auto* window = std::get_if<WindowHit>(&item.payload)) {
    // A window's title changes as the user works and may name private things: the counters keep
    // the application's name.
    counted.recordActivation(item.id(), window->appName);
  } else if (const auto* search = std::get_if<FallbackSearch>(&item.payload)) {
    counted.recordActivation(item.id(), fallbackLabel(*search));
  } else {
    counted.recordActivation(item.id(), item.title());
  }
  model_.setInsights(std::move(counted));
  // The only place the counters are saved: summons counted since the last activation go too.
  files_.store.writeStore(model_.insights(), kInsightsFile);

  switch (item.kind()) {
    case PaletteItem::Kind::app: {
      const auto& entry = std::get<AppEntry>(item.payload);
      // A switch to the running application counts as a launch, as launching it would.
      recordLaunch(*rankKey(item));
      // Held as a closure because it has two users: switchTo receives it, and the call below runs
      // it directly. It owns copies of the name and path, so it does not depend on the row still
      // existing.
      auto launch = [log = &files_.log, workspace = &roles_.workspace, name = entry.name,
                     path = entry.path] {
        log->info(LogCategory::app, "Launching {}", name);
        workspace->openApplication(path, [log, name](std::optional<std::string> failure) {
          if (failure) log->error(LogCategory::app, "Could not launch {}: {}", name, *failure);
        });
      };
      // True means the request was taken over, and launching here as well would start a second
      // copy. With newCopy set or no window switching, control goes straight to the launch.
      if (!newCopy && windowSwitching_ && windowSwitching_->switchTo(entry, launch)) return;
      launch();
      return;
    }
    case PaletteItem::Kind::folder: {
      const auto& folder = std::get<LocatedFolder>(item.payload);
      // As with applications, the launch is recorded whether or not the folder then opens.
      recordLaunch(*rankKey(item));
      files_.log.info(LogCategory::app, "Opening {}", folder.localizedName);
      if (!roles_.workspace.openURL(folder.folderURL))
        files_.log.error(LogCategory::app, "Nothing opened the folder {}", folder.folderURL);
      return;
    }
    case PaletteItem::Kind::quicklink: {
      const auto& hit = std::get<QuicklinkHit>(item.payload);
      // Resolved before the launch is recorded, so a link without a usable URL gains no rank,
      // although its activation was counted above.
      auto url = resolvedURL(hit);
      if (!url) {
        files_.log.error(LogCategory::app, "Quicklink {} has no usable URL", hit.link.name);
        return;
      }
      recordLaunch(*rankKey(item));
      files_.log.info(LogCategory::app, "Opening {}", hit.link.name);
      if (!roles_.workspace.openURL(*url)) {
        files_.log.error(LogCategory::app, "Nothing opened {} for quicklink {}", *url,
                         hit.link.name);
      }
      return;
    }
    // Window actions have no launch to record; only the activation counters know of them.
    case PaletteItem::Kind::command:
      roles_.windows.performWindowAction(std::get<WindowAction>(item.payload));
      return;
    case PaletteItem::Kind::appearance:
      // The switch can block for a while, so it runs on a worker; only its failure comes back.
      runInBackground(
          roles_.background, [appearance = &roles_.appearance] { return appearance->toggle(); },
          [log = &files_.log](std::optional<std::string> failure) {
            if (failure) {
              log->error(LogCategory::app, "Could not switch appearance: {}", *failure);
            }
          });
      return;
    case PaletteItem::Kind::calculation: {
      // Calculations still waiting for rates returned at the top, so this one has its result.
      const auto& copyValue = std::get<Calculation>(item.payload).copyValue;
      if (roles_.clipboard.setString(copyValue)) {
        files_.log.info(LogCategory::app, "Copied {}", copyValue);
      } else {
        files_.log.error(LogCategory::app, "The desktop did not take the copy of {}", copyValue);
      }
      return;
    }
    case PaletteItem::Kind::provider:
      performProviderRow(std::get<ProviderHit>(item.payload));
      return;
    case PaletteItem::Kind::window: {
      const auto& hit = std::get<WindowHit>(item.payload);
      // Unlike an application, a window has no launch to fall back on, so without window switching
      // the request is only logged.
      if (windowSwitching_) {
        windowSwitching_->focus(hit);
      } else {
        files_.log.error(LogCategory::app, "No desktop can focus the window of {}", hit.appName);
      }
      return;
    }
    case PaletteItem::Kind::session:
      // The pointer was checked at the top of perform, before the activation was counted.
      roles_.sessionCommands->perform(std::get<SessionCommand>(item.payload).action);
      return;
    case PaletteItem::Kind::fallback:
      performFallback(std::get<FallbackSearch>(item.payload));
      return;
  }
}

// Hands the result to its provider, which answers through the callback. The callback keeps its own
// copy of the provider's name because the answer may come after the row is gone.
void RowPerformer::performProviderRow(const ProviderHit& hit) {
  if (!roles_.searchProviders) {
    files_.log.error(LogCategory::app, "No search provider can be reached to open {}",
                     hit.result.title);
    return;
  }
  files_.log.info(LogCategory::app, "Asking {} to open {}", hit.provider.name, hit.result.title);
  roles_.searchProviders->activate(
      hit.provider, hit.result, hit.text,
      [log = &files_.log, name = hit.provider.name](bool confirmed, std::string detail) {
        if (!confirmed)
          log->error(LogCategory::app, "{} did not open its result: {}", name, detail);
      });
}

// Opens the search's URL. It records no launch, so using a fallback does not affect the ranking.
void RowPerformer::performFallback(const FallbackSearch& search) {
  const std::string name = searchedName(search);
  auto url = fallbackURL(search);
  if (!url) {
    files_.log.error(LogCategory::app, "The search of {} has no usable URL", name);
    return;
  }
  files_.log.info(LogCategory::app, "Searching {} for \u201c{}\u201d", name, search.text);
  if (!roles_.workspace.openURL(*url))
    files_.log.error(LogCategory::app, "Nothing opened {} to search {}", *url, name);
}

// Updates the launch history that feeds the ranking. Setting the model's ranker comes before the
// write, which reads the value back from the model because the local copy has been moved from.
void RowPerformer::recordLaunch(const std::string& rankKey) {
  Ranker counted = model_.ranker();
  counted.recordLaunch(rankKey, files_.clock.now());
  model_.setRanker(std::move(counted));
  files_.store.writeStore(model_.ranker(), kStatsFile);
}

void RowPerformer::nudgeSelection(std::int64_t delta) {
  // The same key rankedItems looks picks up under, so a pin made while " Fire " is typed also
  // applies to "fire".
  const std::string query = pickQuery(model_.query());
  // An empty text has no results, so there is nothing to pin.
  if (query.empty()) return;
  const auto item = model_.selectedItem();
  // A provider's rows and the fallback searches come after the ranked rows, in an order of their
  // own: no pin moves them.
  if (!item || item->kind() == PaletteItem::Kind::provider ||
      item->kind() == PaletteItem::Kind::fallback)
    return;
  const std::string id = item->id();

  // The delta is applied to a copy of all picks and touches only this row under this text.
  QueryPicks nudged = model_.picks();
  nudged.nudge(query, id, delta);
  model_.setPicks(std::move(nudged));
  files_.store.writeStore(model_.picks(), kPicksFile);
  files_.log.info(LogCategory::app, "Nudged {} by {} for \u201c{}\u201d", id, delta, query);
  // Comes last, so the new order is computed from the picks just set.
  model_.refreshResults(true);
}

}  // namespace orvik
