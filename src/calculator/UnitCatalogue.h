#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace orvik {

// What a unit measures. Only units of the same dimension convert into each other.
enum class Dimension : unsigned char {
  length,
  mass,
  temperature,
  duration,
  volume,
  informationStorage
};

// A unit of measurement: value in the dimension's base unit = amount * coefficient + offset.
// Bases: metre, kilogram, kelvin, second, litre, byte. Only temperatures have an offset.
struct Unit {
  Dimension dimension = Dimension::length;
  std::string_view symbol;
  double coefficient = 1.0;
  double offset = 0.0;
  bool operator==(const Unit&) const = default;
};

// One word the calculator accepts for a unit.
struct UnitAlias {
  std::string_view alias;  // lower-case letters only
  Unit unit;
};

// Every unit word, grouped by unit in a fixed order (length, mass, temperature, duration,
// volume, storage). No alias occurs twice. Immutable; any thread.
std::span<const UnitAlias> unitCatalogue();

// The unit a word names, matched exactly after lower-casing; nothing for any other word.
std::optional<Unit> unitNamed(std::string_view word);

// `amount` of `from` expressed in `to`, through the dimension's base unit. Both units must be
// of the same dimension; the result is not rounded.
double convertMeasurement(double amount, const Unit& from, const Unit& to);

}  // namespace orvik
