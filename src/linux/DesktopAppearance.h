#pragma once

#include <memory>

#include "platform/AppearanceService.h"

namespace orvik {

class PortalColorScheme;
}  // namespace orvik

struct _GSettings;

namespace orvik {

// The desktop's light/dark preference: the desktop portal's color-scheme where a portal offers
// it, else GNOME's "color-scheme" setting. Switching writes GNOME's setting (the one the portal
// reports on GNOME); desktops without it cannot be switched from here. Create on the main
// thread; `isDark` there, `toggle` from a worker thread.
class DesktopAppearance : public AppearanceService {
 public:
  DesktopAppearance();
  ~DesktopAppearance() override;

  bool isDark() const override;
  std::optional<std::string> toggle() override;

 private:
  std::unique_ptr<PortalColorScheme> portal_;
  // Read on the main thread only; `toggle` opens its own.
  _GSettings* settings_;
};

}  // namespace orvik
