#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/HotkeyService.h"
#include "platform/Log.h"

class QSocketNotifier;
struct xcb_connection_t;
struct _XCBKeySymbols;

namespace orvik {

// The global shortcut on X11: a passive key grab on the root window over a connection of its
// own, also with NumLock and CapsLock on, so the lock keys do not disable it. Key presses are
// read on the main thread through a socket notifier. Main thread.
class X11Hotkey : public QObject, public HotkeyService {
  Q_OBJECT
 public:
  // Connects to `display` (the DISPLAY variable's when empty). Check `isConnected`.
  explicit X11Hotkey(Log& log, const QString& display = QString(), QObject* parent = nullptr);
  ~X11Hotkey() override;

  bool isConnected() const;
  // Whether the last registration failed because another program holds the keys.
  bool lastRefusalWasTaken() const { return taken_; }
  // Names the program that holds some keys, for the refusal's message; empty when unknown.
  void setHolderLookup(std::function<std::string(const std::string& keys)> lookup) {
    holderLookup_ = std::move(lookup);
  }
  // The press being handled now, as a startup id carrying its X server time.
  const std::string& activationToken() const { return activationToken_; }
  bool registerShortcut(const std::string& keys, std::function<void()> onKeyDown) override;
  void unregisterShortcut() override;

 private:
  struct Modifiers;
  void readEvents();
  Modifiers modifierMasks() const;

  Log& log_;
  xcb_connection_t* connection_ = nullptr;
  _XCBKeySymbols* symbols_ = nullptr;
  std::uint32_t root_ = 0;
  QSocketNotifier* notifier_ = nullptr;

  std::vector<std::uint8_t> keycodes_;
  std::uint16_t modifiers_ = 0;
  std::uint16_t lockMask_ = 0;
  std::vector<std::uint16_t> grabbedMasks_;
  std::function<void()> onKeyDown_;
  std::uint32_t lastReleaseTime_ = 0;
  std::uint8_t lastReleaseKeycode_ = 0;
  bool taken_ = false;
  std::function<std::string(const std::string&)> holderLookup_;
  std::string activationToken_;
};

}  // namespace orvik
