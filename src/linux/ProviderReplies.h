#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "palette/ProviderResultRules.h"
#include "platform/SearchProviders.h"

class QDBusMessage;

namespace orvik {

// Reading search providers' replies. Each reader checks the reply's signature before it reads
// anything, and gives nothing when the reply has another shape; texts are cleaned and icons that
// break Orvik's limits are dropped, keeping their results. Main thread (Qt D-Bus types).

// GNOME's result ids ("as"), at most `keep` of them.
std::optional<std::vector<std::string>> readResultIds(const QDBusMessage& reply, std::size_t keep);

// GNOME's metas ("aa{sv}") for the ids `asked`, in the order asked. A meta without a name, or for
// an id that was not asked, is left out.
std::optional<std::vector<ProviderResult>> readResultMetas(const QDBusMessage& reply,
                                                           const std::vector<std::string>& asked);

// KRunner's matches ("a(sssida{sv})"), as sent.
std::optional<std::vector<RankedProviderResult>> readMatches(const QDBusMessage& reply);

// Whether an object's introspection data lists `method` in `interface`.
bool introspectionOffers(const QString& xml, const QString& interface, const QString& method);

}  // namespace orvik
