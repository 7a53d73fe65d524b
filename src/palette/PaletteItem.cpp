/*
 * Derives the texts and the hash of a palette row from its payload: the stored id, the title, the
 * optional subtitle and the launch-history key. Each is a std::visit over the variant with one
 * lambda per alternative, so a payload type that no lambda accepts does not compile. Ids and rank
 * keys end up in stores, so changing a literal here cuts stored records off from their rows. The
 * id is coarser than equality: two windows of one application share an id but remain different
 * rows.
 */
#include "palette/PaletteItem.h"

#include "stores/QuicklinkURL.h"
#include "text/HashCombine.h"

namespace orvik {
namespace {

// Merges several lambdas into one callable: it inherits from each, and the using-declaration
// brings their call operators into one overload set.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// A quicklink's launch-history key, and after "link:" its id.
std::string quicklinkKey(const Quicklink& link) {
  // Alias `g` with template `T` gives `g|T`. The link's name is left out, so renaming a link keeps
  // its history, while a new alias or template starts a new key.
  return link.alias + "|" + link.url;
}

std::optional<std::string> quicklinkSubtitle(const QuicklinkHit& hit) {
  // With nothing typed yet, the template shows where the link leads once text is typed.
  if (hit.query.empty() && hit.link.url.find(kQueryPlaceholder) != std::string::npos)
    return hit.link.url;
  return resolvedURL(hit);
}

// A window's id names its application rather than the window itself: windows come and go, while
// what the user pins or counts is "the terminal's window".
std::string windowOwnerKey(const WindowHit& hit) {
  // Two windows matched to one application share this key. A window matched to no application
  // falls back on its class.
  return hit.appID.empty() ? hit.window.appClass : hit.appID;
}

// "Window", the workspace and the application, those that are known.
std::string windowSubtitle(const WindowHit& hit) {
  std::string text = "Window";
  // Workspace `2` and application `Files` give "Window · 2 · Files"; with an empty workspace the
  // result is "Window · Files", without a doubled separator.
  for (const std::string* part : {&hit.window.workspace, &hit.appName}) {
    if (part->empty()) continue;
    text += " \u00B7 ";
    text += *part;
  }
  return text;
}

}  // namespace

// There is no default case, so a compiler that checks enum switches can point out a missing kind.
// The return after the switch serves only values outside the enum.
std::string_view rawValue(PaletteItem::Kind kind) {
  switch (kind) {
    case PaletteItem::Kind::app:
      return "app";
    case PaletteItem::Kind::folder:
      return "folder";
    case PaletteItem::Kind::quicklink:
      return "quicklink";
    case PaletteItem::Kind::command:
      return "command";
    case PaletteItem::Kind::appearance:
      return "appearance";
    case PaletteItem::Kind::calculation:
      return "calculation";
    case PaletteItem::Kind::provider:
      return "provider";
    case PaletteItem::Kind::window:
      return "window";
    case PaletteItem::Kind::session:
      return "session";
    case PaletteItem::Kind::fallback:
      return "fallback";
  }
  return "app";
}

// Searches kAllKinds through rawValue(), so the two directions cannot disagree. The match is on
// the whole text: `window` gives Kind::window, while `Window` or `window:` gives nothing.
std::optional<PaletteItem::Kind> kindFromRawValue(std::string_view raw) {
  for (auto kind : kAllKinds) {
    if (rawValue(kind) == raw) return kind;
  }
  return std::nullopt;
}

// These literals repeat the ones id() builds with and must change together with them. Some differ
// from the raw values: a quicklink has `link:`, a command `cmd:`.
std::string_view idPrefix(PaletteItem::Kind kind) {
  switch (kind) {
    case PaletteItem::Kind::app:
      return "app:";
    case PaletteItem::Kind::folder:
      return "folder:";
    case PaletteItem::Kind::quicklink:
      return "link:";
    case PaletteItem::Kind::command:
      return "cmd:";
    case PaletteItem::Kind::appearance:
      return "appearance";
    case PaletteItem::Kind::calculation:
      return "calc";
    case PaletteItem::Kind::provider:
      return "provider:";
    case PaletteItem::Kind::window:
      return "window:";
    case PaletteItem::Kind::session:
      return "session:";
    case PaletteItem::Kind::fallback:
      return "fallback:";
  }
  return "app:";
}

// The part after the prefix decides what the stores treat as the same row. All calculations share
// `calc`, whatever their result. Provider `p` with result `7` gives `provider:p/7`, so equal
// result ids from two providers stay apart.
std::string PaletteItem::id() const {
  return std::visit(Overloaded{
                        [](const AppEntry& app) { return "app:" + app.desktopFileID; },
                        [](const LocatedFolder& place) {
                          return "folder:" + std::string(rawValue(place.folder));
                        },
                        [](const QuicklinkHit& hit) { return "link:" + quicklinkKey(hit.link); },
                        [](WindowAction action) { return "cmd:" + std::string(rawValue(action)); },
                        [](Appearance::Target) { return std::string("appearance"); },
                        [](const Calculation&) { return std::string("calc"); },
                        [](const ProviderHit& hit) {
                          return "provider:" + hit.provider.id + "/" + hit.result.id;
                        },
                        [](const WindowHit& hit) { return "window:" + windowOwnerKey(hit); },
                        [](const SessionCommand& command) {
                          return "session:" + std::string(rawValue(command.action));
                        },
                        [](const FallbackSearch& s) { return "fallback:" + fallbackKey(s); },
                    },
                    payload);
}

// Every lambda must return std::string, since std::visit needs one common type. The free title()
// functions are qualified because the member of the same name hides them here.
std::string PaletteItem::title() const {
  return std::visit(
      Overloaded{
          [](const AppEntry& app) { return app.name; },
          [](const LocatedFolder& place) { return place.localizedName; },
          [](const QuicklinkHit& hit) { return hit.link.name; },
          [](WindowAction action) { return std::string(orvik::title(action)); },
          [](Appearance::Target target) { return std::string(Appearance::title(target)); },
          [](const Calculation& calculation) { return calculation.display; },
          [](const ProviderHit& hit) { return hit.result.title; },
          [](const WindowHit& hit) {
            return hit.window.title.empty() ? hit.appName : hit.window.title;
          },
          [](const SessionCommand& command) { return orvik::title(command); },
          [](const FallbackSearch& search) { return fallbackTitle(search); },
      },
      payload);
}

// The spelled-out return type lets some lambdas give nullopt and others a string. Empty notes and
// descriptions become nullopt rather than an empty subtitle.
std::optional<std::string> PaletteItem::subtitle() const {
  using Text = std::optional<std::string>;
  return std::visit(
      Overloaded{
          [](const AppEntry&) -> Text { return std::nullopt; },
          [](const LocatedFolder& place) -> Text { return place.displayPath; },
          [](const QuicklinkHit& hit) -> Text { return quicklinkSubtitle(hit); },
          [](WindowAction) -> Text { return "Window"; },
          [](Appearance::Target) -> Text { return "System"; },
          [](const Calculation& calculation) -> Text {
            if (calculation.note.empty()) return std::nullopt;
            return calculation.note;
          },
          [](const ProviderHit& hit) -> Text {
            if (hit.result.description.empty()) return std::nullopt;
            return hit.result.description;
          },
          [](const WindowHit& hit) -> Text { return windowSubtitle(hit); },
          [](const SessionCommand& command) -> Text { return orvik::subtitle(command); },
          [](const FallbackSearch& search) -> Text { return fallbackURL(search); },
      },
      payload);
}

// PaletteSession::perform() dereferences this for applications, folders and quicklinks without
// checking, so those three must keep returning a key. Kinds without one are still listed by type,
// so a new payload type needs a decision here before it compiles.
std::optional<std::string> rankKey(const PaletteItem& item) {
  using Key = std::optional<std::string>;
  return std::visit(Overloaded{
                        [](const AppEntry& app) -> Key { return app.desktopFileID; },
                        [&](const LocatedFolder&) -> Key { return item.id(); },
                        [](const QuicklinkHit& hit) -> Key { return quicklinkKey(hit.link); },
                        [](WindowAction) -> Key { return std::nullopt; },
                        [](Appearance::Target) -> Key { return std::nullopt; },
                        [](const Calculation&) -> Key { return std::nullopt; },
                        [](const ProviderHit&) -> Key { return std::nullopt; },
                        [](const WindowHit&) -> Key { return std::nullopt; },
                        [](const SessionCommand&) -> Key { return std::nullopt; },
                        [](const FallbackSearch&) -> Key { return std::nullopt; },
                    },
                    item.payload);
}

}  // namespace orvik

// Equal rows must get equal hashes, so a field may be mixed in only if equality compares it too.
// Rows that agree in the fields read here but differ elsewhere merely collide, and operator==
// tells them apart.
std::size_t std::hash<orvik::PaletteItem>::operator()(
    const orvik::PaletteItem& item) const noexcept {
  using namespace orvik;
  std::size_t seed = 0;
  hashCombine(seed, item.payload.index());
  std::visit(
      Overloaded{
          [&](const AppEntry& app) { hashCombine(seed, app); },
          [&](const LocatedFolder& place) { hashCombine(seed, rawValue(place.folder)); },
          [&](const QuicklinkHit& hit) {
            hashCombine(seed, hit.link.alias);
            hashCombine(seed, hit.link.name);
            hashCombine(seed, hit.link.url);
            hashCombine(seed, hit.query);
          },
          [&](WindowAction action) { hashCombine(seed, rawValue(action)); },
          [&](Appearance::Target target) { hashCombine(seed, Appearance::rawValue(target)); },
          [&](const Calculation& calculation) {
            hashCombine(seed, calculation.display);
            hashCombine(seed, calculation.copyValue);
          },
          [&](const ProviderHit& hit) {
            hashCombine(seed, hit.provider.id);
            hashCombine(seed, hit.result.id);
            hashCombine(seed, hit.result.title);
            hashCombine(seed, hit.text);
          },
          [&](const WindowHit& hit) {
            // Handle and title are used instead of the id, so two windows of one application
            // normally hash differently.
            hashCombine(seed, hit.window.handle);
            hashCombine(seed, hit.window.title);
          },
          [&](const SessionCommand& command) {
            hashCombine(seed, rawValue(command.action));
            hashCombine(seed, static_cast<int>(command.stage));
            hashCombine(seed, command.refusal);
          },
          [&](const FallbackSearch& search) {
            hashCombine(seed, fallbackKey(search));
            hashCombine(seed, search.engine);
            hashCombine(seed, search.text);
          },
      },
      item.payload);
  return seed;
}
