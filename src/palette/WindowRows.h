#pragma once

#include "palette/OpenWindowList.h"
#include "palette/RowSource.h"

namespace orvik {

// A row for each open window of another application, matched on the window's title and on its
// application's name (see OpenWindowList::Entry): whichever scores better stands for the row.
// Offered while the list offers windows. Main thread; the list must outlive the source.
class WindowRows : public RowSource {
 public:
  explicit WindowRows(const OpenWindowList& list) : list_(list) {}

  void offerRows(const FuzzyText& typed, const Offer& offer) override;

 private:
  const OpenWindowList& list_;
};

}  // namespace orvik
