/*
 * Turns a session command's action and stage into the two texts of its row, and picks out the
 * actions that need a second Return. Only the confirming stage rewords the title; the other stages
 * keep the action's own name and differ in the subtitle.
 */
#include "palette/SessionCommand.h"

namespace orvik {
namespace {

// The action as the end of "Press Return again to …".
std::string_view verb(SessionAction action) {
  switch (action) {
    case SessionAction::logOut:
      return "log out";
    case SessionAction::restart:
      return "restart";
    case SessionAction::shutDown:
      return "shut down";
    // The other actions ask for no confirmation, so their plain title merely keeps the sentence
    // complete.
    default:
      return orvik::title(action);
  }
}

}  // namespace

bool needsConfirmation(SessionAction action) {
  return action == SessionAction::logOut || action == SessionAction::restart ||
         action == SessionAction::shutDown;
}

std::string title(const SessionCommand& command) {
  if (command.stage == SessionCommand::Stage::confirming)
    return "Press Return again to " + std::string(verb(command.action));
  return std::string(title(command.action));
}

std::string subtitle(const SessionCommand& command) {
  switch (command.stage) {
    case SessionCommand::Stage::ready:
      return "Session";
    case SessionCommand::Stage::confirming:
      return "Any other key cancels";
    case SessionCommand::Stage::waiting:
      return "Waiting for the system\u2026";
    case SessionCommand::Stage::refused:
      return "Refused: " + command.refusal;
  }
  // Reached only by a value outside the enumeration, since each named stage returns above.
  return "Session";
}

}  // namespace orvik
