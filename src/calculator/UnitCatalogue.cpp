/*
 * Maps unit words to linear definitions and converts amounts between them. A word is lower-cased
 * and looked up in a compile-time alias table, and the unit found carries the coefficient and
 * offset that lead to its dimension's base. Two units of one dimension therefore convert through
 * that base, without a factor for each pair. A new unit needs both a constant and at least one
 * alias entry, or no word will reach it.
 */
#include "calculator/UnitCatalogue.h"

#include <array>
#include <string>

#include "text/TextCase.h"

namespace orvik {
namespace {

using enum Dimension;

// International yard and pound, US liquid gallon, decimal and binary byte multiples.
constexpr Unit kMillimeters{length, "mm", 0.001};
constexpr Unit kCentimeters{length, "cm", 0.01};
constexpr Unit kMeters{length, "m", 1.0};
constexpr Unit kKilometers{length, "km", 1000.0};
// The imperial lengths are exact multiples of the inch: 12 * 0.0254 = 0.3048 for the foot, 3 feet
// for the yard and 5280 feet for the mile.
constexpr Unit kInches{length, "in", 0.0254};
constexpr Unit kFeet{length, "ft", 0.3048};
constexpr Unit kYards{length, "yd", 0.9144};
constexpr Unit kMiles{length, "mi", 1609.344};

constexpr Unit kMilligrams{mass, "mg", 0.000001};
// The base is the kilogram, not the gram, so a gram is 0.001.
constexpr Unit kGrams{mass, "g", 0.001};
constexpr Unit kKilograms{mass, "kg", 1.0};
// The words "ton" and "tons" also lead here, so they mean 1000 kg, not a short or long ton.
constexpr Unit kMetricTons{mass, "t", 1000.0};
// One sixteenth of the pound below; the two must stay in that ratio.
constexpr Unit kOunces{mass, "oz", 0.028349523125};
constexpr Unit kPounds{mass, "lb", 0.45359237};

constexpr Unit kCelsius{temperature, "\u00B0C", 1.0, 273.15};
// The offset is 0 °F in kelvin, about 255.372. For 212 °F, 212 * 5/9 is about 117.778, and adding
// the offset gives 373.15 K, the same as 100 °C.
constexpr Unit kFahrenheit{temperature, "\u00B0F", 5.0 / 9.0, 273.15 - 32.0 * 5.0 / 9.0};
// The symbol is not an alias: "kelvin" is accepted, but "k" is not.
constexpr Unit kKelvin{temperature, "K", 1.0};

constexpr Unit kSeconds{duration, "s", 1.0};
constexpr Unit kMinutes{duration, "min", 60.0};
constexpr Unit kHours{duration, "hr", 3600.0};

constexpr Unit kMilliliters{volume, "mL", 0.001};
constexpr Unit kLiters{volume, "L", 1.0};
constexpr Unit kGallons{volume, "gal", 3.785411784};

constexpr Unit kBytes{informationStorage, "B", 1.0};
constexpr Unit kKilobytes{informationStorage, "kB", 1e3};
constexpr Unit kMegabytes{informationStorage, "MB", 1e6};
constexpr Unit kGigabytes{informationStorage, "GB", 1e9};
constexpr Unit kTerabytes{informationStorage, "TB", 1e12};
// Binary multiples share the byte base with the decimal ones, so 1 GiB converts to 1.073741824 GB.
constexpr Unit kKibibytes{informationStorage, "KiB", 1024.0};
constexpr Unit kMebibytes{informationStorage, "MiB", 1024.0 * 1024.0};
constexpr Unit kGibibytes{informationStorage, "GiB", 1024.0 * 1024.0 * 1024.0};

// "m" is metres, not minutes; "c" and "f" are temperature scales; there is no "b" and no "t"
// alias, and "kb" is 1000 bytes while "kib" is 1024.
constexpr std::array kCatalogue{
    UnitAlias{"mm", kMillimeters},    UnitAlias{"cm", kCentimeters},
    UnitAlias{"m", kMeters},          UnitAlias{"meter", kMeters},
    UnitAlias{"meters", kMeters},     UnitAlias{"metre", kMeters},
    UnitAlias{"metres", kMeters},     UnitAlias{"km", kKilometers},
    UnitAlias{"in", kInches},         UnitAlias{"inch", kInches},
    UnitAlias{"inches", kInches},     UnitAlias{"ft", kFeet},
    UnitAlias{"foot", kFeet},         UnitAlias{"feet", kFeet},
    UnitAlias{"yd", kYards},          UnitAlias{"yard", kYards},
    UnitAlias{"yards", kYards},       UnitAlias{"mi", kMiles},
    UnitAlias{"mile", kMiles},        UnitAlias{"miles", kMiles},
    UnitAlias{"mg", kMilligrams},     UnitAlias{"g", kGrams},
    UnitAlias{"gram", kGrams},        UnitAlias{"grams", kGrams},
    UnitAlias{"kg", kKilograms},      UnitAlias{"kilo", kKilograms},
    UnitAlias{"kilos", kKilograms},   UnitAlias{"ton", kMetricTons},
    UnitAlias{"tons", kMetricTons},   UnitAlias{"tonne", kMetricTons},
    UnitAlias{"tonnes", kMetricTons}, UnitAlias{"oz", kOunces},
    UnitAlias{"ounce", kOunces},      UnitAlias{"ounces", kOunces},
    UnitAlias{"lb", kPounds},         UnitAlias{"lbs", kPounds},
    UnitAlias{"pound", kPounds},      UnitAlias{"pounds", kPounds},
    UnitAlias{"c", kCelsius},         UnitAlias{"celsius", kCelsius},
    UnitAlias{"f", kFahrenheit},      UnitAlias{"fahrenheit", kFahrenheit},
    UnitAlias{"kelvin", kKelvin},     UnitAlias{"s", kSeconds},
    UnitAlias{"sec", kSeconds},       UnitAlias{"secs", kSeconds},
    UnitAlias{"second", kSeconds},    UnitAlias{"seconds", kSeconds},
    UnitAlias{"min", kMinutes},       UnitAlias{"mins", kMinutes},
    UnitAlias{"minute", kMinutes},    UnitAlias{"minutes", kMinutes},
    UnitAlias{"h", kHours},           UnitAlias{"hr", kHours},
    UnitAlias{"hrs", kHours},         UnitAlias{"hour", kHours},
    UnitAlias{"hours", kHours},       UnitAlias{"ml", kMilliliters},
    UnitAlias{"l", kLiters},          UnitAlias{"liter", kLiters},
    UnitAlias{"liters", kLiters},     UnitAlias{"litre", kLiters},
    UnitAlias{"litres", kLiters},     UnitAlias{"gal", kGallons},
    UnitAlias{"gallon", kGallons},    UnitAlias{"gallons", kGallons},
    UnitAlias{"byte", kBytes},        UnitAlias{"bytes", kBytes},
    UnitAlias{"kb", kKilobytes},      UnitAlias{"mb", kMegabytes},
    UnitAlias{"gb", kGigabytes},      UnitAlias{"tb", kTerabytes},
    UnitAlias{"kib", kKibibytes},     UnitAlias{"mib", kMebibytes},
    UnitAlias{"gib", kGibibytes},
};

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const UnitAlias> unitCatalogue() {
  return kCatalogue;
}

std::optional<Unit> unitNamed(std::string_view word) {
  // The longest alias is "fahrenheit"; longer words cannot match and need no lower-casing.
  if (word.empty() || word.size() > 32) return std::nullopt;
  const std::string lower = lowerCased(word);
  // A linear scan; since no alias repeats, the first match is the only one and the order of
  // entries does not affect the result.
  for (const UnitAlias& entry : kCatalogue) {
    if (entry.alias == lower) return entry.unit;
  }
  return std::nullopt;
}

// Goes to the base and back: 100 °C becomes 373.15 K, then (373.15 - 255.372) / (5/9) gives 212
// °F. The dimensions are not compared here, so the caller must do it first; 1 kg to metres would
// return a meaningless 1.
double convertMeasurement(double amount, const Unit& from, const Unit& to) {
  const double base = amount * from.coefficient + from.offset;
  return (base - to.offset) / to.coefficient;
}

}  // namespace orvik
