#include "palette/MissingRates.h"

namespace orvik {

Calculation missingRatesRow(RatesDownload download) {
  Calculation row;
  row.awaitsRates = true;
  // The title is the same whoever answers; the second line says what this process knows, short
  // enough to leave the title whole in the palette, whose hint already says Return retries.
  row.display = "Exchange rates not downloaded yet";
  switch (download) {
    case RatesDownload::notTried:
      row.note = "Fetched once the network is back";
      break;
    case RatesDownload::underWay:
      row.note = "Downloading them now\u2026";
      break;
    case RatesDownload::failed:
      row.note = "Failed; Orvik retries at next open";
      break;
  }
  return row;
}

}  // namespace orvik
