#include "text/CharacterTable.h"

#include <unicode/utf8.h>

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace orvik {
namespace {

// The interned clusters are process-wide on purpose: keys must mean the same on the worker that
// folds the index and on the main thread that scores it.
struct Interned {
  std::mutex mutex;
  std::unordered_map<std::string, CharacterKey> keys;
  std::deque<std::string> texts;
};

Interned& interned() {
  static Interned table;
  return table;
}

}  // namespace

CharacterKey CharacterTable::keyFor(std::string_view nfcUtf8) {
  auto& table = interned();
  std::lock_guard lock(table.mutex);
  auto [it, inserted] = table.keys.try_emplace(std::string(nfcUtf8), 0);
  if (inserted) {
    it->second = kFirstClusterKey + static_cast<CharacterKey>(table.texts.size());
    table.texts.emplace_back(nfcUtf8);
  }
  return it->second;
}

std::string CharacterTable::text(CharacterKey key) {
  if (key < kFirstClusterKey) {
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    UBool failed = false;
    U8_APPEND(bytes, length, U8_MAX_LENGTH, static_cast<UChar32>(key), failed);
    return failed ? std::string() : std::string(bytes, static_cast<std::size_t>(length));
  }
  auto& table = interned();
  std::lock_guard lock(table.mutex);
  auto index = key - kFirstClusterKey;
  return index < table.texts.size() ? table.texts[index] : std::string();
}

}  // namespace orvik
