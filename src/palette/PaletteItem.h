#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "calculator/Calculation.h"
#include "index/AppEntry.h"
#include "palette/Appearance.h"
#include "palette/FallbackSearch.h"
#include "palette/ProviderHit.h"
#include "palette/SessionCommand.h"
#include "palette/WindowHit.h"
#include "platform/WindowAction.h"
#include "stores/FolderTables.h"
#include "stores/Quicklink.h"

namespace orvik {

// One row of the palette and the thing performing it acts on. A plain value.
// `id` is the key the learning stores (picks, usage counters) keep, so its text must not change.
struct PaletteItem {
  // The kinds, in the order any list of them is presented. The order is also the payload's
  // alternative index, which hashing feeds in first.
  enum class Kind {
    app,
    folder,
    quicklink,
    command,
    appearance,
    calculation,
    provider,
    window,
    session,
    fallback
  };

  using Payload =
      std::variant<AppEntry, LocatedFolder, QuicklinkHit, WindowAction, Appearance::Target,
                   Calculation, ProviderHit, WindowHit, SessionCommand, FallbackSearch>;

  Payload payload;

  Kind kind() const { return static_cast<Kind>(payload.index()); }
  std::string id() const;
  std::string title() const;
  std::optional<std::string> subtitle() const;

  bool operator==(const PaletteItem&) const = default;
};

inline constexpr std::array<PaletteItem::Kind, 10> kAllKinds = {
    PaletteItem::Kind::app,      PaletteItem::Kind::folder,     PaletteItem::Kind::quicklink,
    PaletteItem::Kind::command,  PaletteItem::Kind::appearance, PaletteItem::Kind::calculation,
    PaletteItem::Kind::provider, PaletteItem::Kind::window,     PaletteItem::Kind::session,
    PaletteItem::Kind::fallback,
};

// Each kind is the index of its payload's alternative: a new kind of row goes into both lists, at
// the same place, or this does not compile.
template <PaletteItem::Kind kind, class Payload>
inline constexpr bool kKindHolds =
    std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(kind), PaletteItem::Payload>,
                   Payload>;
static_assert(std::variant_size_v<PaletteItem::Payload> == kAllKinds.size());
static_assert(kKindHolds<PaletteItem::Kind::app, AppEntry>);
static_assert(kKindHolds<PaletteItem::Kind::folder, LocatedFolder>);
static_assert(kKindHolds<PaletteItem::Kind::quicklink, QuicklinkHit>);
static_assert(kKindHolds<PaletteItem::Kind::command, WindowAction>);
static_assert(kKindHolds<PaletteItem::Kind::appearance, Appearance::Target>);
static_assert(kKindHolds<PaletteItem::Kind::calculation, Calculation>);
static_assert(kKindHolds<PaletteItem::Kind::provider, ProviderHit>);
static_assert(kKindHolds<PaletteItem::Kind::window, WindowHit>);
static_assert(kKindHolds<PaletteItem::Kind::session, SessionCommand>);
static_assert(kKindHolds<PaletteItem::Kind::fallback, FallbackSearch>);

std::string_view rawValue(PaletteItem::Kind kind);
// Only the exact raw values name a kind.
std::optional<PaletteItem::Kind> kindFromRawValue(std::string_view raw);
// Every id of a kind begins with this ("appearance" and "calc" are whole ids).
std::string_view idPrefix(PaletteItem::Kind kind);

// The launch-history key of an item: the desktop-file ID of an application, the id of a folder, the
// alias, "|" and the template of a quicklink. Other kinds are never boosted and have none; a
// search provider's row has an id of the provider's own making, which Orvik does not learn; a
// fallback search is offered only when nothing is ranked, so a boost would move nothing. An open
// window is not launched: switching to it is not learnt either.
std::optional<std::string> rankKey(const PaletteItem& item);

}  // namespace orvik

template <>
struct std::hash<orvik::PaletteItem::Kind> {
  std::size_t operator()(orvik::PaletteItem::Kind kind) const noexcept {
    return std::hash<std::string_view>{}(orvik::rawValue(kind));
  }
};

template <>
struct std::hash<orvik::PaletteItem> {
  std::size_t operator()(const orvik::PaletteItem& item) const noexcept;
};
