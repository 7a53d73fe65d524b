#pragma once

#include <functional>
#include <optional>
#include <string>

#include "calculator/CurrencyRates.h"
#include "platform/HttpClient.h"

namespace orvik {

class Clock;
class Defaults;
class Log;
struct HttpResult;

// Downloads and reads the daily euro reference rates. Lives on the main thread and must outlive
// the downloads it starts.
class RatesFetcher {
 public:
  // Saves freshly fetched rates (the "rates.json" store); called on the main thread before the
  // success is logged. A failed save is the store's to report and does not fail the fetch.
  using StoreRates = std::function<void(const CurrencyRates&)>;
  using Completion = std::function<void(std::optional<CurrencyRates>)>;

  RatesFetcher(HttpClient& http, const Defaults& defaults, const Clock& clock, Log& log,
               StoreRates storeRates);

  // Starts one download; `done` runs once on the main thread with the new rates, or nothing
  // when the download or the feed was unusable (already logged).
  void fetchRates(Completion done);

  // The feed's full address: the configured base (trailing slashes dropped) and the fixed path.
  std::string feedURL() const;

 private:
  std::optional<CurrencyRates> accept(const HttpResult& result);

  HttpClient& http_;
  const Defaults& defaults_;
  const Clock& clock_;
  Log& log_;
  StoreRates storeRates_;
};

}  // namespace orvik
