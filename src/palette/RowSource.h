#pragma once

#include <functional>

#include "palette/PaletteItem.h"
#include "text/FuzzyText.h"

namespace orvik {

// One kind of row the palette ranks together with the applications, folders and quicklinks: each
// row it offers is scored by the fuzzy match of its text against what was typed, plus its launch
// history where the row has a rank key, under the user's pins for that text. Sources are
// registered with the model by `PaletteRoot` and asked in that order at every keystroke, so an
// offer must be cheap. Main thread.
class RowSource {
 public:
  // A row and the folded text the typed text is matched against (usually its title).
  using Offer = std::function<void(PaletteItem row, const FuzzyText& match)>;

  virtual ~RowSource() = default;
  // Offers the rows this source has now. `typed` is the folded text, for sources that would
  // rather not offer what cannot match.
  virtual void offerRows(const FuzzyText& typed, const Offer& offer) = 0;
};

}  // namespace orvik
