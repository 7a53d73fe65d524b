#pragma once

#include "calculator/Calculation.h"

namespace orvik {

// Where the download of the exchange rates stands while none are held.
enum class RatesDownload {
  notTried,  // nothing has asked for them in this process (a one-shot `orvik query`, too)
  underWay,  // a download has not answered yet
  failed,    // the last download answered without rates
};

// The row that stands where a currency conversion would be while no rates are held: why, and how
// the download stands; a failed one is tried again the next time the palette opens, and Return
// on the row tries at once. The same title whichever program answers.
Calculation missingRatesRow(RatesDownload download);

}  // namespace orvik
