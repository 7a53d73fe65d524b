/*
 * Holds a global shortcut by grabbing its key on the root window, over an X connection of its own.
 * Registering turns the shortcut's text into a keysym, then into keycodes, and grabs each of them
 * with every lock-key variant. A socket notifier calls readEvents when the connection has data,
 * and a matching press runs the callback. The stored keycodes, modifiers and grabbed masks
 * describe the current grab: readEvents matches presses against the first two, and
 * unregisterShortcut uses all three to release it. Without a display the connection is null and
 * the methods that use it return early.
 */
#include "linux/X11Hotkey.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QKeySequence>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

namespace orvik {

namespace {

// The X error for a grab that conflicts with one another client already holds.
constexpr std::uint8_t kBadAccess = 10;

// X keysyms of the keys Qt names differently; printable Latin-1 keys share their code.
xcb_keysym_t keysymFor(int qtKey) {
  // Qt codes letters as upper case, while the unshifted keysym is lower case: Key_A, 0x41, becomes
  // 0x61. This has to come before the Latin-1 range, which would pass 0x41 through.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
    return static_cast<xcb_keysym_t>(qtKey - Qt::Key_A + 'a');
  if ((qtKey >= 0x20 && qtKey <= 0x7e) || (qtKey >= 0xa0 && qtKey <= 0xff))
    return static_cast<xcb_keysym_t>(qtKey);
  // Function keysyms run consecutively, so F5 is 0xffbe + 4 = 0xffc2.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
    return static_cast<xcb_keysym_t>(0xffbe + (qtKey - Qt::Key_F1));
  struct Named {
    int qt;
    xcb_keysym_t x;
  };
  // Backtab shares Tab's keysym because it is the same key pressed with Shift.
  static constexpr Named kNamed[] = {
      {Qt::Key_Escape, 0xff1b},    {Qt::Key_Tab, 0xff09},    {Qt::Key_Backtab, 0xff09},
      {Qt::Key_Backspace, 0xff08}, {Qt::Key_Return, 0xff0d}, {Qt::Key_Enter, 0xff8d},
      {Qt::Key_Insert, 0xff63},    {Qt::Key_Delete, 0xffff}, {Qt::Key_Pause, 0xff13},
      {Qt::Key_Print, 0xff61},     {Qt::Key_Home, 0xff50},   {Qt::Key_End, 0xff57},
      {Qt::Key_Left, 0xff51},      {Qt::Key_Up, 0xff52},     {Qt::Key_Right, 0xff53},
      {Qt::Key_Down, 0xff54},      {Qt::Key_PageUp, 0xff55}, {Qt::Key_PageDown, 0xff56},
      {Qt::Key_Menu, 0xff67},
  };
  for (auto& named : kNamed)
    if (named.qt == qtKey) return named.x;
  return 0;
}

constexpr xcb_keysym_t kAltL = 0xffe9, kAltR = 0xffea, kSuperL = 0xffeb, kSuperR = 0xffec,
                       kNumLock = 0xff7f;

}  // namespace

// The defaults are the usual assignments; they stand for any modifier that the keyboard mapping
// does not settle.
struct X11Hotkey::Modifiers {
  std::uint16_t alt = XCB_MOD_MASK_1;
  std::uint16_t super = XCB_MOD_MASK_4;
  std::uint16_t numLock = XCB_MOD_MASK_2;
};

X11Hotkey::X11Hotkey(Log& log, const QString& display, QObject* parent)
    : QObject(parent), log_(log) {
  int screenNumber = 0;
  QByteArray name = display.toLocal8Bit();
  connection_ = xcb_connect(display.isEmpty() ? nullptr : name.constData(), &screenNumber);
  // xcb_connect returns an object even when it fails, so failure shows only here, and the object
  // still has to be released.
  if (xcb_connection_has_error(connection_)) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    return;
  }
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  // Steps to the screen that the display name selects: number 1 moves on once from the first.
  for (int i = 0; i < screenNumber && screens.rem; ++i)
    xcb_screen_next(&screens);
  root_ = screens.data->root;
  symbols_ = xcb_key_symbols_alloc(connection_);
  notifier_ =
      new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &X11Hotkey::readEvents);
}

X11Hotkey::~X11Hotkey() {
  if (!connection_) return;
  unregisterShortcut();
  xcb_key_symbols_free(symbols_);
  xcb_disconnect(connection_);
}

bool X11Hotkey::isConnected() const {
  return connection_ != nullptr;
}

// Finds which of the eight modifier bits carry Alt, Super and Num Lock on this keyboard. The reply
// is a table of eight rows with perModifier keycodes each: with four per row, row 3 is entries 12
// to 15 and its mask is 1 << 3 = 8. The first row that holds a wanted key wins, and 0 marks an
// unused slot.
X11Hotkey::Modifiers X11Hotkey::modifierMasks() const {
  Modifiers masks;
  auto* reply =
      xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr);
  if (!reply) return masks;
  const int perModifier = reply->keycodes_per_modifier;
  const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
  bool foundAlt = false, foundSuper = false, foundNumLock = false;
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < perModifier; ++i) {
      xcb_keycode_t code = codes[modifier * perModifier + i];
      if (code == 0) continue;
      // The wanted keysym may sit on a shifted or second-group level of the key, so four columns
      // are searched.
      for (int column = 0; column < 4; ++column) {
        xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols_, code, column);
        auto mask = static_cast<std::uint16_t>(1u << modifier);
        if ((sym == kAltL || sym == kAltR) && !foundAlt) masks.alt = mask, foundAlt = true;
        if ((sym == kSuperL || sym == kSuperR) && !foundSuper)
          masks.super = mask, foundSuper = true;
        if (sym == kNumLock && !foundNumLock) masks.numLock = mask, foundNumLock = true;
      }
    }
  }
  std::free(reply);
  return masks;
}

// Drops the previous shortcut first, so after a failure no shortcut is registered, not even the
// old one. On success the callback is stored only once all grabs have been granted.
bool X11Hotkey::registerShortcut(const std::string& keys, std::function<void()> onKeyDown) {
  unregisterShortcut();
  taken_ = false;
  QKeySequence sequence =
      QKeySequence::fromString(QString::fromStdString(keys), QKeySequence::PortableText);
  const std::string shown =
      sequence.isEmpty() ? keys : sequence.toString(QKeySequence::PortableText).toStdString();
  if (!connection_) {
    log_.error(LogCategory::app,
               "Could not register the shortcut {}: no X display. Bind `orvik toggle` in your "
               "desktop's keyboard settings.",
               shown);
    return false;
  }
  // A sequence of several chords, such as "Ctrl+K, Ctrl+C", has a count of 2 and gets keysym 0; so
  // do empty text and keys without a mapping. All end in the message about the keyboard below.
  xcb_keysym_t keysym = sequence.count() == 1 ? keysymFor(sequence[0].key()) : 0;
  xcb_keycode_t* codes = keysym ? xcb_key_symbols_get_keycode(symbols_, keysym) : nullptr;
  std::vector<std::uint8_t> keycodes;
  // A keysym can sit on several keys, and each of them is grabbed. The array ends with
  // XCB_NO_SYMBOL and belongs to the caller.
  for (xcb_keycode_t* code = codes; code && *code != XCB_NO_SYMBOL; ++code)
    keycodes.push_back(*code);
  std::free(codes);
  if (keycodes.empty()) {
    log_.error(LogCategory::app,
               "Could not register the shortcut {}: it is not a key combination this keyboard "
               "has. Choose another shortcut in Orvik's settings.",
               shown);
    return false;
  }

  Modifiers masks = modifierMasks();
  Qt::KeyboardModifiers qtModifiers = sequence[0].keyboardModifiers();
  std::uint16_t modifiers = 0;
  if (qtModifiers & Qt::ShiftModifier) modifiers |= XCB_MOD_MASK_SHIFT;
  if (qtModifiers & Qt::ControlModifier) modifiers |= XCB_MOD_MASK_CONTROL;
  if (qtModifiers & Qt::AltModifier) modifiers |= masks.alt;
  if (qtModifiers & Qt::MetaModifier) modifiers |= masks.super;
  lockMask_ = static_cast<std::uint16_t>(masks.numLock | XCB_MOD_MASK_LOCK);

  // The grab matches the modifier state exactly, so each lock-key combination needs its own.
  const std::uint16_t variants[] = {0, masks.numLock, XCB_MOD_MASK_LOCK, lockMask_};
  std::vector<xcb_void_cookie_t> cookies;
  for (auto code : keycodes) {
    for (auto variant : variants) {
      // The checked form ties an error to its cookie instead of queueing it as an event. All grabs
      // are sent before the first check, so the checks do not cost a round trip each.
      cookies.push_back(xcb_grab_key_checked(connection_, 1, root_, modifiers | variant, code,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
  }
  bool refused = false;
  std::uint8_t otherError = 0;
  for (auto cookie : cookies) {
    if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
      if (error->error_code == kBadAccess)
        refused = true;
      else
        otherError = error->error_code;
      std::free(error);
    }
  }
  // Stored before the outcome is tested, because unregisterShortcut relies on these to release the
  // grabs that did succeed when another was refused.
  keycodes_ = keycodes;
  modifiers_ = modifiers;
  grabbedMasks_.assign(std::begin(variants), std::end(variants));
  if (refused || otherError) {
    unregisterShortcut();
    taken_ = refused;
    std::string holder = refused && holderLookup_ ? holderLookup_(shown) : std::string();
    if (!holder.empty()) {
      log_.error(LogCategory::app,
                 "Could not register the shortcut {}: {} holds it. Choose another "
                 "shortcut in Orvik's settings.",
                 shown, holder);
    } else if (refused) {
      log_.error(LogCategory::app,
                 "Could not register the shortcut {}: another program holds it. Choose another "
                 "shortcut in Orvik's settings, or bind `orvik toggle` in your desktop's keyboard "
                 "settings.",
                 shown);
    } else {
      log_.error(LogCategory::app,
                 "Could not register the shortcut {}: the X server refused it (error {}).", shown,
                 static_cast<int>(otherError));
    }
    return false;
  }
  onKeyDown_ = std::move(onKeyDown);
  // Replies read above may have queued events that the notifier will not announce again.
  QTimer::singleShot(0, this, &X11Hotkey::readEvents);
  return true;
}

// Must use the same keycodes and masks as the grab did. With no grab stored, the loops send
// nothing, so repeated calls do no harm.
void X11Hotkey::unregisterShortcut() {
  if (!connection_) return;
  for (auto code : keycodes_)
    for (auto variant : grabbedMasks_)
      xcb_ungrab_key(connection_, code, root_, modifiers_ | variant);
  xcb_flush(connection_);
  keycodes_.clear();
  grabbedMasks_.clear();
  onKeyDown_ = nullptr;
}

void X11Hotkey::readEvents() {
  if (!connection_) return;
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
      // Press and release events have the same layout, so one cast serves both.
      auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
      // Lock keys are taken out before comparing. For Ctrl+Alt with Num Lock on, the state is
      // 0x1C; removing a lock mask of 0x12 leaves 0x0C, which equals the stored modifiers. The
      // 0xff drops the mouse-button and keyboard-group bits above the modifiers.
      bool ours = std::find(keycodes_.begin(), keycodes_.end(), key->detail) != keycodes_.end() &&
                  (key->state & ~lockMask_ & 0xff) == modifiers_;
      if (type == XCB_KEY_RELEASE) {
        // Recorded for every release, whatever its modifiers, since the press that follows is
        // compared with it.
        lastReleaseTime_ = key->time;
        lastReleaseKeycode_ = key->detail;
      } else if (ours) {
        // Auto-repeat sends a release and the next press with one timestamp: holding the
        // shortcut down toggles once.
        bool repeat = key->detail == lastReleaseKeycode_ && key->time == lastReleaseTime_;
        if (!repeat && onKeyDown_) {
          // Runs a copy because the handler may register or unregister a shortcut, which replaces
          // onKeyDown_ while it would still be executing.
          auto handler = onKeyDown_;
          // The press's time lets the palette take focus from a window manager that checks.
          activationToken_ = "orvik-hotkey_TIME" + std::to_string(key->time);
          handler();
          // The token exists only while the handler runs, so whoever needs it must read it there.
          activationToken_.clear();
        }
      }
    }
    std::free(event);
  }
  // A broken connection can leave its descriptor readable, and the notifier would then fire
  // without end.
  if (xcb_connection_has_error(connection_)) notifier_->setEnabled(false);
}

}  // namespace orvik
