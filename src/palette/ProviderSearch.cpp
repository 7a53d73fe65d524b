#include "palette/ProviderSearch.h"

#include <algorithm>

#include "palette/AppModel.h"
#include "palette/QueryText.h"

namespace orvik {
namespace {

std::string_view causeText(ProviderFailure failure) {
  switch (failure) {
    case ProviderFailure::unreachable:
      return "could not be reached";
    case ProviderFailure::timedOut:
      return "did not answer in time";
    case ProviderFailure::malformed:
      return "sent an answer of the wrong shape";
    case ProviderFailure::oversized:
      return "sent more than Orvik accepts";
  }
  return "failed";
}

// Characters, not bytes: a provider's minimum is a number of letters.
std::size_t characterCount(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

ProviderSearch::ProviderSearch(AppModel& model, ProviderCatalog& catalog, Roles roles)
    : model_(model),
      catalog_(catalog),
      roles_(roles),
      self_(std::make_shared<ProviderSearch*>(this)) {
  observer_ = model_.addObserver([this](ModelField field) {
    if (field == ModelField::typed) ask(model_.query());
  });
  catalogObserver_ = catalog_.addObserver([this] { takeCatalog(); });
  takeCatalog();
}

ProviderSearch::~ProviderSearch() {
  model_.removeObserver(observer_);
  catalog_.removeObserver(catalogObserver_);
  for (const auto& call : calls_)
    call.cancel();
}

void ProviderSearch::stop() {
  const bool searching = waiting_ > 0;
  drop();
  if (searching) roles_.providers.cancelSearches();
}

void ProviderSearch::drop() {
  ++generation_;
  for (const auto& call : calls_)
    call.cancel();
  calls_.clear();
  settle();
}

void ProviderSearch::whenSettled(std::function<void()> done) {
  if (settled()) {
    done();
    return;
  }
  settledWaiters_.push_back(std::move(done));
}

void ProviderSearch::ask(const std::string& typed) {
  const std::string text(trimmed(typed));
  // A cleared text is the palette hiding or starting again: the providers may stop working.
  if (text.empty()) {
    stop();
    return;
  }
  // A new text: the answers to the old one are no longer wanted, but the providers are about to
  // be asked again, which supersedes the old searches anyway.
  drop();
  const std::size_t generation = generation_;
  for (std::size_t place = 0; place < asked_.size(); ++place) {
    const auto& provider = asked_[place];
    if (!wants(*provider, text)) continue;
    ++waiting_;
    calls_.push_back(roles_.providers.search(
        *provider, text, rowsPerProvider_,
        answered_.contains(provider->id) ? kTimeLimit : kStartTimeLimit,
        [alive = std::weak_ptr<ProviderSearch*>(self_), generation, place, provider,
         text](ProviderAnswer answer) {
          if (auto search = alive.lock())
            (*search)->take(generation, place, *provider, text, std::move(answer));
        }));
  }
}

bool ProviderSearch::wants(const SearchProvider& provider, const std::string& text) {
  if (characterCount(text) < std::max<std::size_t>(provider.minLetters, 1)) return false;
  if (!provider.matchRegex) return true;
  auto& [source, pattern] = patterns_[provider.id];
  if (source != *provider.matchRegex || !pattern) {
    source = *provider.matchRegex;
    pattern = MatchPattern::compile(source);
  }
  // The scan refuses files whose pattern does not compile; one that still fails, or a text the
  // pattern cannot decide on within its step limit, is asked: the provider has the last word.
  if (!pattern) return true;
  return pattern->search(text).value_or(true);
}

void ProviderSearch::take(std::size_t generation, std::size_t place, const SearchProvider& provider,
                          const std::string& text, ProviderAnswer answer) {
  // Even an answer to an older text shows the provider is running.
  if (!answer.failure) answered_.insert(provider.id);
  if (generation != generation_) return;
  if (answer.failure) {
    if (logged_.emplace(provider.id, *answer.failure).second) {
      roles_.log.error(LogCategory::palette, "Search provider {} {}: {}", provider.id,
                       causeText(*answer.failure), answer.detail);
    }
  } else {
    std::vector<PaletteItem> rows;
    for (auto& result : answer.results) {
      if (rows.size() >= rowsPerProvider_) break;
      rows.push_back(PaletteItem{ProviderHit{provider, std::move(result), text}});
    }
    model_.addLateGroup(place, std::move(rows));
  }
  if (waiting_ > 0) --waiting_;
  if (settled()) settle();
}

void ProviderSearch::takeCatalog() {
  asked_.clear();
  for (auto& provider : catalog_.askedProviders())
    asked_.push_back(std::make_shared<const SearchProvider>(std::move(provider)));
  rowsPerProvider_ = catalog_.rowsPerProvider();
}

void ProviderSearch::settle() {
  waiting_ = 0;
  auto waiters = std::move(settledWaiters_);
  settledWaiters_.clear();
  for (auto& done : waiters)
    done();
}

}  // namespace orvik
