#pragma once

#include <optional>
#include <vector>

#include "stores/JsonStore.h"
#include "stores/Quicklink.h"

namespace orvik {

// The three quicklinks a new user starts with.
std::vector<Quicklink> exampleQuicklinks();

// The user's quicklinks. A missing file is created with the examples (which are returned even if
// that write fails); an unreadable file gives nothing and is left exactly as it is, for the user
// to repair. Main thread.
std::optional<std::vector<Quicklink>> loadQuicklinks(JsonStore& store);

}  // namespace orvik
