#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/UpdateController.h"
#include "app/UpdateRoles.h"

namespace orvik {

// Whether this build checks for updates at all. Distribution packages build without it (their
// package manager brings new versions); then Orvik has no update menu item and no setting.
bool updateChecksBuilt();

// The release feed this build asks unless the user's settings name another.
std::string defaultUpdateFeedURL();

// The update checker and the one piece of state the rest of Orvik shows of it: `pendingVersion`,
// the version of an update that a scheduled check found and the user has not attended to yet
// (the tray draws it as a dot and names it in its menu).
//
// One per process, made at launch, which also starts the schedule of automatic checks. Main
// thread; owns the checker and the reminders the checker reports to.
class Updater {
 public:
  using PendingChange = std::function<void(const std::optional<std::string>&)>;

  // `activate` brings Orvik's windows forward before one asks the user something.
  Updater(UpdateController::Services services, UpdateController::Build build,
          UpdatePrompts& prompts, std::function<void()> activate = {});
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // The checker: the user's own check and the automatic-check flag.
  UpdateController& controller() { return *controller_; }

  const std::optional<std::string>& pendingVersion() const { return pendingVersion_; }
  // Stores `version`; tells `onPendingChange` only when it differs from the one held (two
  // absent values, or two equal strings, are no change).
  void setPendingVersion(std::optional<std::string> version);

  // Told about each change of `pendingVersion`, on the main thread.
  PendingChange onPendingChange;

 private:
  class Reminders;

  std::optional<std::string> pendingVersion_;
  std::unique_ptr<Reminders> reminders_;
  std::unique_ptr<UpdateController> controller_;
};

}  // namespace orvik
