/*
 * Checks which keys open the palette for each kind of stored setting.
 */
#include "app/GlobalShortcut.h"

#include <gtest/gtest.h>

#include "support/MemoryDefaults.h"

namespace orvik {
namespace {

TEST(GlobalShortcutTest, UserChoiceOrTheDefault) {
  struct Case {
    std::optional<std::string> stored;
    std::string keys;
  };
  // Absent and empty differ: nothing stored gives Alt+Space, while an empty or blank value means
  // no shortcut. Blanks around the keys are trimmed.
  const Case cases[] = {
      {std::nullopt, "Alt+Space"},    {"", ""}, {"  \t", ""}, {"Ctrl+Alt+K", "Ctrl+Alt+K"},
      {" Meta+Space ", "Meta+Space"},
  };
  for (auto& c : cases) {
    testing::MemoryDefaults defaults;
    if (c.stored) defaults.setString("togglePalette", *c.stored);
    EXPECT_EQ(GlobalShortcut::togglePaletteKeys(defaults), c.keys) << c.stored.value_or("(absent)");
  }
}

}  // namespace
}  // namespace orvik
