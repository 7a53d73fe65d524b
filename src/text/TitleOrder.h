#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace orvik {

// How rows with equal rank are ordered by title, as a file browser sorts names: in the user's
// locale, ignoring case, digit runs compared by their numeric value ("2" before "10"). Used for
// the palette's rows and for the application index. Any thread; one instance is used by one
// thread at a time.
class TitleOrder {
 public:
  TitleOrder();
  ~TitleOrder();
  TitleOrder(const TitleOrder&) = delete;
  TitleOrder& operator=(const TitleOrder&) = delete;

  // A byte string whose plain byte order is the title order; equal keys mean equal titles.
  std::string sortKey(std::string_view title) const;
  // Negative, zero or positive as `a` sorts before, with or after `b`.
  int compare(std::string_view a, std::string_view b) const;

 private:
  std::unique_ptr<icu::Collator> collator_;
};

// Names the order `TitleOrder` sorts in here (the user's locale and the collation data), so that
// an order found once can be told apart from another's. Creates no collator.
std::string titleOrderName();

}  // namespace orvik
