#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ShortcutAdvice.h"
#include "linux/PortalHotkey.h"
#include "platform/HotkeyService.h"
#include "platform/Log.h"

namespace orvik {

class GnomeShortcuts;
class X11Hotkey;

// The global shortcut on this desktop, by the first way that serves:
// - in an X11 session, a key grab, unless the desktop binds the keys itself (GNOME's keyboard
//   settings, KRunner in KDE's): GNOME grabs per window, so a root grab would be granted and
//   silently take the key from it;
// - the desktop's shortcuts portal (Plasma, newer GNOME, Hyprland), also where the grab is
//   refused;
// - on GNOME without the portal, a GNOME custom shortcut running `orvik toggle`, written only on
//   the user's word: keys recorded in Orvik's settings (`chooseShortcut`), and never keys GNOME
//   already holds unless the user takes them over;
// - elsewhere under Wayland, the line to add to the compositor's configuration.
// Where the shortcut stands is kept in `status` for the settings. Main thread.
class DesktopHotkey : public QObject, public HotkeyService {
  Q_OBJECT
 public:
  enum class Session { x11, wayland, none };

  // From WAYLAND_DISPLAY, XDG_SESSION_TYPE and DISPLAY.
  static Session currentSession();
  // From XDG_CURRENT_DESKTOP, SWAYSOCK and HYPRLAND_INSTANCE_SIGNATURE.
  static DesktopKind currentDesktop(Session session = currentSession());
  // This program as a shell runs it: "orvik" when `orvik` on the PATH is this program, else its
  // absolute path.
  static std::string currentProgram();
  // Its `toggle` command: "orvik toggle", or the absolute path and "toggle".
  static std::string currentToggleCommand();

  explicit DesktopHotkey(Log& log, Session session = currentSession(),
                         QDBusConnection bus = QDBusConnection::sessionBus(),
                         DesktopKind desktop = currentDesktop(), QObject* parent = nullptr);
  ~DesktopHotkey() override;

  // Blank `keys` clear the shortcut: a GNOME custom shortcut of Orvik's is then removed.
  bool registerShortcut(const std::string& keys, std::function<void()> onKeyDown) override;
  bool chooseShortcut(const std::string& keys, std::function<void()> onKeyDown) override;
  // Releases the keys, as while the user records new ones. GNOME's settings are left as they
  // are: focusing the recorder and leaving it changes nothing there.
  void unregisterShortcut() override;

  // Moves the GNOME binding that holds the shown keys aside and takes them, on the user's word.
  // The keys now Orvik's, to be saved; nothing when they could not be taken.
  std::optional<std::string> takeOver();
  // Opens the desktop's shortcut settings (Plasma's System Settings, GNOME's keyboard settings).
  bool openShortcutSettings();

  // Where the live shortcut stands.
  const ShortcutStatus& status() const { return status_; }
  // What the settings show: the keys the user just recorded, when the desktop held them, else
  // the live shortcut.
  const ShortcutStatus& shownStatus() const { return refusedChoice_ ? *refusedChoice_ : status_; }
  void setOnStatusChange(std::function<void(const ShortcutStatus&)> onChange) {
    onStatusChange_ = std::move(onChange);
  }
  DesktopKind desktop() const { return desktop_; }
  const std::string& toggleCommand() const { return toggleCommand_; }
  void setToggleCommand(std::string command) { toggleCommand_ = std::move(command); }
  // The activation token of the press being handled now (see WindowActivation.h).
  std::string activationToken() const;

 private:
  bool take(const std::string& keys, std::function<void()> onKeyDown, bool chosen);
  bool registerWithGnome(const std::string& keys, bool chosen);
  void onPortalAnswer(const PortalHotkey::Answer& answer);
  // The shortcuts portal, looked for once; null where the desktop has none.
  PortalHotkey* findPortal();
  std::string holderOf(const std::string& keys) const;
  void setStatus(ShortcutRoute route, ShortcutState state, const std::string& keys,
                 std::string holder = {}, bool holderCanMove = false, std::string detail = {},
                 std::string trigger = {});

  Log& log_;
  Session session_;
  QDBusConnection bus_;
  DesktopKind desktop_;
  std::string toggleCommand_;
  std::unique_ptr<X11Hotkey> x11_;
  std::unique_ptr<PortalHotkey> portal_;
  bool portalChecked_ = false;
  std::unique_ptr<GnomeShortcuts> gnome_;
  std::string keys_;
  std::function<void()> onKeyDown_;
  bool hinted_ = false;
  // The registration under way is keys the user recorded.
  bool choosing_ = false;
  ShortcutStatus status_;
  std::optional<ShortcutStatus> refusedChoice_;
  std::function<void(const ShortcutStatus&)> onStatusChange_;
};

}  // namespace orvik
