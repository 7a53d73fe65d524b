/*
 * Writes stored values straight into text, without a JSON tree between. `write` recurses over the
 * value's type and drives the writer: it opens a container, announces each item with `key` or
 * `element`, writes that item's value, then closes. The writer tracks only the depth and whether
 * the open container is still empty, which settles commas, line breaks and indentation. Currency
 * rates go through the JSON encoder instead.
 */
#include "stores/StoreCodecs.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "stores/JsonStore.h"
#include "stores/StoreDate.h"
#include "stores/StoredMembers.h"
#include "text/Utf8Text.h"

namespace orvik {
namespace {

using nlohmann::json;

// Writes the stored text's layout: members on their own lines, two spaces per level, empty
// containers as "{}" and "[]".
class StoreTextWriter {
 public:
  StoreTextWriter() { text_.reserve(4096); }

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  // Exactly one value must be written after each key, since the next item adds its comma without
  // checking.
  void key(std::string_view name) {
    nextItem();
    string(name);
    text_ += ": ";
  }
  // Places only the separator and indentation; the caller writes the value next.
  void element() { nextItem(); }

  void string(std::string_view value) {
    // Checked first, so the loop below can copy the bytes of multi-byte characters unchanged.
    if (!isUtf8(value)) return replacedString(value);
    text_ += '"';
    std::size_t plain = 0;  // start of the run of characters copied as they are
    for (std::size_t i = 0; i < value.size(); ++i) {
      char c = value[i];
      // Without the cast, bytes from 0x80 up could compare as negative where char is signed and be
      // escaped as control characters.
      if (static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\' && c != '/') continue;
      // Copies the plain run up to here, then starts the next run after the escaped character:
      // "a/b" is written as a, then \/, then b.
      text_.append(value.data() + plain, i - plain);
      plain = i + 1;
      switch (c) {
        case '"':
          text_ += "\\\"";
          break;
        case '\\':
          text_ += "\\\\";
          break;
        case '/':
          text_ += "\\/";
          break;
        case '\b':
          text_ += "\\b";
          break;
        case '\t':
          text_ += "\\t";
          break;
        case '\n':
          text_ += "\\n";
          break;
        case '\f':
          text_ += "\\f";
          break;
        case '\r':
          text_ += "\\r";
          break;
        default: {
          constexpr char kHex[] = "0123456789abcdef";
          text_ += "\\u00";
          text_ += kHex[(c >> 4) & 0xf];
          text_ += kHex[c & 0xf];
        }
      }
    }
    text_.append(value.data() + plain, value.size() - plain);
    text_ += '"';
  }

  void integer(std::int64_t value) { text_ += std::to_string(value); }
  void mark(bool value) { text_ += value ? "true" : "false"; }

  // As `string(formatStoreDate(time))`; the common years without the general formatter.
  void date(WallTime time) {
    auto whole = std::chrono::floor<std::chrono::seconds>(time);
    auto day = std::chrono::floor<std::chrono::days>(whole);
    std::chrono::year_month_day calendar{day};
    int year = static_cast<int>(calendar.year());
    // The template below has room for four digits and no sign.
    if (year < 0 || year > 9999) return string(formatStoreDate(time));
    auto seconds = (whole - day).count();
    // The opening quote takes index 0, so each field sits one place further than in the bare date.
    // The array holds 21 characters and the terminator, which is not copied.
    char text[22] = "\"0000-00-00T00:00:00Z";
    // Fills digits from the right, so short values keep leading zeros. For 45296 seconds into the
    // day, the calls below write 12, 34 and 56.
    auto put = [&](int at, long long value, int width) {
      for (int i = width - 1; i >= 0; --i, value /= 10)
        text[at + i] = static_cast<char>('0' + value % 10);
    };
    put(1, year, 4);
    put(6, static_cast<unsigned>(calendar.month()), 2);
    put(9, static_cast<unsigned>(calendar.day()), 2);
    put(12, seconds / 3600, 2);
    put(15, seconds / 60 % 60, 2);
    put(18, seconds % 60, 2);
    text_.append(text, 21);
    text_ += '"';
  }

  // Gives the buffer away, so it can be called only on a writer that is done with.
  std::string finish() && {
    text_ += '\n';
    return std::move(text_);
  }

 private:
  void open(char bracket) {
    text_ += bracket;
    ++depth_;
    empty_ = true;
  }
  void close(char bracket) {
    // Lowered before indenting, so the closing bracket lines up with the line that opened the
    // container.
    --depth_;
    if (!empty_) {
      text_ += '\n';
      text_.append(2 * static_cast<std::size_t>(depth_), ' ');
    }
    text_ += bracket;
    // The enclosing container now holds at least this one, so it cannot be empty. That is why one
    // flag is enough and no stack is needed.
    empty_ = false;
  }
  void nextItem() {
    // The first item follows the bracket on a new line; later ones also need a comma after the
    // item before.
    text_ += empty_ ? "\n" : ",\n";
    empty_ = false;
    text_.append(2 * static_cast<std::size_t>(depth_), ' ');
  }
  // Invalid UTF-8 (a file name, say) is written with U+FFFD in place of each bad sequence, as
  // the JSON encoder writes it; rare enough to hand to it.
  void replacedString(std::string_view value) {
    // Compact output with non-ASCII text left as it is; the result already has its quotes.
    auto encoded = json(std::string(value)).dump(-1, ' ', false, json::error_handler_t::replace);
    for (char c : encoded) {
      // The encoder leaves "/" bare, so the backslash is added here to match `string`.
      if (c == '/') text_ += '\\';
      text_ += c;
    }
  }

  std::string text_;
  int depth_ = 0;
  bool empty_ = false;
};

template <class T>
void write(StoreTextWriter& out, const T& value) {
  if constexpr (std::is_same_v<T, WallTime>) {
    out.date(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out.string(value);
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    out.integer(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    out.mark(value);
  } else if constexpr (StoredRecord<const T>) {
    out.beginObject();
    storedMembers(value, [&](std::string_view key, const auto& field) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, bool>) {
        // Decided before the key is written, since a key without a value would break the JSON.
        if (!field) return;
      }
      out.key(key);
      write(out, field);
    });
    out.endObject();
  } else if constexpr (kIsStoredMap<T>) {
    out.beginObject();
    // std::map iterates in key order, which gives the sorted keys the encoder would write.
    for (const auto& [key, entry] : value) {
      out.key(key);
      write(out, entry);
    }
    out.endObject();
  } else {
    static_assert(kIsStoredList<T>, "fractional numbers are left to the JSON encoder");
    out.beginArray();
    for (const auto& element : value) {
      out.element();
      write(out, element);
    }
    out.endArray();
  }
}

template <class T>
std::string directText(const T& value) {
  StoreTextWriter out;
  // The root value is written without `key` or `element`, so it starts at the left edge with no
  // line break before it.
  write(out, value);
  return std::move(out).finish();
}

}  // namespace

std::string storeText(const Ranker& ranker) {
  return directText(ranker);
}

std::string storeText(const QueryPicks& picks) {
  return directText(picks);
}

std::string storeText(const Insights& insights) {
  return directText(insights);
}

std::string storeText(const std::vector<Quicklink>& quicklinks) {
  return directText(quicklinks);
}

// Rates are the one value with fractional numbers, whose shortest round-trip form is the JSON
// encoder's job; the file is small and written once a day.
std::string storeText(const CurrencyRates& rates) {
  return encodeStoreText(toStoreJson(rates));
}

}  // namespace orvik
