#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/MainQueue.h"

namespace orvik {

// The two kinds of search provider other desktops' apps offer over D-Bus.
enum class ProviderProtocol {
  gnome,    // org.gnome.Shell.SearchProvider2, from gnome-shell/search-providers/*.ini
  krunner,  // org.kde.krunner1, from krunner/dbusplugins/*.desktop
};

// One search provider as its file describes it. A plain value.
struct SearchProvider {
  // The file's name without its extension: "org.gnome.Calculator-search-provider" or
  // "plasma-runner-baloosearch". Unique among the providers found; the key of Orvik's switch.
  std::string id;
  ProviderProtocol protocol = ProviderProtocol::gnome;
  // KRunner's may end in "*": every bus name with that prefix.
  std::string busName;
  std::string objectPath;
  // GNOME: the app's desktop-file ID, whose entry gives the name and icon. Empty for KRunner.
  std::string desktopId;
  // What the user sees: the app's name and icon (GNOME), the file's Name and Icon (KRunner).
  // The icon is a theme name or an absolute file path; either may be empty. For GNOME it is the
  // path of the app's desktop entry, whose own Icon the icon provider reads.
  std::string name;
  std::string iconName;
  // GNOME's DefaultDisabled, or KRunner's EnabledByDefault=false.
  bool defaultDisabled = false;
  // Texts shorter than this (in characters, after trimming) are not asked.
  std::size_t minLetters = 1;
  // KRunner's X-Plasma-Runner-Match-Regex: texts it does not match are not asked.
  std::optional<std::string> matchRegex;

  bool operator==(const SearchProvider&) const = default;
};

// A result's icon, as the provider sent it. At most one of the forms is set; none leaves the
// provider's app icon in its place. Image data is shared, so rows copy cheaply.
struct ProviderIcon {
  struct Pixels {
    int width = 0;
    int height = 0;
    int rowStride = 0;
    bool hasAlpha = false;
    int bitsPerSample = 8;
    int channels = 4;
    std::shared_ptr<const std::string> data;

    bool operator==(const Pixels&) const = default;
  };

  std::vector<std::string> themedNames;        // tried in order
  std::string filePath;                        // absolute
  std::shared_ptr<const std::string> encoded;  // an image file's bytes (PNG, SVG, ...)
  std::optional<Pixels> pixels;                // raw samples, as GdkPixbuf lays them out

  bool empty() const { return themedNames.empty() && filePath.empty() && !encoded && !pixels; }
  bool operator==(const ProviderIcon&) const = default;
};

// One result of a provider, cleaned: no control characters, lengths capped.
struct ProviderResult {
  std::string id;  // the provider's own: GNOME's result ID, KRunner's match ID
  std::string title;
  std::string description;
  ProviderIcon icon;

  bool operator==(const ProviderResult&) const = default;
};

// Why a provider gave nothing for a text. Each is logged once per provider and cause.
enum class ProviderFailure {
  unreachable,  // no such service, or it failed to start or crashed
  timedOut,     // no answer within the time limit
  malformed,    // an answer of the wrong shape
  oversized,    // an answer larger than Orvik accepts
};

struct ProviderAnswer {
  std::vector<ProviderResult> results;  // in the provider's order, best first
  std::optional<ProviderFailure> failure;
  std::string detail;  // for the log: the error's name and message
};

// The desktop's search providers, asked over the session bus. Main thread; every callback runs
// on the main thread, after the call that started it has returned.
class SearchProviders {
 public:
  using Answered = std::function<void(ProviderAnswer)>;
  using Activated = std::function<void(bool confirmed, std::string detail)>;

  virtual ~SearchProviders() = default;

  // Asks `provider` for its results for `text`, at most `limit` of them, each call of the
  // protocol within `timeLimit`. GNOME: GetInitialResultSet, or GetSubsearchResultSet when
  // `text` extends the last text this provider answered, then GetResultMetas for the first
  // `limit`. KRunner: Match, on every bus name the provider's name matches. `answered` runs
  // once, unless the returned handle is cancelled first. Starting the provider by D-Bus
  // activation is allowed here and in activate(), nowhere else.
  virtual TaskHandle search(const SearchProvider& provider, const std::string& text,
                            std::size_t limit, std::chrono::milliseconds timeLimit,
                            Answered answered) = 0;
  // The palette hid: tells each provider with a search under way that it is no longer wanted,
  // where the protocol allows (GNOME's Cancel).
  virtual void cancelSearches() = 0;
  // Performs a result. GNOME: ActivateResult(id, terms, timestamp). KRunner:
  // SetActivationToken where offered, then Run(id, ""). `activated` hears whether the provider
  // confirmed the call. The provider may be started again: GNOME's quit when idle (the
  // calculator's 20 s after its last call), while its row may still be on screen.
  virtual void activate(const SearchProvider& provider, const ProviderResult& result,
                        const std::string& text, Activated activated) = 0;
};

}  // namespace orvik
