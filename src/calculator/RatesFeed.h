#pragma once

#include <optional>
#include <string_view>

#include "calculator/CurrencyRates.h"
#include "platform/Clock.h"

namespace orvik {

// Where the daily euro reference rates are published. The scheme and host are a setting
// (kRatesFeedBaseKey) so that the feed can be moved or served locally; the path is fixed.
inline constexpr std::string_view kRatesFeedBaseKey = "ratesFeedBase";
inline constexpr std::string_view kDefaultRatesFeedBase = "https://www.ecb.europa.eu";
inline constexpr std::string_view kRatesFeedPath = "/stats/eurofxref/eurofxref-daily.xml";

// Whether `word` (any case) is a currency the reference feed publishes: the euro and the thirty
// currencies it has carried since 2022. While no rates are held, these are the words the
// calculator takes for currencies, so that a conversion it will make once the rates arrive is
// told apart from a word that is no currency at all.
bool isReferenceCurrency(std::string_view word);

// Reads the rates out of a feed body. The table starts with EUR = 1; each
// currency='XXX' rate='N' pair, left to right, sets its code, so a later pair wins, and a pair
// whose rate is not a number removes its code. A table left with fewer than two entries gives
// nothing. Pure; any thread.
std::optional<CurrencyRates> parseRatesFeed(std::string_view body, WallTime now);

}  // namespace orvik
