/*
 * Offers the window actions as rows, each matched by its own title, which is folded once and kept
 * for later keystrokes.
 */
#include "palette/WindowCommandRows.h"

#include "platform/WindowAction.h"

namespace orvik {

void WindowCommandRows::offerRows(const FuzzyText&, const Offer& offer) {
  // An absent setting reads as false, so these rows stay hidden until it is turned on.
  if (!defaults_.boolValue(kEnabledKey) || !performable_ || !performable_()) return;
  static const FuzzyText center = FuzzyText::fold(title(WindowAction::center));
  static const FuzzyText almostMaximize = FuzzyText::fold(title(WindowAction::almostMaximize));
  for (auto action : kAllWindowActions)
    offer({action}, action == WindowAction::center ? center : almostMaximize);
}

}  // namespace orvik
