/*
 * Checks which application a window belongs to, judged by its class and instance names. One
 * WindowOwners is built over a fixed list of entries, and ownerOf answers with an index into that
 * list, or with nothing. Several entries could claim the same window, so the expected owners also
 * fix which kind of name is tried before another.
 */
#include "palette/WindowOwners.h"

#include <gtest/gtest.h>

#include "index/AppIndexBuilder.h"

namespace orvik {
namespace {

// An empty windowClass or program means the desktop entry gives none, so the entry can be found by
// its other names only.
AppEntry app(std::string name, std::string id, std::string windowClass = {},
             std::string program = {}) {
  AppEntry entry = makeAppEntry("/apps/" + id, std::move(name), std::move(id));
  entry.windowClass = std::move(windowClass);
  entry.program = std::move(program);
  return entry;
}

TEST(WindowOwnersTest, WindowsFindTheirDesktopEntries) {
  // The order matters: "Code Editor" comes before "Visual Studio Code" and both run "code", so the
  // window class has to win over the earlier entry. Spotify's program is "flatpak", which says
  // nothing about its window and leaves the name to decide.
  const std::vector<AppEntry> apps = {
      app("Terminal", "org.gnome.Terminal.desktop", "Gnome-terminal", "gnome-terminal"),
      app("Files", "org.gnome.Nautilus.desktop", "", "nautilus"),
      app("Konsole", "org.kde.konsole.desktop", "", "konsole"),
      app("XTerm", "debian-xterm.desktop", "", "xterm"),
      app("UXTerm", "debian-uxterm.desktop", "UXTerm", "uxterm"),
      app("Code Editor", "vendor-editor.desktop", "", "code"),
      app("Visual Studio Code", "visual-studio-code.desktop", "Code", "code"),
      app("Calculator", "calc.desktop", "", "qalculate"),
      app("Spotify", "com.spotify.Client.desktop", "", "flatpak"),
      app("Firefox", "org.mozilla.firefox.desktop", "", "firefox"),
  };
  struct Case {
    const char* why;
    const char* appClass;
    const char* instance;
    const char* expected;  // desktop-file ID, or null for none
  };
  const Case cases[] = {
      {"StartupWMClass, any case", "gnome-terminal", "gnome-terminal-server",
       "org.gnome.Terminal.desktop"},
      {"StartupWMClass before an earlier entry's program of that name", "Code", "code",
       "visual-studio-code.desktop"},
      {"the ID is the Wayland app id", "org.gnome.Nautilus", "", "org.gnome.Nautilus.desktop"},
      {"an app id that ends in .desktop", "org.gnome.Nautilus.desktop", "",
       "org.gnome.Nautilus.desktop"},
      {"the ID's last dotted part", "konsole", "konsole", "org.kde.konsole.desktop"},
      {"the ID's last dotted part, by the instance", "Navigator", "firefox",
       "org.mozilla.firefox.desktop"},
      {"the Exec program, by the instance", "XTerm", "xterm", "debian-xterm.desktop"},
      {"a StartupWMClass for the class before a program for the instance", "UXTerm", "xterm",
       "debian-uxterm.desktop"},
      {"the shown name, where the ID says little", "Spotify", "spotify",
       "com.spotify.Client.desktop"},
      {"the shown name", "Calculator", "", "calc.desktop"},
      {"no entry claims it", "XLogo", "xlogo", nullptr},
      {"empty names match nothing", "", "", nullptr},
  };
  // The indexes it returns refer to `apps`, which must keep its order while they are used.
  const WindowOwners owners(apps);
  for (const auto& c : cases) {
    auto owner = owners.ownerOf(c.appClass, c.instance);
    if (!c.expected) {
      // The message is built only when an owner was found by mistake, and then names that entry.
      EXPECT_FALSE(owner) << c.why << ": " << apps[owner.value_or(0)].desktopFileID;
      continue;
    }
    // Stops the test here, because the next line reads the owner's index.
    ASSERT_TRUE(owner) << c.why;
    EXPECT_EQ(apps[*owner].desktopFileID, c.expected) << c.why;
  }
}

}  // namespace
}  // namespace orvik
