#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "app/RequestLine.h"
#include "palette/AppModel.h"
#include "palette/ProviderSearch.h"

class QTimer;

namespace orvik {

class LinuxRuntime;

// The running launcher's answer to `orvik query`: the rows the command would print, ranked from
// the launcher's warm index and loaded stores. The palette's own model is only read, never
// steered: the ranking runs on a model of its own that takes the same data before each request.
// Window rows are those of the windows open at the request. With the search providers asked
// too, the answer waits for them, `kProviderWait` at most; the
// requests are answered one at a time, in order. Lives on the main thread with the runtime,
// which must outlive it.
class QueryService {
 public:
  using Reply = std::function<void(std::string answer)>;

  explicit QueryService(LinuxRuntime& runtime);
  ~QueryService();
  QueryService(const QueryService&) = delete;
  QueryService& operator=(const QueryService&) = delete;

  // Replies to a `kQueryVerb` request with the answer line (and payload): "ok <count>\n"
  // and the bytes the command prints, or "error <reason>\n" when the request is malformed or comes
  // from another environment (then the command looks the text up itself).
  void answer(const RequestLine& request, Reply reply);

 private:
  struct Pending {
    RequestLine request;
    Reply reply;
  };
  void answerNext();
  // Sets the text; the rows are final when `ready` runs. Other applications' windows are listed
  // afresh first, where the launcher offers them.
  void rank(const std::string& text, bool withProviders, std::function<void()> ready);
  void rankWithWindows(const std::string& text, bool withProviders, std::function<void()> ready);

  LinuxRuntime& runtime_;
  const std::string environment_;
  std::unique_ptr<AppModel> model_;
  std::unique_ptr<ProviderSearch> providerSearch_;
  // Whether the palette's index or history changed since they were last taken: copying
  // thousands of applications for every request would cost more than the rest of the answer.
  bool stale_ = true;
  std::size_t observer_;
  std::deque<Pending> pending_;
  bool answering_ = false;
  std::unique_ptr<QTimer> providerWait_;
};

}  // namespace orvik
