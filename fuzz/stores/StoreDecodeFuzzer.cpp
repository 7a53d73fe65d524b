// Every stored form, the store dates, GNOME Shell's state file and the user-dirs file decoded from
// arbitrary bytes: no crash, and whatever decodes is written back as the stores write it: the
// direct text writer gives the same bytes as the JSON encoder, and they decode to an equal value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "stores/FolderTables.h"
#include "stores/JsonStore.h"
#include "stores/StoreDate.h"
#include "system/ShellUsageSeeds.h"

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "store_decode_fuzzer: %s\n", what);
    std::abort();
  }
}

template <class T>
void roundTrip(std::string_view text) {
  std::string error;
  auto value = orvik::decodeStoreText<T>(text, error);
  if (!value) return;
  const std::string written = orvik::storeText(*value);
  check(written == orvik::encodeStoreText(orvik::toStoreJson(*value)),
        "the text writer and the JSON encoder disagree");
  auto again = orvik::decodeStoreText<T>(written, error);
  check(again.has_value(), "a written store does not decode");
  check(*again == *value, "a written store decodes to another value");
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
    check(orvik::parseStoreDate(orvik::formatStoreDate(*date)).has_value(),
          "a formatted date does not parse");
  }
  orvik::parseShellApplicationState(text);
  orvik::buildSpecialFolderTable("/home/fuzz", "/home/fuzz/.local/share", text);
  return 0;
}
