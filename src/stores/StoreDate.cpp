/*
 * Writes times as UTC text with whole seconds and reads such text back. The parser takes the date
 * and clock from fixed columns, then walks a position over the optional fraction and the zone,
 * which must end exactly where the text does. The result is computed as 64-bit epoch seconds and
 * clamped before it becomes a WallTime.
 */
#include "stores/StoreDate.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace orvik {
namespace {

using std::chrono::days;
using std::chrono::seconds;

// Reads exactly `width` ASCII digits at `pos`.
std::optional<int> digits(std::string_view text, std::size_t pos, std::size_t width) {
  if (pos + width > text.size()) return std::nullopt;
  // Callers ask for two or four digits, so the value stays within int.
  int value = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// A position past the end gives false, so callers need no length check of their own.
bool expect(std::string_view text, std::size_t pos, char c) {
  return pos < text.size() && text[pos] == c;
}

}  // namespace

std::string formatStoreDate(WallTime time) {
  // Rounding toward zero would go wrong before 1970: half a second before the epoch must read
  // 23:59:59 on 31 December 1969, not midnight.
  auto whole = std::chrono::floor<seconds>(time);
  auto day = std::chrono::floor<days>(whole);
  std::chrono::year_month_day date{day};
  std::chrono::hh_mm_ss clock{whole - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::optional<WallTime> parseStoreDate(std::string_view text) {
  // In "2026-12-15T12:00:00Z" the month starts at column 5, the day at 8, the hour at 11, the
  // minute at 14 and the second at 17.
  auto year = digits(text, 0, 4);
  auto month = digits(text, 5, 2);
  auto day = digits(text, 8, 2);
  auto hour = digits(text, 11, 2);
  auto minute = digits(text, 14, 2);
  auto second = digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  if (!expect(text, 4, '-') || !expect(text, 7, '-') || !expect(text, 10, 'T') ||
      !expect(text, 13, ':') || !expect(text, 16, ':')) {
    return std::nullopt;
  }
  std::chrono::year_month_day date{std::chrono::year{*year}, std::chrono::month(*month),
                                   std::chrono::day(*day)};
  // `ok` refuses dates outside the calendar, such as 2023-02-29. A leap second written as 60 is
  // refused too.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;

  std::size_t pos = 19;
  // The fraction needs at least one digit; its value is checked but not kept.
  if (expect(text, pos, '.')) {
    ++pos;
    std::size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
      ++pos;
    if (pos == start) return std::nullopt;
  }
  std::int64_t offsetSeconds = 0;
  if (expect(text, pos, 'Z')) {
    ++pos;
  } else if (expect(text, pos, '+') || expect(text, pos, '-')) {
    int sign = text[pos] == '-' ? -1 : 1;
    auto offsetHours = digits(text, pos + 1, 2);
    auto offsetMinutes = digits(text, pos + 4, 2);
    if (!offsetHours || !expect(text, pos + 3, ':') || !offsetMinutes || *offsetHours > 23 ||
        *offsetMinutes > 59) {
      return std::nullopt;
    }
    // "+02:00" gives 7200, which is subtracted below, so 12:00 at that offset is 10:00 UTC.
    offsetSeconds = sign * (*offsetHours * 3600 + *offsetMinutes * 60);
    // Skips the sign, two digits, the colon and two digits.
    pos += 6;
  } else {
    return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;

  // Whole seconds since the epoch fit 64 bits for any four-digit year; WallTime may not.
  std::int64_t epochSeconds =
      std::chrono::sys_days{date}.time_since_epoch().count() * std::int64_t{86400} + *hour * 3600 +
      *minute * 60 + *second - offsetSeconds;
  // The limits are rounded inward to whole seconds, so a clamped value still fits when it is
  // converted to WallTime's finer unit.
  auto first = std::chrono::ceil<seconds>(WallTime::min()).time_since_epoch().count();
  auto last = std::chrono::floor<seconds>(WallTime::max()).time_since_epoch().count();
  if (epochSeconds < first) epochSeconds = first;
  if (epochSeconds > last) epochSeconds = last;
  return WallTime(std::chrono::duration_cast<WallTime::duration>(seconds(epochSeconds)));
}

}  // namespace orvik
