#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "palette/ProviderCatalog.h"

namespace orvik {

// What the Search tab shows and what its switches do: Orvik's switch for all of the desktop's
// search providers, and a row per provider of the catalog with its own switch, off and locked
// where the desktop's settings turn the provider off. The tab only draws this. Main thread; the
// catalog outlives it.
class SearchSettings {
 public:
  struct Row {
    std::string id;
    std::string name;
    // What offers it: "GNOME search provider" or "KRunner plugin".
    std::string_view source;
    // A theme icon name or an absolute path (a GNOME app's desktop entry); may be empty.
    std::string iconName;
    // The switch as shown: Orvik's own, and off whenever the desktop's settings turn it off.
    bool on = false;
    // False while the desktop's settings turn the provider off: only they can turn it on.
    bool switchable = true;
    // Why the switch is locked, or empty.
    std::string_view note;

    bool operator==(const Row&) const = default;
  };

  // `defaults` are those the catalog reads.
  SearchSettings(ProviderCatalog& catalog, Defaults& defaults);
  ~SearchSettings();
  SearchSettings(const SearchSettings&) = delete;
  SearchSettings& operator=(const SearchSettings&) = delete;

  // Runs after every change of anything below: a switch, or providers coming and going.
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  bool enabled() const;
  void setEnabled(bool enabled);
  std::vector<Row> rows() const;
  // Orvik's switch for the provider `id`; a provider that is gone or locked is left alone.
  void setProviderOn(std::string_view id, bool on);

 private:
  ProviderCatalog& catalog_;
  Defaults& defaults_;
  std::size_t observer_;
  std::function<void()> onChange_;
};

}  // namespace orvik
