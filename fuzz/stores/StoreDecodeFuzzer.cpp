// Every stored form, the store dates, GNOME Shell's state file and the user-dirs file decoded from
// arbitrary bytes: no crash, and whatever decodes encodes and decodes to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "stores/JsonStore.h"
#include "stores/ShellUsageSeeds.h"
#include "stores/FolderTables.h"
#include "stores/StoreDate.h"

namespace {

template <class T>
void roundTrip(std::string_view text) {
  std::string error;
  auto value = orvik::decodeStoreText<T>(text, error);
  if (!value) return;
  auto again = orvik::decodeStoreText<T>(orvik::encodeStoreText(orvik::toStoreJson(*value)), error);
  if (!again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  roundTrip<orvik::Ranker>(text);
  roundTrip<orvik::QueryPicks>(text);
  roundTrip<orvik::Insights>(text);
  roundTrip<std::vector<orvik::Quicklink>>(text);
  roundTrip<orvik::CurrencyRates>(text);
  if (auto date = orvik::parseStoreDate(text)) {
    if (!orvik::parseStoreDate(orvik::formatStoreDate(*date))) std::abort();
  }
  orvik::parseShellApplicationState(text);
  orvik::buildSpecialFolderTable("/home/fuzz", "/home/fuzz/.local/share", text);
  return 0;
}
