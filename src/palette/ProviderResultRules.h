#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SearchProviders.h"

namespace orvik {

// What Orvik accepts from a search provider, another program it does not control: how long a
// text may be, how large an icon, how many results are kept, and how a new text relates to the
// last one. Pure functions; any thread.

// A row shows one line; longer texts only cost memory and layout time.
inline constexpr std::size_t kMaxProviderTitleChars = 200;
inline constexpr std::size_t kMaxProviderDescriptionChars = 500;
// Icons are drawn at most at 64 pixels on a 4x screen, so 512 leaves room to spare; a larger
// image is a provider's mistake, and decoding it would stall the palette.
inline constexpr int kMaxProviderIconSide = 512;
inline constexpr std::size_t kMaxProviderIconBytes = std::size_t{1} << 20;
// Result ids kept from one answer: enough to narrow down as the user types on, while a provider
// that answers with everything it has cannot fill the launcher's memory.
inline constexpr std::size_t kMaxProviderResultIds = 1000;

// `text` as a row may show it: ill-formed UTF-8 becomes U+FFFD, a tab, line feed or carriage
// return a space, other control characters (C0, DEL, C1) go, and at most `maxChars` code points
// are kept, whole.
std::string cleanProviderText(std::string_view text, std::size_t maxChars);

// Whether raw icon samples are small enough and laid out as they claim: 8 bits per sample, 3
// channels or 4 with alpha, rows no shorter than the pixels they hold, and exactly the bytes the
// layout needs (the last row may leave out its padding, as GdkPixbuf does).
bool acceptableIconPixels(const ProviderIcon::Pixels& pixels);
bool acceptableEncodedIcon(std::size_t byteCount);

// GNOME's search terms: `text` split on white space.
std::vector<std::string> searchTerms(std::string_view text);
// Whether `terms` narrow `previous` down, so that a provider may search only among the results it
// gave for them: at least as many terms, each starting with the previous term at its place.
bool termsNarrow(const std::vector<std::string>& previous, const std::vector<std::string>& terms);

// A KRunner match with the relevance it was given, and which of the runners sharing a provider's
// name gave it.
struct RankedProviderResult {
  ProviderResult result;
  double relevance = 0;
  std::size_t origin = 0;
};

// The `limit` most relevant results, highest first; equal relevance keeps the order given.
std::vector<RankedProviderResult> mostRelevant(std::vector<RankedProviderResult> results,
                                               std::size_t limit);

}  // namespace orvik
