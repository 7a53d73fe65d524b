/*
 * Checks the unit catalogue in three ways: the alias table itself, the lookup from a typed word to
 * a unit, and conversion between two looked-up units. The table has one entry per alias, so
 * several entries can share a unit. The conversion tests go through unitNamed first, so a broken
 * alias fails there as well.
 */
#include "calculator/UnitCatalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace orvik {
namespace {

TEST(UnitCatalogueTest, HoldsThirtyOneUnitsUnderSeventyFiveDistinctLetterAliases) {
  std::set<std::string_view> aliases;
  std::vector<Unit> units;
  for (const UnitAlias& entry : unitCatalogue()) {
    EXPECT_TRUE(aliases.insert(entry.alias).second) << "duplicate alias " << entry.alias;
    for (char c : entry.alias)
      EXPECT_TRUE(c >= 'a' && c <= 'z') << entry.alias;
    // Units repeat across aliases, so each is kept once, found by comparing with those already
    // collected.
    if (std::find(units.begin(), units.end(), entry.unit) == units.end())
      units.push_back(entry.unit);
  }
  EXPECT_EQ(aliases.size(), 75u);
  EXPECT_EQ(units.size(), 31u);
  // The first and last aliases pin the ends of the table's order.
  EXPECT_EQ(unitCatalogue().front().alias, "mm");
  EXPECT_EQ(unitCatalogue().back().alias, "gib");
}

TEST(UnitCatalogueTest, NamesUnitsByExactAliasIgnoringCase) {
  struct Case {
    std::string word;
    std::optional<std::string_view> symbol;
  };
  // Case is ignored but nothing else is: "Metres" is an alias while "kilometers" is not, and no
  // prefix or suffix is stripped, so "k" and "km2" name nothing.
  const std::vector<Case> cases = {
      {"km", "km"},          {"KM", "km"},
      {"Metres", "m"},       {"m", "m"},
      {"min", "min"},        {"h", "hr"},
      {"c", "\u00B0C"},      {"F", "\u00B0F"},
      {"kelvin", "K"},       {"lbs", "lb"},
      {"ton", "t"},          {"ml", "mL"},
      {"kb", "kB"},          {"kib", "KiB"},
      {"bytes", "B"},        {"kilometers", std::nullopt},
      {"k", std::nullopt},   {"b", std::nullopt},
      {"t", std::nullopt},   {"square meters", std::nullopt},
      {"km2", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto unit = unitNamed(c.word);
    EXPECT_EQ(unit ? std::optional(unit->symbol) : std::nullopt, c.symbol) << c.word;
  }
}

TEST(UnitCatalogueTest, ConvertsThroughTheBaseUnitWithStandardDefinitions) {
  struct Case {
    double amount;
    std::string from;
    std::string to;
    double expected;
  };
  // Decimal and binary sizes mix: 1 gib is 1024^3 bytes, which is 1073.741824 mb of 10^6.
  // Temperatures need an offset besides a factor: 100 f gives (100 - 32) * 5 / 9 = 37.78 c.
  const std::vector<Case> cases = {
      {1, "mi", "m", 1609.344},
      {1, "ft", "in", 12},
      {1, "yd", "ft", 3},
      {5, "km", "mi", 5000 / 1609.344},
      {1, "lb", "oz", 16},
      {1, "lb", "g", 453.59237},
      {1, "ton", "kg", 1000},
      {1, "gal", "l", 3.785411784},
      {250, "ml", "l", 0.25},
      {90, "min", "hours", 1.5},
      {2, "h", "min", 120},
      {1, "gib", "mb", 1073.741824},
      {1, "gb", "mib", 953.67431640625},
      {1, "tb", "gb", 1000},
      {1, "kib", "bytes", 1024},
      {100, "f", "c", 37.777777777777778},
      {0, "c", "f", 32},
      {-40, "c", "f", -40},
      {0, "c", "kelvin", 273.15},
      {212, "f", "kelvin", 373.15},
  };
  for (const auto& c : cases) {
    const auto from = unitNamed(c.from);
    const auto to = unitNamed(c.to);
    ASSERT_TRUE(from && to) << c.from << " " << c.to;
    EXPECT_EQ(from->dimension, to->dimension);
    // The tolerance scales with the result, about 1.6e-6 for 1609.344, and the added 1e-12 keeps
    // it above zero for an expected 0.
    EXPECT_NEAR(convertMeasurement(c.amount, *from, *to), c.expected,
                1e-9 * std::abs(c.expected) + 1e-12)
        << c.amount << " " << c.from << " in " << c.to;
  }
}

TEST(UnitCatalogueTest, KeepsDimensionsApart) {
  EXPECT_NE(unitNamed("kg")->dimension, unitNamed("m")->dimension);
  EXPECT_NE(unitNamed("hour")->dimension, unitNamed("l")->dimension);
  EXPECT_NE(unitNamed("c")->dimension, unitNamed("s")->dimension);
}

}  // namespace
}  // namespace orvik
