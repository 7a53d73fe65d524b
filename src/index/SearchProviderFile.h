#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/SearchProviders.h"

namespace orvik {

// What one search provider file says: a provider, a file for a version of the protocol Orvik
// does not speak (skipped quietly), or a broken file (skipped, and worth a line in the log).
struct SearchProviderReading {
  enum class Outcome { provider, unsupported, malformed };

  Outcome outcome = Outcome::malformed;
  SearchProvider provider;  // only with Outcome::provider
  std::string reason;       // why not, for the log

  bool operator==(const SearchProviderReading&) const = default;
};

// Reads a provider file of `protocol`: GNOME's "[Shell Search Provider]" .ini file or a KRunner
// D-Bus plugin's .desktop file, named `fileName` (without folders) and holding `text`. KRunner's
// Name is the translation for the first of `languages` it has. A GNOME provider's name and icon
// are left empty: they come from its app. Any thread.
SearchProviderReading readSearchProviderFile(ProviderProtocol protocol, std::string_view fileName,
                                             std::string_view text,
                                             const std::vector<std::string>& languages);

// The D-Bus syntax of a well-known bus name ("org.gnome.Calculator.SearchProvider") and of an
// object path ("/org/gnome/Calculator/SearchProvider").
bool isWellKnownBusName(std::string_view name);
bool isObjectPath(std::string_view path);

}  // namespace orvik
