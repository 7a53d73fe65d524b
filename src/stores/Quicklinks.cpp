/*
 * Supplies the user's quicklinks, reading the file when it exists and writing the examples only
 * when it does not.
 */
#include "stores/Quicklinks.h"

namespace orvik {

std::vector<Quicklink> exampleQuicklinks() {
  // Two entries share "gh", so an alias is not a unique key.
  return {
      {"gh", "GitHub", "https://github.com"},
      {"gh", "GitHub search", "https://github.com/search?q={query}"},
      {"mdn", "MDN", "https://developer.mozilla.org/en-US/search?q={query}"},
  };
}

std::optional<std::vector<Quicklink>> loadQuicklinks(JsonStore& store) {
  if (store.exists(kQuicklinksFile))
    return store.readStore<std::vector<Quicklink>>(kQuicklinksFile);
  auto examples = exampleQuicklinks();
  store.writeStore(examples, kQuicklinksFile);
  return examples;
}

}  // namespace orvik
