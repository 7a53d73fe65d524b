#pragma once

#include <string>
#include <string_view>

#include "platform/Defaults.h"

namespace orvik {

// The shortcut that toggles the palette: its setting's name and its default keys.
struct GlobalShortcut {
  static constexpr std::string_view kName = "togglePalette";
  static constexpr std::string_view kDefaultKeys = "Alt+Space";

  // The keys the user chose, or the default when the setting is absent. Empty when the user
  // cleared the shortcut: the palette is then reached from the tray and `orvik toggle` only.
  static std::string togglePaletteKeys(const Defaults& defaults);
};

}  // namespace orvik
