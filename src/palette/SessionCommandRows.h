#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "palette/RowSource.h"
#include "palette/SessionCommand.h"
#include "platform/Defaults.h"

namespace orvik {

// Lock Screen, Log Out, Suspend, Hibernate, Restart and Shut Down: each matched by its name,
// offered while the setting `sessionCommandsEnabled` is on (the default) and the system allows
// it. Main thread.
class SessionCommandRows : public RowSource {
 public:
  // The rows as they stand now; asked at every offer, so it must not wait for anything.
  using Rows = std::function<std::vector<SessionCommand>()>;

  SessionCommandRows(Defaults& defaults, Rows rows) : defaults_(defaults), rows_(std::move(rows)) {}

  void offerRows(const FuzzyText& typed, const Offer& offer) override;

 private:
  Defaults& defaults_;
  Rows rows_;
};

// Whether `text` could bring up a session command, were the system to allow it: a program that
// cannot ask the system must not answer such a text alone.
bool couldOfferSessionRows(const Defaults& defaults, std::string_view text);

}  // namespace orvik
