#include "linux/DesktopHotkey.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <chrono>
#include <span>

#include "app/ShortcutKeys.h"
#include "linux/GnomeShortcuts.h"
#include "linux/KdeShortcutDaemon.h"
#include "linux/X11Hotkey.h"

namespace orvik {

namespace {

// How long mutter may take to let go of keys moved off one of its bindings.
constexpr std::chrono::milliseconds kGnomeSettleTime{1500};

bool desktopNamed(const char* name) {
  const QStringList names = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
  return names.contains(QLatin1String(name), Qt::CaseInsensitive);
}

// KRunner's launch shortcuts: the user's from kglobalshortcutsrc ("Alt+Space\tAlt+F2,...,KRunner"),
// else Plasma's defaults from KRunner's desktop entry.
bool krunnerHolds(const ShortcutKeys& keys) {
  auto matches = [&keys](QString list, QLatin1Char separator) {
    // KConfig writes the tabs between keys as the escape "\t".
    list.replace(QLatin1String("\\t"), QLatin1String("\t"));
    for (const QString& text : list.split(separator))
      if (ShortcutKeys::fromText(text.trimmed().toStdString()) == keys) return true;
    return false;
  };
  QFile config(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/kglobalshortcutsrc"));
  if (config.open(QIODevice::ReadOnly | QIODevice::Text)) {
    bool inKRunner = false;
    while (!config.atEnd()) {
      QString line = QString::fromUtf8(config.readLine()).trimmed();
      if (line.startsWith(QLatin1Char('['))) {
        inKRunner = line == QLatin1String("[org.kde.krunner.desktop]") ||
                    line == QLatin1String("[krunner]");
      } else if (inKRunner && line.startsWith(QLatin1String("_launch="))) {
        return matches(line.mid(8).section(QLatin1Char(','), 0, 0), QLatin1Char('\t'));
      }
    }
  }
  const QString entry = QStandardPaths::locate(
      QStandardPaths::GenericDataLocation, QStringLiteral("kglobalaccel/org.kde.krunner.desktop"));
  QFile defaults(entry);
  if (entry.isEmpty() || !defaults.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  while (!defaults.atEnd()) {
    QString line = QString::fromUtf8(defaults.readLine()).trimmed();
    if (line.startsWith(QLatin1String("X-KDE-Shortcuts=")))
      return matches(line.mid(16), QLatin1Char(','));
  }
  return false;
}

}  // namespace

DesktopHotkey::Session DesktopHotkey::currentSession() {
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
      qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
    return Session::wayland;
  if (!qEnvironmentVariableIsEmpty("DISPLAY")) return Session::x11;
  return Session::none;
}

DesktopKind DesktopHotkey::currentDesktop(Session session) {
  if (desktopNamed("GNOME")) return DesktopKind::gnome;
  if (desktopNamed("KDE")) return DesktopKind::kde;
  if (!qEnvironmentVariableIsEmpty("SWAYSOCK") || desktopNamed("sway")) return DesktopKind::sway;
  if (!qEnvironmentVariableIsEmpty("HYPRLAND_INSTANCE_SIGNATURE") || desktopNamed("Hyprland"))
    return DesktopKind::hyprland;
  return session == Session::wayland ? DesktopKind::otherWayland : DesktopKind::otherX11;
}

std::string DesktopHotkey::currentProgram() {
  // `orvik` names itself when it hands the launcher over to the program running now.
  const QString command = qEnvironmentVariable("ORVIK_COMMAND");
  const QString self =
      QFileInfo(command.isEmpty() ? QCoreApplication::applicationFilePath() : command)
          .canonicalFilePath();
  const QString onPath = QStandardPaths::findExecutable(QStringLiteral("orvik"));
  if (!self.isEmpty() && !onPath.isEmpty() && QFileInfo(onPath).canonicalFilePath() == self)
    return "orvik";
  const QString path = self.isEmpty() ? QStringLiteral("orvik") : self;
  return shellQuoted(path.toStdString());
}

std::string DesktopHotkey::currentToggleCommand() {
  return currentProgram() + " toggle";
}

DesktopHotkey::DesktopHotkey(Log& log, Session session, QDBusConnection bus, DesktopKind desktop,
                             QObject* parent)
    : QObject(parent),
      log_(log),
      session_(session),
      bus_(std::move(bus)),
      desktop_(desktop),
      toggleCommand_(currentToggleCommand()) {
  if (session == Session::x11) {
    x11_ = std::make_unique<X11Hotkey>(log);
    if (!x11_->isConnected()) {
      x11_.reset();
    } else {
      x11_->setHolderLookup([this](const std::string& keys) { return holderOf(keys); });
    }
  }
  // Under Wayland an X11 grab only sees keys while an X11 window has focus: not a global
  // shortcut, so there the portal comes first. Under X11 it is asked only when a grab is refused.
  if (session == Session::wayland) findPortal();
  if (desktop == DesktopKind::gnome && GnomeShortcuts::available())
    gnome_ = std::make_unique<GnomeShortcuts>();
}

DesktopHotkey::~DesktopHotkey() = default;

PortalHotkey* DesktopHotkey::findPortal() {
  if (portalChecked_) return portal_.get();
  portalChecked_ = true;
  portal_ = std::make_unique<PortalHotkey>(log_, bus_);
  if (!portal_->isOffered()) {
    portal_.reset();
    return nullptr;
  }
  portal_->setOnAnswer([this](const PortalHotkey::Answer& answer) { onPortalAnswer(answer); });
  return portal_.get();
}

void DesktopHotkey::onPortalAnswer(const PortalHotkey::Answer& answer) {
  using Outcome = PortalHotkey::Answer::Outcome;
  switch (answer.outcome) {
    case Outcome::confirmed:
      // A press is the only proof: it outweighs what the desktop's files say of the keys.
      setStatus(ShortcutRoute::portal, ShortcutState::active, keys_, {}, false, {},
                status_.trigger);
      return;
    case Outcome::refused:
      setStatus(ShortcutRoute::portal, ShortcutState::refused, keys_, {}, false, answer.reason);
      return;
    case Outcome::unassigned:
    case Outcome::bound: {
      // The desktop may keep keys of its own, chosen earlier in its settings.
      auto wanted = ShortcutKeys::fromText(keys_);
      auto described = ShortcutKeys::fromText(answer.trigger);
      const bool ownKeys =
          answer.outcome == Outcome::bound && !(wanted && described && *wanted == *described);
      const std::string heldKeys = ownKeys && described ? described->text() : keys_;
      // Plasma drops keys that KRunner holds without a word, and may still list them.
      if (std::string holder = holderOf(heldKeys); !holder.empty()) {
        log_.error(LogCategory::app,
                   "{} holds {}, so the desktop will not pass it to Orvik. Choose "
                   "another shortcut in Orvik's settings, or free it in the desktop's shortcut "
                   "settings.",
                   holder, heldKeys);
        setStatus(ShortcutRoute::portal, ShortcutState::taken, heldKeys, holder);
        return;
      }
      if (answer.outcome == Outcome::unassigned) {
        setStatus(ShortcutRoute::portal, ShortcutState::unassigned, keys_);
        return;
      }
      // Plasma 5.27 keeps the keys it stored whatever a session asks for; keys the user has just
      // recorded are set in its shortcut daemon instead, as its System Settings would.
      if (ownKeys && choosing_ && desktop_ == DesktopKind::kde &&
          KdeShortcutDaemon(bus_).setKeys(QString::fromLatin1(PortalHotkey::kSessionToken),
                                          QString::fromLatin1(PortalHotkey::kShortcutId),
                                          QString::fromStdString(keys_))) {
        log_.info(LogCategory::app, "Plasma's shortcut daemon moved Orvik from {} to {}",
                  answer.trigger, keys_);
        setStatus(ShortcutRoute::portal, ShortcutState::active, keys_);
        return;
      }
      setStatus(ShortcutRoute::portal, ShortcutState::active, keys_, {}, false, {},
                ownKeys ? answer.trigger : std::string());
      return;
    }
  }
}

std::string DesktopHotkey::activationToken() const {
  if (x11_ && !x11_->activationToken().empty()) return x11_->activationToken();
  if (portal_) return portal_->activationToken();
  return {};
}

std::string DesktopHotkey::holderOf(const std::string& keys) const {
  auto parsed = ShortcutKeys::fromText(keys);
  if (!parsed) return {};
  if (gnome_) {
    if (auto holder = gnome_->holderOf(*parsed)) return holder->name;
  }
  if (desktop_ == DesktopKind::kde && krunnerHolds(*parsed)) return "KRunner";
  return {};
}

bool DesktopHotkey::registerShortcut(const std::string& keys, std::function<void()> onKeyDown) {
  return take(keys, std::move(onKeyDown), false);
}

bool DesktopHotkey::chooseShortcut(const std::string& keys, std::function<void()> onKeyDown) {
  return take(keys, std::move(onKeyDown), true);
}

bool DesktopHotkey::take(const std::string& keys, std::function<void()> onKeyDown, bool chosen) {
  keys_ = keys;
  choosing_ = chosen;
  onKeyDown_ = std::move(onKeyDown);
  if (keys.find_first_not_of(" \t") == std::string::npos) {
    unregisterShortcut();
    if (gnome_ && gnome_->orvikBinding()) {
      gnome_->removeOrvikBinding();
      log_.info(LogCategory::app, "Removed Orvik's GNOME keyboard shortcut");
    }
    setStatus(status_.route, ShortcutState::unbound, {});
    return true;
  }
  auto handler = [this] {
    if (onKeyDown_) {
      auto run = onKeyDown_;
      run();
    }
  };
  // A choice the desktop holds stays on show, with its way out, until the next recording.
  auto refuseChoice = [this, chosen] {
    if (chosen) refusedChoice_ = status_;
    return false;
  };

  if (x11_) {
    // The desktop's own bindings come first, whatever a grab would return.
    if (std::string holder = holderOf(keys); !holder.empty()) {
      auto parsed = ShortcutKeys::fromText(keys);
      auto gnomeHolder = gnome_ && parsed ? gnome_->holderOf(*parsed) : std::nullopt;
      log_.error(LogCategory::app,
                 "Could not take the shortcut {}: {} holds it. Choose another "
                 "shortcut in Orvik's settings{}.",
                 keys, holder,
                 gnomeHolder && gnomeHolder->movable ? ", or give it to Orvik there" : "");
      setStatus(ShortcutRoute::keyGrab, ShortcutState::taken, keys, holder,
                gnomeHolder && gnomeHolder->movable);
      return refuseChoice();
    }
    if (x11_->registerShortcut(keys, handler)) {
      setStatus(ShortcutRoute::keyGrab, ShortcutState::active, keys);
      return true;
    }
    if (!findPortal() && !gnome_) {
      setStatus(ShortcutRoute::keyGrab,
                x11_->lastRefusalWasTaken() ? ShortcutState::taken : ShortcutState::refused, keys);
      return refuseChoice();
    }
  }
  if (portal_) {
    setStatus(ShortcutRoute::portal, ShortcutState::pending, keys);
    portal_->setProposesKeys(holderOf(keys).empty());
    return portal_->registerShortcut(keys, handler);
  }
  if (gnome_) {
    if (registerWithGnome(keys, chosen)) return true;
    return refuseChoice();
  }
  if (session_ == Session::wayland) {
    setStatus(ShortcutRoute::compositorConfig, ShortcutState::needsChoice, keys);
    if (!hinted_) {
      hinted_ = true;
      log_.error(LogCategory::app,
                 "This desktop offers no global shortcuts to Orvik. Add this to its "
                 "configuration to show Orvik on {}: {}",
                 keys, compositorLine(desktop_, keys, toggleCommand_));
    }
    return false;
  }
  setStatus(ShortcutRoute::none, ShortcutState::refused, keys);
  if (!hinted_) {
    hinted_ = true;
    log_.error(LogCategory::app,
               "This desktop offers no global shortcuts to Orvik. Bind `orvik toggle` to "
               "{} in your "
               "desktop's keyboard settings to show Orvik.",
               keys);
  }
  return false;
}

bool DesktopHotkey::registerWithGnome(const std::string& keys, bool chosen) {
  auto parsed = ShortcutKeys::fromText(keys);
  if (!parsed) {
    setStatus(ShortcutRoute::gnomeKeybinding, ShortcutState::refused, keys, {}, false,
              "it is not a key combination");
    log_.error(LogCategory::app,
               "Could not register the shortcut {}: it is not a key combination. Choose "
               "another shortcut in Orvik's settings.",
               keys);
    return false;
  }
  // Keys GNOME holds are written only through the take-over, which moves its binding first.
  if (auto holder = gnome_->holderOf(*parsed)) {
    setStatus(ShortcutRoute::gnomeKeybinding, ShortcutState::taken, keys, holder->name,
              holder->movable);
    log_.info(LogCategory::app,
              "GNOME holds {} for {}, so Orvik did not take it. Choose another "
              "shortcut in Orvik's settings, or give it to Orvik there; until then use `orvik "
              "toggle`.",
              keys, holder->name);
    return false;
  }
  // Without an entry of Orvik's in GNOME's settings, only recorded keys are the user's word.
  if (!chosen && !gnome_->orvikBinding()) {
    setStatus(ShortcutRoute::gnomeKeybinding, ShortcutState::needsChoice, keys);
    log_.info(LogCategory::app,
              "GNOME can show Orvik on {} once you choose the shortcut in Orvik's "
              "settings; until then use `orvik toggle`.",
              keys);
    return false;
  }
  // A saved shortcut already in GNOME's settings is left as it stands.
  if (chosen || gnome_->orvikBinding() != parsed->gtkAccelerator())
    gnome_->writeOrvikBinding(*parsed, toggleCommand_);
  setStatus(ShortcutRoute::gnomeKeybinding, ShortcutState::active, keys);
  log_.info(LogCategory::app, "GNOME runs `{}` on {}", toggleCommand_, keys);
  return true;
}

void DesktopHotkey::unregisterShortcut() {
  refusedChoice_.reset();
  if (x11_) x11_->unregisterShortcut();
  if (portal_) portal_->unregisterShortcut();
}

std::optional<std::string> DesktopHotkey::takeOver() {
  const ShortcutStatus shown = shownStatus();
  auto parsed = ShortcutKeys::fromText(shown.keys);
  if (!gnome_ || !parsed || shown.state != ShortcutState::taken || !shown.holderCanMove)
    return std::nullopt;
  auto holder = gnome_->holderOf(*parsed);
  if (!holder || !gnome_->moveAside(*holder, *parsed)) return std::nullopt;
  log_.info(LogCategory::app, "Moved {} off {} so Orvik can have it", holder->name, shown.keys);
  if (gnome_->orvikBinding() == parsed->gtkAccelerator()) {
    // GNOME takes up a binding when it changes, so Orvik's is written anew.
    gnome_->writeOrvikBinding({}, toggleCommand_);
  }
  unregisterShortcut();
  if (!take(shown.keys, onKeyDown_, true)) return std::nullopt;
  if (status_.route == ShortcutRoute::gnomeKeybinding) {
    // mutter lets go of the keys it held only after it has read the change, and GNOME's
    // keyboard daemon does not try a refused grab again: once mutter has had time, Orvik's entry
    // is written anew so that the daemon asks for the keys once more.
    const std::string accelerator = parsed->gtkAccelerator();
    QTimer::singleShot(kGnomeSettleTime, this, [this, keys = *parsed, accelerator] {
      if (!gnome_ || gnome_->orvikBinding() != accelerator) return;
      gnome_->writeOrvikBinding({}, toggleCommand_);
      gnome_->writeOrvikBinding(keys, toggleCommand_);
    });
  }
  return shown.keys;
}

bool DesktopHotkey::openShortcutSettings() {
  struct Program {
    const char* name;
    const char* argument;
  };
  // Plasma 5 names some of them with its version; GNOME's settings open at their keyboard page.
  static constexpr Program kKde[] = {{"systemsettings", "kcm_keys"},
                                     {"systemsettings5", "kcm_keys"},
                                     {"kcmshell6", "kcm_keys"},
                                     {"kcmshell5", "kcm_keys"}};
  static constexpr Program kGnome[] = {{"gnome-control-center", "keyboard"}};
  std::span<const Program> programs;
  if (desktop_ == DesktopKind::kde) programs = kKde;
  if (desktop_ == DesktopKind::gnome) programs = kGnome;
  for (const Program& program : programs) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program.name));
    if (path.isEmpty()) continue;
    if (QProcess::startDetached(path, {QString::fromLatin1(program.argument)})) return true;
  }
  log_.error(LogCategory::app,
             "Could not open the desktop's shortcut settings: none of its settings programs is "
             "installed");
  return false;
}

void DesktopHotkey::setStatus(ShortcutRoute route, ShortcutState state, const std::string& keys,
                              std::string holder, bool holderCanMove, std::string detail,
                              std::string trigger) {
  ShortcutStatus status{
      route, state, keys, std::move(holder), holderCanMove, std::move(detail), std::move(trigger)};
  if (status == status_) return;
  status_ = std::move(status);
  if (onStatusChange_) onStatusChange_(status_);
}

}  // namespace orvik
