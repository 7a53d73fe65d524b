// A search provider is any program on the session bus: whatever it replies, reading the reply
// never crashes, keeps within what was asked and within Orvik's limits. The input describes a
// message (the three shapes the providers answer in, built with some of their fields of wrong
// types, and shapes of the wrong kind); it is sent over a peer-to-peer D-Bus connection, so the
// readers see exactly what Qt decodes from the wire. One shape feeds introspection data instead.
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServer>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QMutex>
#include <QVariantMap>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "linux/ProviderReplies.h"
#include "palette/ProviderResultRules.h"

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "provider_replies_fuzzer: %s\n", what);
    std::abort();
  }
}

// GdkPixbuf's layout, as "icon-data" carries it.
struct Pixels {
  int width = 0, height = 0, rowStride = 0;
  bool hasAlpha = false;
  int bitsPerSample = 0, channels = 0;
  QByteArray samples;
};

// A serialized GIcon: (kind, value).
struct SerializedIcon {
  QString kind;
  QDBusVariant value;
};

// One KRunner match: (id, text, icon name, type, relevance, properties).
struct Match {
  QString id, text, iconName;
  int type = 0;
  double relevance = 0;
  QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& out, const Pixels& pixels) {
  out.beginStructure();
  out << pixels.width << pixels.height << pixels.rowStride << pixels.hasAlpha
      << pixels.bitsPerSample << pixels.channels << pixels.samples;
  out.endStructure();
  return out;
}

QDBusArgument& operator<<(QDBusArgument& out, const SerializedIcon& icon) {
  out.beginStructure();
  out << icon.kind << icon.value;
  out.endStructure();
  return out;
}

QDBusArgument& operator<<(QDBusArgument& out, const Match& match) {
  out.beginStructure();
  out << match.id << match.text << match.iconName << match.type << match.relevance
      << match.properties;
  out.endStructure();
  return out;
}

// Only sent: the readers under test decode these shapes themselves.
const QDBusArgument& operator>>(const QDBusArgument& in, Pixels&) {
  return in;
}
const QDBusArgument& operator>>(const QDBusArgument& in, SerializedIcon&) {
  return in;
}
const QDBusArgument& operator>>(const QDBusArgument& in, Match&) {
  return in;
}

}  // namespace

Q_DECLARE_METATYPE(Pixels)
Q_DECLARE_METATYPE(SerializedIcon)
Q_DECLARE_METATYPE(Match)

namespace {

// The input, read from the front; past its end every read gives zeros.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::int32_t number() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
      value = (value << 8) | byte();
    return static_cast<std::int32_t>(value);
  }
  // A small number, more often than not.
  int smallNumber() {
    const std::uint8_t first = byte();
    return first < 0xF0 ? first % 16 : number();
  }
  double real() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
      bits = (bits << 8) | byte();
    double value;
    static_assert(sizeof value == sizeof bits);
    __builtin_memcpy(&value, &bits, sizeof value);
    return value;
  }
  QByteArray bytes() {
    std::size_t length = byte();
    if (length == 0xFF) length = static_cast<std::uint16_t>(number());
    length = std::min(length, size_ - at_);
    QByteArray out(reinterpret_cast<const char*>(data_ + at_), static_cast<qsizetype>(length));
    at_ += length;
    return out;
  }
  // UTF-8 as the input spells it; D-Bus strings are UTF-8, and Qt replaces what is not.
  QString text() {
    static const char* const kCommon[] = {"a",           "b",    "c",     "id",        "name",
                                          "description", "icon", "gicon", "icon-data", "subtext"};
    const std::uint8_t pick = byte();
    if (pick < std::size(kCommon)) return QString::fromLatin1(kCommon[pick]);
    return QString::fromUtf8(bytes());
  }
  QByteArray rest() {
    QByteArray out(reinterpret_cast<const char*>(data_ + at_), static_cast<qsizetype>(size_ - at_));
    at_ = size_;
    return out;
  }
  bool done() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

QVariant anyValue(InputReader& in, int depth);

QStringList texts(InputReader& in) {
  QStringList out;
  for (int n = in.byte() % 6; n > 0; --n)
    out << in.text();
  return out;
}

QVariantMap properties(InputReader& in, int depth) {
  QVariantMap map;
  for (int n = in.byte() % 6; n > 0 && !in.done(); --n) {
    // The key is read before its value: the input's order must not depend on the compiler's.
    const QString key = in.text();
    map.insert(key, anyValue(in, depth + 1));
  }
  return map;
}

Pixels pixels(InputReader& in) {
  Pixels out;
  out.width = in.smallNumber();
  out.height = in.smallNumber();
  out.rowStride = in.smallNumber();
  out.hasAlpha = in.byte() & 1;
  out.bitsPerSample = in.smallNumber();
  out.channels = in.smallNumber();
  out.samples = in.bytes();
  return out;
}

QVariant anyValue(InputReader& in, int depth) {
  switch (depth > 3 ? 0 : in.byte() % 9) {
    case 0:
      return in.text();
    case 1:
      return in.number();
    case 2:
      return bool(in.byte() & 1);
    case 3:
      return in.bytes();
    case 4:
      return texts(in);
    case 5:
      return QVariant::fromValue(pixels(in));
    case 6: {
      static const char* const kKinds[] = {"themed", "file", "bytes", "emblemed"};
      SerializedIcon icon;
      const std::uint8_t pick = in.byte();
      icon.kind = pick < 4 ? QString::fromLatin1(kKinds[pick]) : in.text();
      icon.value = QDBusVariant(anyValue(in, depth + 1));
      return QVariant::fromValue(icon);
    }
    case 7:
      return QVariant::fromValue(QDBusVariant(anyValue(in, depth + 1)));
    default:
      return properties(in, depth);
  }
}

// A meta as GNOME's GetResultMetas gives it: mostly id and name, then anything.
QVariantMap meta(InputReader& in) {
  QVariantMap map = properties(in, 1);
  if (in.byte() & 1) map.insert(QStringLiteral("id"), in.text());
  if (in.byte() & 1) map.insert(QStringLiteral("name"), in.text());
  return map;
}

Match match(InputReader& in) {
  Match out;
  out.id = in.text();
  out.text = in.text();
  out.iconName = in.text();
  out.type = in.number();
  out.relevance = in.real();
  out.properties = properties(in, 1);
  return out;
}

// Receives what the client sends and keeps the last message for the fuzzer to read.
class Receiver : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    QMutexLocker lock(&mutex_);
    received_ = message;
    arrived_ = true;
    return true;
  }
  std::optional<QDBusMessage> take() {
    QMutexLocker lock(&mutex_);
    if (!arrived_) return std::nullopt;
    arrived_ = false;
    return received_;
  }

 private:
  QMutex mutex_;
  QDBusMessage received_;
  bool arrived_ = false;
};

// The application, a server, a receiving end registered on its side, and a client.
struct PeerLink {
  PeerLink() {
    qDBusRegisterMetaType<Pixels>();
    qDBusRegisterMetaType<SerializedIcon>();
    qDBusRegisterMetaType<Match>();
    qDBusRegisterMetaType<QList<Match>>();
    qDBusRegisterMetaType<QList<QVariantMap>>();
    server = new QDBusServer(QStringLiteral("unix:tmpdir=/tmp"));
    check(server->isConnected(), "no D-Bus server");
    QObject::connect(server, &QDBusServer::newConnection, [this](const QDBusConnection& peer) {
      serverSide = peer;
      serverSide.registerVirtualObject(QStringLiteral("/fuzz"), &receiver);
    });
    client = QDBusConnection::connectToPeer(server->address(), QStringLiteral("fuzz-client"));
    check(client.isConnected(), "no D-Bus client");
    const QDeadlineTimer deadline(30000);
    while (!serverSide.isConnected() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    check(serverSide.isConnected(), "the server never saw the client");
  }

  QDBusMessage deliver(const QVariantList& arguments) {
    auto message =
        QDBusMessage::createMethodCall(QString(), QStringLiteral("/fuzz"),
                                       QStringLiteral("org.orvik.Fuzz"), QStringLiteral("Reply"));
    message.setArguments(arguments);
    check(client.send(message), "the message was not sent");
    const QDeadlineTimer deadline(60000);
    for (;;) {
      if (auto received = receiver.take()) return *received;
      check(!deadline.hasExpired(), "the message never arrived");
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }

  QDBusServer* server = nullptr;
  QDBusConnection serverSide{QString()};
  QDBusConnection client{QString()};
  Receiver receiver;
};

PeerLink& link() {
  static int argc = 1;
  static char name[] = "provider_replies_fuzzer";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  static PeerLink instance;
  return instance;
}

void checkIcon(const orvik::ProviderIcon& icon) {
  if (icon.pixels) check(orvik::acceptableIconPixels(*icon.pixels), "pixels beyond the limits");
  if (icon.encoded)
    check(orvik::acceptableEncodedIcon(icon.encoded->size()), "an image beyond the limits");
  if (!icon.filePath.empty()) check(icon.filePath.front() == '/', "an icon path not absolute");
}

void checkResult(const orvik::ProviderResult& result, std::size_t titleLimit) {
  check(result.title.size() <= titleLimit * 4, "a title beyond its limit");
  check(result.description.size() <= orvik::kMaxProviderDescriptionChars * 4,
        "a description beyond its limit");
  checkIcon(result.icon);
}

void readAll(const QDBusMessage& message, std::size_t keep) {
  if (auto ids = orvik::readResultIds(message, keep))
    check(ids->size() <= keep, "more ids than were kept");

  static const std::vector<std::string> kAsked = {"a", "b", "c", "name"};
  if (auto metas = orvik::readResultMetas(message, kAsked)) {
    std::size_t next = 0;
    for (const auto& result : *metas) {
      // Each asked id at most once, in the order asked.
      while (next < kAsked.size() && kAsked[next] != result.id)
        ++next;
      check(next < kAsked.size(), "a meta for an id not asked, or out of order");
      ++next;
      checkResult(result, orvik::kMaxProviderTitleChars);
    }
  }

  if (auto matches = orvik::readMatches(message)) {
    for (const auto& ranked : *matches)
      checkResult(ranked.result, orvik::kMaxProviderTitleChars);
    const auto best = orvik::mostRelevant(*matches, 3);
    check(best.size() == std::min<std::size_t>(3, matches->size()), "the best are too few");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PeerLink& peer = link();
  InputReader in(data, size);
  const std::uint8_t shape = in.byte();
  const std::size_t keep = in.byte() % 8;
  QVariantList arguments;
  switch (shape % 5) {
    case 0:
      arguments << texts(in);
      break;
    case 1: {
      QList<QVariantMap> metas;
      for (int n = in.byte() % 5; n > 0; --n)
        metas << meta(in);
      arguments << QVariant::fromValue(metas);
      break;
    }
    case 2: {
      QList<Match> matches;
      for (int n = in.byte() % 5; n > 0; --n)
        matches << match(in);
      arguments << QVariant::fromValue(matches);
      break;
    }
    case 3:
      // Shapes no provider should send.
      for (int n = in.byte() % 3; n > 0; --n)
        arguments << anyValue(in, 0);
      break;
    default: {
      const QString xml = QString::fromUtf8(in.rest());
      (void)orvik::introspectionOffers(xml, QStringLiteral("org.gnome.Shell.SearchProvider2"),
                                       QStringLiteral("GetInitialResultSet"));
      return 0;
    }
  }
  readAll(peer.deliver(arguments), keep);
  return 0;
}
