#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/SearchProviders.h"

class QDBusMessage;

namespace orvik {

// The desktop's search providers over D-Bus: GNOME Shell's SearchProvider2 and KRunner's D-Bus
// runners. Every call is asynchronous, each with the search's time limit, and no provider is
// started before a search asks it. Results are checked and cleaned by ProviderReplies.
// Main thread. Calls under way end with the object: their callbacks never run after it is gone.
class DBusSearchProviders : public QObject, public SearchProviders {
 public:
  // The activation token handed to a KRunner runner before it performs a result, so that the
  // window it opens may take the focus. Empty when there is none.
  using ActivationToken = std::function<std::string()>;

  explicit DBusSearchProviders(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);
  ~DBusSearchProviders() override;

  void setActivationToken(ActivationToken token) { activationToken_ = std::move(token); }

  TaskHandle search(const SearchProvider& provider, const std::string& text, std::size_t limit,
                    std::chrono::milliseconds timeLimit, Answered answered) override;
  void cancelSearches() override;
  void activate(const SearchProvider& provider, const ProviderResult& result,
                const std::string& text, Activated activated) override;

 private:
  struct Search;
  // What a GNOME provider last answered, so that a longer text searches only among its results.
  struct GnomeMemory {
    std::vector<std::string> terms;
    std::vector<std::string> ids;
    std::uint64_t serial = 0;
    int underWay = 0;
    QString busName;
    QString objectPath;
  };
  using Reply = std::function<void(const QDBusMessage& reply, std::chrono::milliseconds elapsed)>;

  void call(const QDBusMessage& message, std::chrono::milliseconds timeLimit, Reply onReply);
  void later(std::shared_ptr<Search> search, ProviderAnswer answer);
  void finish(const std::shared_ptr<Search>& search, ProviderAnswer answer);

  void searchGnome(const std::shared_ptr<Search>& search);
  void askMetas(const std::shared_ptr<Search>& search, std::vector<std::string> ids);
  void searchKrunner(const std::shared_ptr<Search>& search);
  void matchOn(const std::shared_ptr<Search>& search, const QStringList& names);
  void endMatching(const std::shared_ptr<Search>& search);
  void runMatch(const QString& busName, const SearchProvider& provider,
                const ProviderResult& result, Activated activated);

  QDBusConnection bus_;
  ActivationToken activationToken_;
  std::uint64_t nextSerial_ = 0;
  std::map<std::string, GnomeMemory> gnome_;
  // KRunner providers named by a prefix: which bus name gave each recent match id.
  std::map<std::string, std::map<std::string, QString>> krunnerOwners_;
};

}  // namespace orvik
