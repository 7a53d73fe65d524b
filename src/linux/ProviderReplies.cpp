/*
 * Turns search providers' D-Bus replies into plain results. A reply of the wrong signature gives
 * nothing at all, while a flaw inside a well-formed reply costs only the entry, text or icon it
 * touches. The GNOME path takes ids first and then metas, which are put back in the order of the
 * ids asked; the match path gets everything in one reply and keeps its order. Both build icons
 * with the same helpers, where an empty icon means that the next source may be tried.
 */
#include "linux/ProviderReplies.h"

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QXmlStreamReader>
#include <memory>
#include <unordered_map>

namespace orvik {
namespace {

// A property that is missing arrives as an invalid variant, so it gives an empty text just like
// one of another type.
std::string cleaned(const QVariant& value, std::size_t maxChars) {
  if (value.metaType().id() != QMetaType::QString) return {};
  return cleanProviderText(value.toString().toStdString(), maxChars);
}

// GdkPixbuf's layout: width, height, row stride, alpha, bits per sample, channels, samples.
std::optional<ProviderIcon::Pixels> readPixels(const QVariant& value) {
  if (value.metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
  // Const matters here: on a const QDBusArgument, beginStructure picks the overload that reads,
  // while the other one writes.
  const auto argument = value.value<QDBusArgument>();
  if (argument.currentSignature() != QLatin1String("(iiibiiay)")) return std::nullopt;
  ProviderIcon::Pixels pixels;
  QByteArray samples;
  argument.beginStructure();
  argument >> pixels.width >> pixels.height >> pixels.rowStride >> pixels.hasAlpha >>
      pixels.bitsPerSample >> pixels.channels >> samples;
  argument.endStructure();
  // The size is checked before the samples are copied: a huge image is never copied.
  if (pixels.width > kMaxProviderIconSide || pixels.height > kMaxProviderIconSide)
    return std::nullopt;
  // Built with an explicit length, since samples may hold zero bytes. The remaining checks need
  // the data in place, so they come after this.
  pixels.data = std::make_shared<const std::string>(samples.constData(), samples.size());
  if (!acceptableIconPixels(pixels)) return std::nullopt;
  return pixels;
}

// A URI that isn't a local file gives an empty icon, which lets gnomeIcon go on to its next
// source.
ProviderIcon iconFromUri(const QString& uri) {
  ProviderIcon icon;
  const QUrl url(uri);
  // Only local files: a provider's icon never makes Orvik reach the network.
  if (url.isLocalFile()) icon.filePath = url.toLocalFile().toStdString();
  return icon;
}

// GIcon's string form: a theme name, an absolute path, a file URI, or ". GThemedIcon a b".
ProviderIcon iconFromString(const QString& text) {
  ProviderIcon icon;
  if (text.startsWith(QLatin1Char('/'))) {
    icon.filePath = text.toStdString();
  } else if (text.startsWith(QLatin1String("file://"))) {
    icon = iconFromUri(text);
  } else if (text.startsWith(QLatin1String(". GThemedIcon "))) {
    // 14 is the length of the prefix with its closing space: ". GThemedIcon mail-unread mail"
    // gives "mail-unread" and "mail", in that order.
    const auto names = text.mid(14).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const auto& name : names)
      icon.themedNames.push_back(name.toStdString());
  } else if (!text.isEmpty() && !text.contains(QLatin1Char(' ')) &&
             !text.contains(QLatin1Char(':'))) {
    icon.themedNames.push_back(text.toStdString());
  }
  return icon;
}

// A serialized GIcon: a string, or (kind, value) for themed names, a file URI or image bytes.
ProviderIcon iconFromSerialized(const QVariant& value) {
  if (value.metaType().id() == QMetaType::QString) return iconFromString(value.toString());
  if (value.metaType() != QMetaType::fromType<QDBusArgument>()) return {};
  const auto argument = value.value<QDBusArgument>();
  if (argument.currentSignature() != QLatin1String("(sv)")) return {};
  QString kind;
  QDBusVariant inner;
  argument.beginStructure();
  argument >> kind >> inner;
  argument.endStructure();
  const QVariant content = inner.variant();
  ProviderIcon icon;
  // The content's type must fit its kind. An unknown kind, a mismatch or image bytes outside the
  // limits all end in an empty icon.
  if (kind == QLatin1String("themed") && content.metaType().id() == QMetaType::QStringList) {
    for (const auto& name : content.toStringList())
      icon.themedNames.push_back(name.toStdString());
  } else if (kind == QLatin1String("file") && content.metaType().id() == QMetaType::QString) {
    icon = iconFromUri(content.toString());
  } else if (kind == QLatin1String("bytes") && content.metaType().id() == QMetaType::QByteArray) {
    const QByteArray bytes = content.toByteArray();
    if (acceptableEncodedIcon(static_cast<std::size_t>(bytes.size())))
      icon.encoded = std::make_shared<const std::string>(bytes.constData(), bytes.size());
  }
  return icon;
}

// GNOME Shell's order: the serialized icon, then its string form, then raw pixels.
ProviderIcon gnomeIcon(const QVariantMap& meta) {
  ProviderIcon icon;
  if (meta.contains(QStringLiteral("icon"))) icon = iconFromSerialized(meta.value("icon"));
  // Tests whether the icon is empty, not whether the key was there, so an "icon" that could not be
  // used still falls back to "gicon" and then to "icon-data".
  if (icon.empty() && meta.value("gicon").metaType().id() == QMetaType::QString)
    icon = iconFromString(meta.value("gicon").toString());
  if (icon.empty() && meta.contains(QStringLiteral("icon-data"))) {
    if (auto pixels = readPixels(meta.value("icon-data"))) icon.pixels = std::move(pixels);
  }
  return icon;
}

}  // namespace

// An empty list of ids is a valid answer and gives an empty vector; nullopt is kept for a reply of
// another shape, such as an error.
std::optional<std::vector<std::string>> readResultIds(const QDBusMessage& reply, std::size_t keep) {
  if (reply.signature() != QLatin1String("as") || reply.arguments().size() != 1)
    return std::nullopt;
  const QStringList ids = reply.arguments().first().toStringList();
  std::vector<std::string> kept;
  kept.reserve(std::min<std::size_t>(keep, static_cast<std::size_t>(ids.size())));
  for (const auto& id : ids) {
    if (kept.size() == keep) break;
    kept.push_back(id.toStdString());
  }
  return kept;
}

std::optional<std::vector<ProviderResult>> readResultMetas(const QDBusMessage& reply,
                                                           const std::vector<std::string>& asked) {
  if (reply.signature() != QLatin1String("aa{sv}") || reply.arguments().size() != 1)
    return std::nullopt;
  // Maps each id to its slot. For ids asked as {b, a, c} and metas sent as a, b, slot 1 is filled,
  // then slot 0, and the result is b, a. An id asked twice keeps its first slot, as emplace
  // doesn't overwrite.
  std::unordered_map<std::string, std::size_t> place;
  for (std::size_t i = 0; i < asked.size(); ++i)
    place.emplace(asked[i], i);
  std::vector<std::optional<ProviderResult>> byPlace(asked.size());

  const auto metas = reply.arguments().first().value<QDBusArgument>();
  metas.beginArray();
  while (!metas.atEnd()) {
    QVariantMap meta;
    // Takes the whole dictionary off the array before any check, so the `continue`s below leave
    // the reader at the next meta.
    metas >> meta;
    const auto id = meta.value(QStringLiteral("id"));
    const auto name = meta.value(QStringLiteral("name"));
    if (id.metaType().id() != QMetaType::QString || name.metaType().id() != QMetaType::QString)
      continue;
    const auto found = place.find(id.toString().toStdString());
    // When a provider sends two metas for one id, the first stays.
    if (found == place.end() || byPlace[found->second]) continue;
    byPlace[found->second] = ProviderResult{
        found->first, cleaned(name, kMaxProviderTitleChars),
        cleaned(meta.value(QStringLiteral("description")), kMaxProviderDescriptionChars),
        gnomeIcon(meta)};
  }
  metas.endArray();

  std::vector<ProviderResult> results;
  // Closes the gaps left by ids that got no usable meta.
  for (auto& result : byPlace) {
    if (result) results.push_back(std::move(*result));
  }
  return results;
}

std::optional<std::vector<RankedProviderResult>> readMatches(const QDBusMessage& reply) {
  if (reply.signature() != QLatin1String("a(sssida{sv})") || reply.arguments().size() != 1)
    return std::nullopt;
  std::vector<RankedProviderResult> matches;
  const auto list = reply.arguments().first().value<QDBusArgument>();
  list.beginArray();
  while (!list.atEnd()) {
    QString id, text, iconName;
    int type = 0;
    double relevance = 0;
    QVariantMap properties;
    list.beginStructure();
    // The fields must be read in the signature's order; `type` is read only to get past it.
    list >> id >> text >> iconName >> type >> relevance >> properties;
    list.endStructure();
    RankedProviderResult match;
    match.result.id = id.toStdString();
    match.result.title = cleanProviderText(text.toStdString(), kMaxProviderTitleChars);
    match.result.description =
        cleaned(properties.value(QStringLiteral("subtext")), kMaxProviderDescriptionChars);
    // Pixels win over the icon name. When they are missing or rejected, the name is used instead.
    if (auto pixels = readPixels(properties.value(QStringLiteral("icon-data")))) {
      match.result.icon.pixels = std::move(pixels);
    } else if (!iconName.isEmpty()) {
      match.result.icon = iconFromString(iconName);
    }
    match.relevance = relevance;
    matches.push_back(std::move(match));
  }
  list.endArray();
  return matches;
}

// A method of the same name in another interface doesn't count, hence the flag that follows the
// enclosing element. Malformed XML ends the loop, since atEnd is also true after an error, and
// gives false unless the method was found before that point.
bool introspectionOffers(const QString& xml, const QString& interface, const QString& method) {
  QXmlStreamReader reader(xml);
  bool inInterface = false;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == QLatin1String("interface")) {
      inInterface = reader.attributes().value(QLatin1String("name")) == interface;
    } else if (reader.isEndElement() && reader.name() == QLatin1String("interface")) {
      inInterface = false;
    } else if (inInterface && reader.isStartElement() && reader.name() == QLatin1String("method") &&
               reader.attributes().value(QLatin1String("name")) == method) {
      return true;
    }
  }
  return false;
}

}  // namespace orvik
