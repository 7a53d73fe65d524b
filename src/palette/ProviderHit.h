#pragma once

#include <string>

#include "platform/SearchProviders.h"

namespace orvik {

// A result of one of the desktop's search providers, as a palette row: what it shows, and what
// performing it needs (the provider and the text it answered).
struct ProviderHit {
  SearchProvider provider;
  ProviderResult result;
  std::string text;

  bool operator==(const ProviderHit&) const = default;
};

}  // namespace orvik
