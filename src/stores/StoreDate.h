#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace orvik {

// Dates in the stores: ISO 8601 in UTC with whole seconds, "2026-12-15T12:00:00Z". Any thread.

// Drops the sub-second part (rounding down).
std::string formatStoreDate(WallTime time);

// Also accepts fractional seconds and a numeric offset ("+02:00") in hand-written files; nothing
// for any text that is not such a date-time. Dates beyond what `WallTime` can hold (about the
// years 1678 to 2261) read as its first or last instant rather than making the file unreadable.
std::optional<WallTime> parseStoreDate(std::string_view text);

}  // namespace orvik
