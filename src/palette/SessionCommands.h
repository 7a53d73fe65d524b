#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "palette/SessionCommand.h"
#include "platform/Defaults.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/SessionControl.h"

namespace orvik {

// The session commands' state: which the system allows (asked ahead, so that a keystroke never
// waits for the system), which one waits for its second Return, which one waits for the
// system's answer, and which the system refused. One per launcher, owned by `PaletteRoot`; main
// thread. Answers that come after it has gone are dropped.
class SessionCommands {
 public:
  static constexpr std::string_view kEnabledKey = "sessionCommandsEnabled";
  // How long the row of Log Out, Restart or Shut Down waits for its second Return.
  static constexpr std::chrono::milliseconds kConfirmTime{5000};

  // The references must outlive the object.
  struct Roles {
    SessionControl& control;
    MainQueue& queue;
    Log& log;
  };

  explicit SessionCommands(Roles roles);
  ~SessionCommands();
  SessionCommands(const SessionCommands&) = delete;
  SessionCommands& operator=(const SessionCommands&) = delete;

  // Runs after each change of what the rows show.
  void setOnChange(std::function<void()> changed) { onChange_ = std::move(changed); }
  // Runs when the system confirmed a command: the palette has nothing more to show for it.
  void setOnPerformed(std::function<void()> performed) { onPerformed_ = std::move(performed); }

  // Asks the system which commands are possible; the rows follow its answer.
  void refresh();
  // Whether the system has answered once.
  bool known() const { return possible_.has_value(); }
  // One row for each command the system allows, as it stands now.
  std::vector<SessionCommand> rows() const;

  // Return on the row of `action`: true when it is to be performed now. A command that needs
  // confirmation is performed only on a second Return within `kConfirmTime`; the first one
  // turns its row into the question. A command still waiting for the system is not performed
  // twice.
  bool press(SessionAction action);
  // Asks the system to perform `action`; the row waits for its answer and shows a refusal.
  void perform(SessionAction action);
  // Any key but Return, or the palette hiding: a row waiting for its second Return goes back.
  // True when there was one.
  bool cancelConfirmation();

 private:
  void changed();
  void endConfirmation();

  Roles roles_;
  std::function<void()> onChange_;
  std::function<void()> onPerformed_;
  std::optional<std::vector<SessionAction>> possible_;
  std::optional<SessionAction> confirming_;
  TaskHandle expiry_;
  // Commands waiting for the system or refused by it.
  std::map<SessionAction, SessionCommand> outcomes_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Whether the session commands are offered: on unless the user turned them off.
bool sessionCommandsEnabled(const Defaults& defaults);

}  // namespace orvik
