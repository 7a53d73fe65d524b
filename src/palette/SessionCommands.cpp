/*
 * Keeps the state behind the session rows and carries a command from Return to the system's
 * answer. `refresh` stores what the system allows, `rows` merges that list with the pending
 * question and the recorded outcomes, and `press` tells the caller whether to go on to `perform`.
 * `perform` records a waiting outcome, which the answer then erases or turns into a refusal. At
 * most one action is being confirmed at a time.
 */
#include "palette/SessionCommands.h"

#include <algorithm>

namespace orvik {

SessionCommands::SessionCommands(Roles roles) : roles_(roles) {}

SessionCommands::~SessionCommands() {
  *alive_ = false;
  // The expiry task captures a bare `this`, so it must not outlive the object.
  expiry_.cancel();
}

void SessionCommands::refresh() {
  roles_.control.askPossible(
      [this, alive = std::weak_ptr<bool>(alive_)](std::vector<SessionAction> actions) {
        if (alive.expired()) return;
        // The first answer always counts as a change, even an empty list, because an unset
        // optional equals no list.
        if (possible_ == actions) return;
        possible_ = std::move(actions);
        changed();
      });
}

std::vector<SessionCommand> SessionCommands::rows() const {
  std::vector<SessionCommand> rows;
  if (!possible_) return rows;
  for (auto action : *possible_) {
    // The question comes before a recorded outcome, so Return on a refused Restart shows the
    // question again instead of the old refusal.
    if (confirming_ == action) {
      rows.push_back({action, SessionCommand::Stage::confirming, {}});
    } else if (auto outcome = outcomes_.find(action); outcome != outcomes_.end()) {
      rows.push_back(outcome->second);
    } else {
      rows.push_back({action, SessionCommand::Stage::ready, {}});
    }
  }
  return rows;
}

bool SessionCommands::press(SessionAction action) {
  auto outcome = outcomes_.find(action);
  if (outcome != outcomes_.end() && outcome->second.stage == SessionCommand::Stage::waiting) {
    return false;
  }
  if (needsConfirmation(action) && confirming_ != action) {
    expiry_.cancel();
    confirming_ = action;
    expiry_ = roles_.queue.postAfter(kConfirmTime, [this] { cancelConfirmation(); });
    roles_.log.info(LogCategory::app, "Waiting for a second Return to {}", rawValue(action));
    changed();
    return false;
  }
  if (confirming_) endConfirmation();
  return true;
}

void SessionCommands::perform(SessionAction action) {
  if (confirming_ == action) endConfirmation();
  // Recorded before the request goes out, so an answer that arrives at once replaces the waiting
  // state and is not overwritten by it.
  outcomes_[action] = {action, SessionCommand::Stage::waiting, {}};
  changed();
  roles_.log.info(LogCategory::app, "Asking the system to {}", rawValue(action));
  roles_.control.perform(action, [this, action, alive = std::weak_ptr<bool>(alive_)](
                                     bool confirmed, std::string detail) {
    if (alive.expired()) return;
    if (confirmed) {
      outcomes_.erase(action);
      roles_.log.info(LogCategory::app, "The system did {}", rawValue(action));
      changed();
      if (onPerformed_) onPerformed_();
      return;
    }
    if (detail.empty()) detail = "no reason given";
    roles_.log.error(LogCategory::app, "The system refused to {}: {}", rawValue(action), detail);
    outcomes_[action] = {action, SessionCommand::Stage::refused, std::move(detail)};
    changed();
  });
}

bool SessionCommands::cancelConfirmation() {
  if (!confirming_) return false;
  endConfirmation();
  changed();
  return true;
}

void SessionCommands::endConfirmation() {
  confirming_.reset();
  expiry_.cancel();
  expiry_ = {};
}

void SessionCommands::changed() {
  if (onChange_) onChange_();
}

bool sessionCommandsEnabled(const Defaults& defaults) {
  // `boolValue` alone would read an absent setting as off.
  return !defaults.stringValue(SessionCommands::kEnabledKey) ||
         defaults.boolValue(SessionCommands::kEnabledKey);
}

}  // namespace orvik
