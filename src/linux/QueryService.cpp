/*
 * Answers queries inside the running launcher, ranking them on a second model. A request is
 * queued, checked for its shape and environment key, then ranked: the open windows are refreshed
 * first where they are offered, data marked stale is copied from the launcher's model, and with
 * providers the result waits until they settle or a timer fires. Sending the reply frees the
 * service for the next request in the queue.
 */
#include "linux/QueryService.h"

#include <QTimer>

#include "app/QueryCommand.h"
#include "linux/LinuxRuntime.h"
#include "stores/Quicklinks.h"
#include "system/RuntimeEnvironment.h"

namespace orvik {

QueryService::QueryService(LinuxRuntime& runtime)
    : runtime_(runtime),
      environment_(queryEnvironmentKey()),
      model_(runtime.palette().makeAnsweringModel()),
      providerWait_(std::make_unique<QTimer>()) {
  // The observer only sets a flag; the copying is left to the next request, so several changes
  // between two requests cost one copy.
  observer_ = runtime.model().addObserver([this](ModelField field) {
    if (field == ModelField::apps || field == ModelField::ranker || field == ModelField::picks ||
        field == ModelField::rates)
      stale_ = true;
  });
  providerWait_->setSingleShot(true);
}

QueryService::~QueryService() {
  // The observer captures this service, so it has to be removed before the service is gone.
  runtime_.model().removeObserver(observer_);
}

void QueryService::answer(const RequestLine& request, Reply reply) {
  pending_.push_back({request, std::move(reply)});
  if (!answering_) answerNext();
}

// Takes requests from the front until one has to be ranked. A refused one is answered on the spot
// and the method calls itself for the next.
void QueryService::answerNext() {
  if (pending_.empty()) {
    answering_ = false;
    return;
  }
  answering_ = true;
  Pending next = std::move(pending_.front());
  pending_.pop_front();
  const auto& args = next.request.arguments;
  // The arguments are the format, the environment key and the text, with the providers word as an
  // optional fourth. Four arguments ending in another word leave this false and fail the size
  // check below.
  const bool providers = args.size() == 4 && args[3] == kProvidersArgument;
  QueryRequest request;
  if (next.request.verb != kQueryVerb || (args.size() != 3 && !providers) ||
      !readOutputFormat(args[0], request)) {
    answering_ = false;
    next.reply("error malformed query\n");
    return answerNext();
  }
  if (args[1] != environment_) {
    answering_ = false;
    next.reply("error other environment\n");
    return answerNext();
  }
  request.text = args[2];
  request.providers = providers;
  model_->setExplaining(request.explain);
  rank(request.text, providers, [this, request, reply = std::move(next.reply)] {
    reply(payloadAnswer(queryOutput(request, *model_)));
    answering_ = false;
    // Later: this may run inside the search's own call.
    if (!pending_.empty()) {
      // Waiting for the next turn of the event loop lets the search's call return before the model
      // gets another text. A request arriving in between may have restarted the queue, hence the
      // second look at the flag.
      QTimer::singleShot(0, providerWait_.get(), [this] {
        if (!answering_) answerNext();
      });
    }
  });
}

void QueryService::rank(const std::string& text, bool withProviders, std::function<void()> ready) {
  OpenWindowList& windows = runtime_.palette().openWindows();
  if (!windows.offered()) {
    rankWithWindows(text, withProviders, std::move(ready));
    return;
  }
  windows.refresh([this, text, withProviders, ready = std::move(ready)]() mutable {
    rankWithWindows(text, withProviders, std::move(ready));
  });
}

void QueryService::rankWithWindows(const std::string& text, bool withProviders,
                                   std::function<void()> ready) {
  // The same data a cold look-up loads: the launcher's index and stores as they are now, and
  // the quicklinks as stored (the palette itself reloads them only when it is shown).
  if (stale_) {
    const AppModel& live = runtime_.model();
    model_->setApps(live.apps());
    model_->setRanker(live.ranker());
    model_->setPicks(live.picks());
    model_->setRates(live.rates());
    stale_ = false;
  }
  model_->setQuicklinks(loadQuicklinks(runtime_.store()).value_or(std::vector<Quicklink>()));
  // A change of running applications does not mark the data stale, so they are taken again for
  // every request.
  model_->setRunningApps(runtime_.model().runningApps());
  SearchProviders* providers = withProviders ? runtime_.searchProviders() : nullptr;
  if (!providers) {
    // A search left from an earlier request works on this same model, so it is dropped before the
    // new text is set.
    providerSearch_.reset();
    model_->clearQuery();
    model_->setQuery(text);
    ready();
    return;
  }
  if (!providerSearch_) {
    providerSearch_ =
        std::make_unique<ProviderSearch>(*model_, runtime_.palette().providerCatalog(),
                                         ProviderSearch::Roles{*providers, runtime_.log()});
  }
  // Asked afresh each time: the same text again must ask the providers again.
  model_->clearQuery();
  model_->setQuery(text);
  // The timer and the search share one callback. Whichever comes first empties it, and the other
  // then finds nothing to run.
  auto done = std::make_shared<std::function<void()>>(std::move(ready));
  auto finish = [this, done] {
    if (!*done) return;
    providerWait_->stop();
    // Each request connects the timer anew, so its connection is removed here; otherwise old ones
    // would pile up.
    providerWait_->disconnect();
    auto ready = std::move(*done);
    *done = nullptr;
    ready();
  };
  QObject::connect(providerWait_.get(), &QTimer::timeout, finish);
  providerWait_->start(kProviderWait);
  providerSearch_->whenSettled(finish);
}

}  // namespace orvik
