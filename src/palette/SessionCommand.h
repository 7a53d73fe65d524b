#pragma once

#include <string>

#include "platform/SessionControl.h"

namespace orvik {

// A session command's row: the action and where it stands. A plain value.
struct SessionCommand {
  enum class Stage {
    ready,
    confirming,  // one Return was pressed: the next one performs it
    waiting,     // performed: the system has not answered yet
    refused,     // the system said no; `refusal` says why
  };

  SessionAction action = SessionAction::lock;
  Stage stage = Stage::ready;
  std::string refusal;

  bool operator==(const SessionCommand&) const = default;
};

// Log Out, Restart and Shut Down end the user's work: a single Return never performs them.
bool needsConfirmation(SessionAction action);

// "Shut Down", or while confirming "Press Return again to shut down".
std::string title(const SessionCommand& command);
// "Session", or what the row waits for or why the system refused.
std::string subtitle(const SessionCommand& command);

}  // namespace orvik
