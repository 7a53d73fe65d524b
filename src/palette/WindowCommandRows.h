#pragma once

#include <functional>

#include "palette/RowSource.h"
#include "platform/Defaults.h"

namespace orvik {

// "Center Window" and "Almost Maximize": offered while the setting `windowActionsEnabled` is on
// and something can perform them on this desktop, since a row that would do nothing is worse
// than no row. Main thread.
class WindowCommandRows : public RowSource {
 public:
  static constexpr std::string_view kEnabledKey = "windowActionsEnabled";

  // `performable` is asked at every offer; empty means never.
  WindowCommandRows(Defaults& defaults, std::function<bool()> performable)
      : defaults_(defaults), performable_(std::move(performable)) {}

  void setPerformable(std::function<bool()> performable) { performable_ = std::move(performable); }
  void offerRows(const FuzzyText& typed, const Offer& offer) override;

 private:
  Defaults& defaults_;
  std::function<bool()> performable_;
};

}  // namespace orvik
