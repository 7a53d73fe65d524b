/*
 * Turns the stored usage counters into label and value text. insightsToShow supplies the counters;
 * summarizeInsights lays out the totals, then walks kAllKinds and asks for the top entries of each
 * kind, passing numbers and the start date through the formatter. The formatter builds its ICU
 * objects once, in its constructor, and reuses them for each call.
 */
#include "settings/InsightsSummary.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "palette/PaletteItem.h"
#include "settings/SettingsTexts.h"
#include "stores/InsightsStore.h"

namespace orvik {
namespace {

// With no default case, a compiler can warn when a new kind lacks a header; the empty view at the
// end only serves values outside the enumerators.
std::string_view header(PaletteItem::Kind kind) {
  switch (kind) {
    case PaletteItem::Kind::app:
      return SettingsTexts::kAppsHeader;
    case PaletteItem::Kind::folder:
      return SettingsTexts::kFoldersHeader;
    case PaletteItem::Kind::quicklink:
      return SettingsTexts::kQuicklinksHeader;
    case PaletteItem::Kind::command:
      return SettingsTexts::kWindowActionsHeader;
    case PaletteItem::Kind::appearance:
      return SettingsTexts::kAppearanceHeader;
    case PaletteItem::Kind::calculation:
      return SettingsTexts::kCalculationsHeader;
    case PaletteItem::Kind::provider:
      return SettingsTexts::kSearchProvidersHeader;
    case PaletteItem::Kind::window:
      return SettingsTexts::kWindowsHeader;
    case PaletteItem::Kind::session:
      return SettingsTexts::kSessionCommandsHeader;
    case PaletteItem::Kind::fallback:
      return SettingsTexts::kFallbacksHeader;
  }
  return {};
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

// Kept out of the header so that its includers need no ICU headers. The date format is held by
// pointer because icu::DateFormat is abstract.
struct InsightsFormatter::Formatters {
  icu::number::LocalizedNumberFormatter number;
  std::unique_ptr<icu::DateFormat> date;
};

InsightsFormatter::InsightsFormatter(const std::string& locale, const std::string& timeZone) {
  icu::Locale where = icu::Locale::createCanonical(locale.c_str());
  formatters_ = std::make_unique<Formatters>(
      Formatters{icu::number::NumberFormatter::withLocale(where).grouping(UNUM_GROUPING_AUTO),
                 std::unique_ptr<icu::DateFormat>(
                     icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, where))});
  // ICU may fail to create the date format and return null. adoptTimeZone takes ownership of the
  // zone, so it is not deleted here. A name ICU does not know yields its unknown zone, which
  // behaves as GMT.
  if (formatters_->date && !timeZone.empty()) {
    formatters_->date->adoptTimeZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
  }
}

// Defined here because unique_ptr can only delete Formatters where that type is complete.
InsightsFormatter::~InsightsFormatter() = default;

std::string InsightsFormatter::count(std::int64_t value) const {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString text = formatters_->number.formatInt(value, status).toString(status);
  // ICU calls do nothing once the status holds a failure, so one check covers both steps. The
  // fallback is plain digits: 1234 stays "1234", without grouping.
  if (U_FAILURE(status)) return std::to_string(value);
  return utf8(text);
}

std::string InsightsFormatter::date(WallTime time) const {
  // Without a date format the value is empty, but its row still appears in the totals.
  if (!formatters_->date) return {};
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
  icu::UnicodeString text;
  formatters_->date->format(static_cast<UDate>(millis.count()), text);
  return utf8(text);
}

InsightsSummary summarizeInsights(const Insights& insights, const InsightsFormatter& format) {
  InsightsSummary summary;
  summary.totals = {
      {std::string(SettingsTexts::kSummoned), format.count(insights.summons)},
      {std::string(SettingsTexts::kThingsPicked), format.count(insights.totalActivations())},
      {std::string(SettingsTexts::kCountingSince), format.date(insights.since)},
  };
  for (PaletteItem::Kind kind : kAllKinds) {
    auto entries = insights.topEntries(idPrefix(kind), kTopEntriesPerKind);
    // A kind with nothing picked is left out, so no header stands above an empty list.
    if (entries.empty()) continue;
    InsightsSection section{std::string(header(kind)), {}};
    for (const auto& entry : entries)
      section.lines.push_back({entry.label, format.count(entry.count)});
    summary.kinds.push_back(std::move(section));
  }
  return summary;
}

Insights insightsToShow(JsonStore& store, const Clock& clock) {
  if (auto stored = loadInsights(store)) return *stored;
  return Insights::startingAt(clock.now());
}

}  // namespace orvik
