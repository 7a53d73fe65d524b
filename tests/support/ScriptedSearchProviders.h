#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/SearchProviders.h"

namespace orvik::testing {

// The desktop's search providers as a script: every search is kept until the test answers it,
// and activations are recorded. Answering a cancelled search does nothing, as on the bus.
class ScriptedSearchProviders : public SearchProviders {
 public:
  struct Search {
    SearchProvider provider;
    std::string text;
    std::size_t limit;
    std::chrono::milliseconds timeLimit;
    Answered answered;
    std::shared_ptr<bool> cancelled;
  };
  struct Activation {
    std::string providerId;
    std::string resultId;
    std::string text;
  };

  TaskHandle search(const SearchProvider& provider, const std::string& text, std::size_t limit,
                    std::chrono::milliseconds timeLimit, Answered answered) override {
    auto cancelled = std::make_shared<bool>(false);
    searches.push_back({provider, text, limit, timeLimit, std::move(answered), cancelled});
    return TaskHandle(cancelled);
  }
  void cancelSearches() override { ++cancelCount; }
  void activate(const SearchProvider& provider, const ProviderResult& result,
                const std::string& text, Activated activated) override {
    activations.push_back({provider.id, result.id, text});
    activated(activationConfirmed, activationConfirmed ? "" : "org.example.Error: refused");
  }

  // Answers the `index`th search asked, unless it was cancelled.
  void answer(std::size_t index, ProviderAnswer answer) {
    auto& search = searches.at(index);
    if (!*search.cancelled) search.answered(std::move(answer));
  }
  // The searches asked for `text`, by provider id, in the order asked.
  std::vector<std::string> askedFor(const std::string& text) const {
    std::vector<std::string> ids;
    for (const auto& search : searches)
      if (search.text == text) ids.push_back(search.provider.id);
    return ids;
  }

  std::vector<Search> searches;
  int cancelCount = 0;
  std::vector<Activation> activations;
  bool activationConfirmed = true;
};

// An answer of `count` results titled "<prefix> 1", "<prefix> 2", ...
inline ProviderAnswer resultsTitled(const std::string& prefix, int count) {
  ProviderAnswer answer;
  for (int i = 1; i <= count; ++i)
    answer.results.push_back(
        {prefix + "-" + std::to_string(i), prefix + " " + std::to_string(i), "", {}});
  return answer;
}

inline SearchProvider gnomeProvider(const std::string& id, const std::string& name) {
  SearchProvider provider;
  provider.id = id;
  provider.protocol = ProviderProtocol::gnome;
  provider.busName = "org.example." + id;
  provider.objectPath = "/org/example/" + id;
  provider.desktopId = "org.example." + id + ".desktop";
  provider.name = name;
  return provider;
}

}  // namespace orvik::testing
