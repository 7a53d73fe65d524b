#pragma once

#include <optional>
#include <string>

namespace orvik {

// Whether the graphical session the environment names answers, asked before the toolkit starts:
// a toolkit that cannot reach its display aborts with a page of its own advice. Nothing when the
// X server of DISPLAY or the Wayland compositor of WAYLAND_DISPLAY accepts a connection, or when
// one of them is set and QT_QPA_PLATFORM names another platform ("offscreen"); otherwise one
// sentence saying what is missing or did not answer.
std::optional<std::string> unreachableGraphicalSession();

}  // namespace orvik
