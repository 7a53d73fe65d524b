#pragma once

namespace orvik {

// Lets screen readers read the palette's drawn rows: the result list is a list, each row a list
// item named by its title and described by its subtitle, and the highlighted row is the focused
// one (announced as it moves). Installs itself once; main thread.
void installResultListAccessibility();

}  // namespace orvik
