/*
 * Searches GNOME and KRunner providers over D-Bus and performs their results, without blocking:
 * call() sends a message and passes the reply to a callback. A GNOME search asks for result ids,
 * then for their metas. A KRunner search sends Match to one or more runners and gathers the
 * replies. Both end in finish(), which answers at most once. State kept by provider id links one
 * search to the next: GNOME's last terms and ids let a search narrow the previous one, and
 * krunnerOwners_ tells activate() which runner gave a match.
 */
#include "linux/DBusSearchProviders.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "linux/ProviderReplies.h"
#include "palette/ProviderResultRules.h"

namespace orvik {
namespace {

using std::chrono::milliseconds;

const QString kGnomeInterface = QStringLiteral("org.gnome.Shell.SearchProvider2");
const QString kKrunnerInterface = QStringLiteral("org.kde.krunner1");
const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
// Performing a result may start the provider again (it may have quit since it answered); the
// provider then has as long as any D-Bus call.
constexpr milliseconds kActivateTimeLimit{25000};

QStringList toQt(const std::vector<std::string>& texts) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(texts.size()));
  for (const auto& text : texts)
    list.push_back(QString::fromStdString(text));
  return list;
}

// An answer with no results, only the kind of failure and a text about it.
ProviderAnswer failed(ProviderFailure failure, std::string detail) {
  ProviderAnswer answer;
  answer.failure = failure;
  answer.detail = std::move(detail);
  return answer;
}

// What an error reply means for the search. The bus answers NoReply both when the time limit
// passes and when the provider quits without answering; only the time taken tells them apart.
std::optional<ProviderAnswer> failureOf(const QDBusMessage& reply, const QString& method,
                                        milliseconds elapsed, milliseconds timeLimit) {
  // Nothing means the call succeeded; the caller must still check the shape of the reply.
  if (reply.type() == QDBusMessage::ReplyMessage) return std::nullopt;
  const QString name = reply.errorName();
  const std::string detail =
      method.toStdString() + ": " + name.toStdString() + ": " + reply.errorMessage().toStdString();
  if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
      name == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
      name == QLatin1String("org.freedesktop.DBus.Error.TimedOut")) {
    // Nine tenths of the limit counts as late, which leaves room for timer differences. With a
    // limit of 1000 ms, 900 ms is a timeout (9000 >= 9000), while 899 ms means the provider went
    // away.
    const bool late = elapsed * 10 >= timeLimit * 9;
    return failed(late ? ProviderFailure::timedOut : ProviderFailure::unreachable, detail);
  }
  // Something answered, but it does not offer the method in the form asked for, so it counts as
  // malformed rather than unreachable.
  if (name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
      name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
      name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
      name == QLatin1String("org.freedesktop.DBus.Error.InvalidArgs") ||
      name == QLatin1String("org.freedesktop.DBus.Error.InvalidSignature"))
    return failed(ProviderFailure::malformed, detail);
  if (name == QLatin1String("org.freedesktop.DBus.Error.LimitsExceeded"))
    return failed(ProviderFailure::oversized, detail);
  return failed(ProviderFailure::unreachable, detail);
}

// For a reply that arrived but does not have the expected D-Bus signature; both signatures go into
// the detail.
ProviderAnswer wrongShape(const QString& method, const QDBusMessage& reply, const char* wanted) {
  return failed(ProviderFailure::malformed, method.toStdString() + " answered '" +
                                                reply.signature().toStdString() + "', not '" +
                                                wanted + "'");
}

}  // namespace

// One search() under way.
struct DBusSearchProviders::Search {
  SearchProvider provider;
  std::string text;
  std::size_t limit = 0;
  milliseconds timeLimit{0};
  Answered answered;
  // Shared with the handle given to the caller. Setting it does not withdraw calls already sent;
  // their replies are still processed, but `answered` is not called.
  std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
  // Set by finish(), so that a second ending of the same search has no effect.
  bool done = false;
  // Grows with every search, so that replies arriving out of order can be told apart by age.
  std::uint64_t serial = 0;
  // GNOME
  std::vector<std::string> terms;
  // Whether this search is included in its provider's underWay count, and so must be taken off it
  // at the end.
  bool countedUnderWay = false;
  // KRunner: the names asked, the replies still awaited, and what came back.
  QStringList names;
  int awaited = 0;
  // A runner that answered with no matches counts too; it separates "nothing found" from "everyone
  // failed".
  bool anyAnswered = false;
  std::vector<RankedProviderResult> matches;
  // Only the first failure is kept; later ones are dropped.
  std::optional<ProviderAnswer> firstFailure;
};

DBusSearchProviders::DBusSearchProviders(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {}

DBusSearchProviders::~DBusSearchProviders() = default;

void DBusSearchProviders::call(const QDBusMessage& message, milliseconds timeLimit, Reply onReply) {
  QElapsedTimer clock;
  clock.start();
  // Qt takes the timeout as an int and reads -1 as its own default, so the limit is kept between 1
  // and INT_MAX.
  const auto timeout =
      static_cast<int>(std::clamp<milliseconds::rep>(timeLimit.count(), 1, INT_MAX));
  // Both the watcher and the connection below are bound to this object, so no callback runs after
  // it is destroyed.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, timeout), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [watcher, clock, onReply = std::move(onReply)] {
            // Deleted later rather than now, because this code runs inside the watcher's own
            // signal and still reads the reply from it.
            watcher->deleteLater();
            onReply(watcher->reply(), milliseconds(clock.elapsed()));
          });
}

// For answers known before anything is sent: they go through the event loop, so the caller has its
// handle before `answered` runs and can still cancel.
void DBusSearchProviders::later(std::shared_ptr<Search> search, ProviderAnswer answer) {
  QTimer::singleShot(0, this, [this, search = std::move(search), answer = std::move(answer)] {
    finish(search, answer);
  });
}

void DBusSearchProviders::finish(const std::shared_ptr<Search>& search, ProviderAnswer answer) {
  if (search->done) return;
  search->done = true;
  // Done for cancelled searches as well; otherwise the count would stay up and cancelSearches()
  // would go on telling an idle provider to stop.
  if (search->countedUnderWay) --gnome_[search->provider.id].underWay;
  if (!*search->cancelled) search->answered(std::move(answer));
}

TaskHandle DBusSearchProviders::search(const SearchProvider& provider, const std::string& text,
                                       std::size_t limit, milliseconds timeLimit,
                                       Answered answered) {
  auto search = std::make_shared<Search>();
  search->provider = provider;
  search->text = text;
  search->limit = limit;
  search->timeLimit = timeLimit;
  search->answered = std::move(answered);
  // Incremented first, so serials start above the 0 that a fresh memory is compared with.
  search->serial = ++nextSerial_;
  TaskHandle handle(search->cancelled);
  if (provider.busName.empty() || provider.objectPath.empty()) {
    // Without both there is no one to call, so the search fails before either protocol's path is
    // entered.
    later(search, failed(ProviderFailure::unreachable, "no bus name or object path"));
  } else if (provider.protocol == ProviderProtocol::gnome) {
    searchGnome(search);
  } else {
    searchKrunner(search);
  }
  return handle;
}

void DBusSearchProviders::searchGnome(const std::shared_ptr<Search>& search) {
  const auto& provider = search->provider;
  search->terms = searchTerms(search->text);
  // No terms is an empty answer, not a failure, and the provider is neither called nor counted as
  // searching.
  if (search->terms.empty()) return later(search, {});

  auto& memory = gnome_[provider.id];
  const QString busName = QString::fromStdString(provider.busName);
  const QString path = QString::fromStdString(provider.objectPath);
  // Ids mean something only to the provider that gave them, so a changed address under the same
  // provider id discards what was remembered.
  if (memory.busName != busName || memory.objectPath != path) {
    memory = GnomeMemory{};
    memory.busName = busName;
    memory.objectPath = path;
  }
  ++memory.underWay;
  search->countedUnderWay = true;

  // When the new terms narrow the remembered ones, the provider is asked to search within its
  // earlier ids instead of starting over.
  const bool narrows = termsNarrow(memory.terms, search->terms);
  const QString method =
      narrows ? QStringLiteral("GetSubsearchResultSet") : QStringLiteral("GetInitialResultSet");
  auto message = QDBusMessage::createMethodCall(busName, path, kGnomeInterface, method);
  // The earlier ids must come before the terms; GetInitialResultSet takes the terms alone.
  if (narrows) message << toQt(memory.ids);
  message << toQt(search->terms);

  call(message, search->timeLimit,
       [this, search, method](const QDBusMessage& reply, milliseconds elapsed) {
         if (auto failure = failureOf(reply, method, elapsed, search->timeLimit))
           return finish(search, std::move(*failure));
         auto ids = readResultIds(reply, kMaxProviderResultIds);
         if (!ids) return finish(search, wrongShape(method, reply, "as"));

         // An older search that answers late must not replace what a newer one remembered.
         auto& memory = gnome_[search->provider.id];
         // If searches 7 and 8 are under way and 8 answers first, the serial is 8 when 7 arrives,
         // and 7 > 8 fails, so the newer terms and ids stay.
         if (search->serial > memory.serial) {
           memory.terms = search->terms;
           memory.ids = *ids;
           memory.serial = search->serial;
         }
         // Comes after the remembering on purpose: the ids of a cancelled search can still serve
         // the next one. A cancelled search goes no further, which saves the second call.
         if (*search->cancelled || ids->empty() || search->limit == 0) return finish(search, {});
         // Only the copy is cut; the memory keeps the full list. With 40 ids and a limit of 5,
         // five metas are fetched, but a narrower search can still pick from all 40.
         ids->resize(std::min(ids->size(), search->limit));
         askMetas(search, std::move(*ids));
       });
}

// The second half of a GNOME search. The call gets the full time limit again, so the whole search
// can take up to twice that limit.
void DBusSearchProviders::askMetas(const std::shared_ptr<Search>& search,
                                   std::vector<std::string> ids) {
  const QString method = QStringLiteral("GetResultMetas");
  auto message = QDBusMessage::createMethodCall(QString::fromStdString(search->provider.busName),
                                                QString::fromStdString(search->provider.objectPath),
                                                kGnomeInterface, method);
  message << toQt(ids);
  call(message, search->timeLimit,
       [this, search, method, ids = std::move(ids)](const QDBusMessage& reply,
                                                    milliseconds elapsed) {
         if (auto failure = failureOf(reply, method, elapsed, search->timeLimit))
           return finish(search, std::move(*failure));
         // The ids asked for are passed along with the reply, which is why the callback keeps its
         // own copy of them.
         auto results = readResultMetas(reply, ids);
         if (!results) return finish(search, wrongShape(method, reply, "aa{sv}"));
         ProviderAnswer answer;
         answer.results = std::move(*results);
         finish(search, std::move(answer));
       });
}

void DBusSearchProviders::searchKrunner(const std::shared_ptr<Search>& search) {
  const QString busName = QString::fromStdString(search->provider.busName);
  // A full name needs no lookup: it goes straight to matchOn() as a list of one.
  if (!busName.endsWith(QLatin1Char('*'))) return matchOn(search, {busName});

  // A prefix: every runner whose name starts with it. Such runners are started by their own
  // programs, never by the bus, so only names that are present are asked.
  const QString prefix = busName.chopped(1);
  const QString method = QStringLiteral("ListNames");
  call(QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, method),
       search->timeLimit,
       [this, search, prefix, method](const QDBusMessage& reply, milliseconds elapsed) {
         if (auto failure = failureOf(reply, method, elapsed, search->timeLimit))
           return finish(search, std::move(*failure));
         // This check also ensures that the reply has an argument, which first() below needs.
         if (reply.signature() != QLatin1String("as"))
           return finish(search, wrongShape(method, reply, "as"));
         QStringList names;
         for (const auto& name : reply.arguments().first().toStringList()) {
           // Unique connection names such as ":1.42" are left out; only well-known names are
           // asked.
           if (name.startsWith(prefix) && !name.startsWith(QLatin1Char(':'))) names.push_back(name);
         }
         // No such runner being present is an ordinary empty answer. It has to end here, because
         // matchOn() with no names would send nothing and never finish.
         if (names.isEmpty()) {
           ProviderAnswer none;
           none.detail = "no runner's name starts with " + prefix.toStdString();
           return finish(search, std::move(none));
         }
         // Sorted so that a runner's index does not depend on the order in which the bus lists
         // names.
         names.sort();
         matchOn(search, names);
       });
}

void DBusSearchProviders::matchOn(const std::shared_ptr<Search>& search, const QStringList& names) {
  search->names = names;
  // Set to the full number before the first call goes out, so the search cannot look complete
  // while calls are still being sent.
  search->awaited = static_cast<int>(names.size());
  const QString method = QStringLiteral("Match");
  const QString path = QString::fromStdString(search->provider.objectPath);
  for (qsizetype origin = 0; origin < names.size(); ++origin) {
    auto message = QDBusMessage::createMethodCall(names[origin], path, kKrunnerInterface, method);
    message << QString::fromStdString(search->text);
    call(message, search->timeLimit,
         [this, search, method, origin](const QDBusMessage& reply, milliseconds elapsed) {
           // Taken off for every reply, good or bad, since a failed runner must not keep the
           // others' matches waiting.
           --search->awaited;
           if (auto failure = failureOf(reply, method, elapsed, search->timeLimit)) {
             if (!search->firstFailure) search->firstFailure = std::move(failure);
           } else if (auto matches = readMatches(reply)) {
             search->anyAnswered = true;
             for (auto& match : *matches) {
               // The index into search->names, from which endMatching() finds the runner behind a
               // match.
               match.origin = static_cast<std::size_t>(origin);
               search->matches.push_back(std::move(match));
             }
           } else if (!search->firstFailure) {
             search->firstFailure = wrongShape(method, reply, "a(sssida{sv})");
           }
           // Whichever reply comes last ends the search, so the slowest runner sets the time, up
           // to the limit.
           if (search->awaited == 0) endMatching(search);
         });
  }
}

void DBusSearchProviders::endMatching(const std::shared_ptr<Search>& search) {
  // One runner that answered is enough; the failures of the others only reach the log.
  if (!search->anyAnswered && search->firstFailure)
    return finish(search, std::move(*search->firstFailure));
  ProviderAnswer answer;
  if (search->firstFailure) answer.detail = search->firstFailure->detail;
  // Picked from all runners together, so the limit applies to the whole search and not to each
  // runner.
  auto best = mostRelevant(std::move(search->matches), search->limit);
  // Only a prefix needs this record; with a full name, activate() already knows whom to call.
  if (search->provider.busName.ends_with('*')) {
    auto& owners = krunnerOwners_[search->provider.id];
    // Bounded: ids from long ago are forgotten at once rather than kept forever.
    if (owners.size() + best.size() > kMaxProviderResultIds) owners.clear();
    for (const auto& match : best)
      owners[match.result.id] = search->names[static_cast<qsizetype>(match.origin)];
  }
  for (auto& match : best)
    answer.results.push_back(std::move(match.result));
  finish(search, std::move(answer));
}

void DBusSearchProviders::cancelSearches() {
  for (const auto& [id, memory] : gnome_) {
    // Providers with nothing under way are left alone. The count is not changed here; it falls as
    // the replies come in and finish() runs.
    if (memory.underWay <= 0) continue;
    auto message = QDBusMessage::createMethodCall(memory.busName, memory.objectPath,
                                                  kGnomeInterface, QStringLiteral("Cancel"));
    // Only a provider that is searching is told; none is started for it, and no answer is
    // awaited (providers without the method answer with an error nobody needs).
    message.setAutoStartService(false);
    bus_.send(message);
  }
}

void DBusSearchProviders::activate(const SearchProvider& provider, const ProviderResult& result,
                                   const std::string& text, Activated activated) {
  // Wraps the caller's callback for both protocols and every way out below, early refusals
  // included.
  auto report = [this, activated = std::move(activated)](bool confirmed, std::string detail) {
    // Always after activate() returned, as the interface promises.
    QTimer::singleShot(0, this, [activated, confirmed, detail = std::move(detail)] {
      activated(confirmed, detail);
    });
  };
  if (provider.protocol == ProviderProtocol::gnome) {
    const QString method = QStringLiteral("ActivateResult");
    auto message = QDBusMessage::createMethodCall(QString::fromStdString(provider.busName),
                                                  QString::fromStdString(provider.objectPath),
                                                  kGnomeInterface, method);
    // The terms are split from the text just as in searchGnome(). The "u" makes the last argument
    // an unsigned D-Bus integer; a plain 0 would go out as a signed one and change the call's
    // signature.
    message << QString::fromStdString(result.id) << toQt(searchTerms(text)) << 0u;
    call(message, kActivateTimeLimit,
         [activated = std::move(report), method](const QDBusMessage& reply, milliseconds) {
           // Confirmed means only that the provider replied without an error, not that anything
           // became visible.
           const bool confirmed = reply.type() == QDBusMessage::ReplyMessage;
           activated(confirmed, confirmed ? std::string()
                                          : method.toStdString() + ": " +
                                                reply.errorName().toStdString() + ": " +
                                                reply.errorMessage().toStdString());
         });
    return;
  }

  QString busName = QString::fromStdString(provider.busName);
  if (busName.endsWith(QLatin1Char('*'))) {
    const auto owners = krunnerOwners_.find(provider.id);
    // A result given by a prefix search can be run only while its runner is on record. The prefix
    // itself is no bus name, so without a record there is nobody to call.
    if (owners == krunnerOwners_.end() || !owners->second.contains(result.id))
      return report(false, "no runner is known to have given " + result.id);
    busName = owners->second.at(result.id);
  }
  runMatch(busName, provider, result, std::move(report));
}

// Runs a KRunner match, first handing over an activation token if there is one and the runner
// takes it. The order is Introspect, SetActivationToken, Run, each sent only after the reply to
// the one before. Failures in the first two steps do not stop Run, whose reply alone decides what
// is reported.
void DBusSearchProviders::runMatch(const QString& busName, const SearchProvider& provider,
                                   const ProviderResult& result, Activated activated) {
  const QString path = QString::fromStdString(provider.objectPath);
  const QString matchId = QString::fromStdString(result.id);
  // Holds copies of all it needs, because it may run long after this method has returned and its
  // reference arguments are gone.
  auto run = [this, busName, path, matchId, activated = std::move(activated)] {
    auto message =
        QDBusMessage::createMethodCall(busName, path, kKrunnerInterface, QStringLiteral("Run"));
    message << matchId << QString();
    call(message, kActivateTimeLimit, [activated](const QDBusMessage& reply, milliseconds) {
      const bool confirmed = reply.type() == QDBusMessage::ReplyMessage;
      activated(confirmed, confirmed ? std::string()
                                     : "Run: " + reply.errorName().toStdString() + ": " +
                                           reply.errorMessage().toStdString());
    });
  };
  const std::string token = activationToken_ ? activationToken_() : std::string();
  // With no token source or an empty token, the two extra calls are skipped.
  if (token.empty()) return run();

  // Runners written before activation tokens existed do not have the method; asking them anyway
  // would only earn an error, so their introspection data is read first.
  auto introspect = QDBusMessage::createMethodCall(
      busName, path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
      QStringLiteral("Introspect"));
  call(introspect, kActivateTimeLimit,
       [this, busName, path, token, run](const QDBusMessage& reply, milliseconds) {
         // An error, an unexpected signature or a missing method all count as not offered, and the
         // match is run without the token.
         const bool offered =
             reply.type() == QDBusMessage::ReplyMessage &&
             reply.signature() == QLatin1String("s") &&
             introspectionOffers(reply.arguments().first().toString(), kKrunnerInterface,
                                 QStringLiteral("SetActivationToken"));
         if (!offered) return run();
         auto message = QDBusMessage::createMethodCall(busName, path, kKrunnerInterface,
                                                       QStringLiteral("SetActivationToken"));
         message << QString::fromStdString(token);
         // The token only helps; Run goes ahead whatever the runner made of it.
         call(message, kActivateTimeLimit, [run](const QDBusMessage&, milliseconds) { run(); });
       });
}

}  // namespace orvik
