/*
 * Reads key combinations from settings text or GTK accelerators into one ShortcutKeys value and
 * writes them out in each desktop's syntax. Both readers pass the key through canonicalKey, so
 * equal combinations compare equal however they were spelled. The writers depend on that:
 * keysymName looks the key up by its exact settings name. A key set by hand must therefore use the
 * same spelling.
 */
#include "app/ShortcutKeys.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace orvik {

namespace {

// Keys whose settings name and X keysym name differ; letters, digits and F-keys follow rules.
struct KeyName {
  std::string_view text;
  std::string_view keysym;
};
// Both columns are accepted when reading, but the first is what gets stored and the second what
// goes to the desktops. "Return" is the main key and "Enter" the keypad's, so they must stay
// separate rows.
constexpr KeyName kKeyNames[] = {
    {"Space", "space"},   {"Esc", "Escape"},
    {"Tab", "Tab"},       {"Backspace", "BackSpace"},
    {"Return", "Return"}, {"Enter", "KP_Enter"},
    {"Ins", "Insert"},    {"Del", "Delete"},
    {"Pause", "Pause"},   {"Print", "Print"},
    {"Home", "Home"},     {"End", "End"},
    {"Left", "Left"},     {"Up", "Up"},
    {"Right", "Right"},   {"Down", "Down"},
    {"PgUp", "Page_Up"},  {"PgDown", "Page_Down"},
    {"Menu", "Menu"},     {",", "comma"},
    {".", "period"},      {"/", "slash"},
    {";", "semicolon"},   {"'", "apostrophe"},
    {"[", "bracketleft"}, {"]", "bracketright"},
    {"\\", "backslash"},  {"-", "minus"},
    {"=", "equal"},       {"`", "grave"},
    {"+", "plus"},
};

// Keysym spellings that name the same key as one of the table's.
constexpr KeyName kKeysymAliases[] = {
    {"PgUp", "Prior"}, {"PgDown", "Next"}, {"Enter", "Enter"}, {"Esc", "Esc"}};

// The sizes are compared first because std::equal reads as many characters from b as a holds. The
// casts matter too: tolower is undefined for a negative char, which a byte of a UTF-8 text can be.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Takes "F" with one or two digits in either case. The minimum of two characters leaves a lone "F"
// to be the letter key.
bool isFunctionKey(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || (name[0] != 'F' && name[0] != 'f')) return false;
  return std::all_of(name.begin() + 1, name.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The settings name of a key given by its settings name or its keysym name, any case.
std::optional<std::string> canonicalKey(std::string_view name) {
  if (name.empty()) return std::nullopt;
  // Letters are stored in upper case, so "k" and "K" are the same key. Punctuation such as ","
  // passes on to the table below.
  if (name.size() == 1) {
    auto c = static_cast<unsigned char>(name[0]);
    if (std::isalpha(c)) return std::string(1, static_cast<char>(std::toupper(c)));
    if (std::isdigit(c)) return std::string(name);
  }
  if (isFunctionKey(name)) return "F" + std::string(name.substr(1));
  for (auto& known : kKeyNames)
    if (name == known.text || equalIgnoringCase(name, known.text) ||
        equalIgnoringCase(name, known.keysym))
      return std::string(known.text);
  for (auto& alias : kKeysymAliases)
    if (equalIgnoringCase(name, alias.keysym)) return std::string(alias.text);
  return std::nullopt;
}

// The result holds at least one part, so callers may use back(); an empty text gives one empty
// part.
std::vector<std::string_view> splitKeys(std::string_view text) {
  // "Ctrl++" is Ctrl with the plus key: a '+' right after a separator is the key itself.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In "Ctrl++" the '+' at 4 ends "Ctrl" and moves start to 5. The '+' at 5 is not past start,
    // so it stays and becomes the last part.
    if (text[i] == '+' && i > start) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

std::optional<ShortcutKeys> ShortcutKeys::fromText(std::string_view text) {
  auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  // Only the ends are trimmed. "Ctrl + K" is refused, because its first part is "Ctrl " with a
  // space.
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  auto parts = splitKeys(text);
  ShortcutKeys keys;
  // All parts but the last must be modifiers; a repeated one just sets its flag again. "Ctrl"
  // alone is taken as a key and refused, and "Ctrl+" fails on its empty key.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    auto part = parts[i];
    if (equalIgnoringCase(part, "Ctrl")) {
      keys.ctrl = true;
    } else if (equalIgnoringCase(part, "Alt")) {
      keys.alt = true;
    } else if (equalIgnoringCase(part, "Shift")) {
      keys.shift = true;
    } else if (equalIgnoringCase(part, "Meta")) {
      keys.super = true;
    } else {
      return std::nullopt;
    }
  }
  auto key = canonicalKey(parts.back());
  if (!key) return std::nullopt;
  keys.key = *key;
  return keys;
}

// Strips one "<...>" after another until the bare key is left: "<Primary><Shift>k" sets ctrl and
// shift, then reads "k". "<Alt>" leaves no key and gives nothing, as does a modifier missing its
// '>'.
std::optional<ShortcutKeys> ShortcutKeys::fromGtkAccelerator(std::string_view accelerator) {
  ShortcutKeys keys;
  while (!accelerator.empty() && accelerator.front() == '<') {
    auto close = accelerator.find('>');
    if (close == std::string_view::npos) return std::nullopt;
    auto modifier = accelerator.substr(1, close - 1);
    accelerator.remove_prefix(close + 1);
    if (equalIgnoringCase(modifier, "Primary") || equalIgnoringCase(modifier, "Control") ||
        equalIgnoringCase(modifier, "Ctrl") || equalIgnoringCase(modifier, "Ctl")) {
      keys.ctrl = true;
    } else if (equalIgnoringCase(modifier, "Alt") || equalIgnoringCase(modifier, "Mod1")) {
      keys.alt = true;
    } else if (equalIgnoringCase(modifier, "Shift") || equalIgnoringCase(modifier, "Shft")) {
      keys.shift = true;
    } else if (equalIgnoringCase(modifier, "Super") || equalIgnoringCase(modifier, "Mod4") ||
               equalIgnoringCase(modifier, "Meta") || equalIgnoringCase(modifier, "Hyper")) {
      // Four spellings share one flag, so the original one is lost: "<Hyper>k" is written back as
      // "<Super>k".
      keys.super = true;
    } else {
      return std::nullopt;
    }
  }
  auto key = canonicalKey(accelerator);
  if (!key) return std::nullopt;
  keys.key = *key;
  return keys;
}

bool ShortcutKeys::isGlobalShortcut() const {
  return ctrl || alt || super || isFunctionKey(key);
}

bool ShortcutKeys::isGlobalShortcutText(std::string_view text) {
  // When the text can be read, that answer is final: "Shift+K" gives false here. Only unreadable
  // texts reach the looser check below.
  if (auto keys = fromText(text)) return keys->isGlobalShortcut();
  auto parts = splitKeys(text);
  if (parts.empty()) return false;
  // Shift is left out on purpose, as it does not make a key global: "Ctrl+@" passes and "Shift+@"
  // does not.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    for (std::string_view modifier : {"Ctrl", "Alt", "Meta"})
      if (equalIgnoringCase(parts[i], modifier)) return true;
  return isFunctionKey(parts.back());
}

// The modifiers come in a fixed order, so "meta+ctrl+k" is written as "Ctrl+Meta+K". fromText
// reads the result back to the same value, also for the plus key as "Ctrl++".
std::string ShortcutKeys::text() const {
  std::string out;
  if (ctrl) out += "Ctrl+";
  if (alt) out += "Alt+";
  if (shift) out += "Shift+";
  if (super) out += "Meta+";
  return out + key;
}

std::string ShortcutKeys::keysymName() const {
  // X names the unshifted letter in lower case; "K" would be the keysym of the shifted one. Shift
  // is written as a modifier of its own.
  if (key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0])))
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(key[0]))));
  for (auto& known : kKeyNames)
    if (key == known.text) return std::string(known.keysym);
  // Digits and function keys are not in the table, because their keysym equals their settings
  // name.
  return key;
}

// Uses tags that fromGtkAccelerator accepts, so a written accelerator reads back to the same
// combination.
std::string ShortcutKeys::gtkAccelerator() const {
  std::string out;
  if (ctrl) out += "<Primary>";
  if (alt) out += "<Alt>";
  if (shift) out += "<Shift>";
  if (super) out += "<Super>";
  return out + keysymName();
}

// sway takes the X modifier names here: Mod4 for Super and Mod1 for Alt, so "Meta+Shift+F5"
// becomes "Mod4+Shift+F5".
std::string ShortcutKeys::swayKeys() const {
  std::string out;
  if (super) out += "Mod4+";
  if (ctrl) out += "Ctrl+";
  if (alt) out += "Mod1+";
  if (shift) out += "Shift+";
  return out + keysymName();
}

std::string ShortcutKeys::hyprlandKeys() const {
  std::string modifiers;
  auto add = [&modifiers](const char* name) {
    if (!modifiers.empty()) modifiers += ' ';
    modifiers += name;
  };
  if (super) add("SUPER");
  if (ctrl) add("CTRL");
  if (alt) add("ALT");
  if (shift) add("SHIFT");
  // The comma is written even without modifiers: "F5" gives ", F5". A bind line expects the
  // modifiers as its first field, so the key must stay in the second.
  return modifiers + ", " + keysymName();
}

}  // namespace orvik
