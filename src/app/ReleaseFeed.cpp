/*
 * Turns the text of a release feed into a filled Release or one sentence for the user.
 * parseReleaseFeed checks what it requires in a fixed order (JSON, object, version tag, page) and
 * returns at the first failure, so a Release is built only after the required fields have passed.
 * The optional fields cannot fail the parse: a missing or wrongly typed one becomes an empty text,
 * false or, for the title, the version.
 */
#include "app/ReleaseFeed.h"

#include <cctype>

#include <nlohmann/json.hpp>

namespace orvik {
namespace {

using Json = nlohmann::json;

ReleaseFeedResult failure(std::string error) {
  return {std::nullopt, std::move(error)};
}

// A string field, or nothing when it is missing, null or not a string.
std::optional<std::string> text(const Json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

bool isWebAddress(std::string_view url) {
  auto startsWith = [url](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("https://") || startsWith("http://");
}

// Missing, null and non-boolean fields count as false, and so does the string "true".
bool flag(const Json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

ReleaseFeedResult parseReleaseFeed(std::string_view json) {
  Json document = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  // A discarded value would fail the object check as well, so testing it first is what picks the
  // right message.
  if (document.is_discarded()) return failure("The update feed is not valid JSON.");
  if (!document.is_object()) return failure("The update feed does not describe a release.");

  auto tag = text(document, "tag_name");
  if (!tag) return failure("The update feed names no release version.");
  auto version = ReleaseVersion::parse(*tag);
  if (!version)
    return failure("The update feed's release \"" + *tag + "\" is not a version number.");
  auto page = text(document, "html_url");
  if (!page || page->empty()) return failure("The update feed gives no release page.");
  // "Download…" hands the page to the desktop to open: it must be a web page, not a file or
  // another program's link.
  if (!isWebAddress(*page)) return failure("The update feed's release page is not a web address.");

  Release release;
  release.version = *version;
  release.pageURL = *page;
  auto title = text(document, "name");
  release.title = title && !title->empty() ? *title : version->text();
  release.notes = text(document, "body").value_or("");
  release.draft = flag(document, "draft");
  release.prerelease = flag(document, "prerelease");
  release.publishedAt = text(document, "published_at").value_or("");
  return {std::move(release), {}};
}

}  // namespace orvik
