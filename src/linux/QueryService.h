#pragma once

#include <memory>
#include <string>

#include "app/RequestLine.h"
#include "palette/AppModel.h"

namespace orvik {

class LinuxRuntime;

// The running launcher's answer to `orvik query`: the rows the command would print, ranked from
// the launcher's warm index and loaded stores. The palette's own model is only read, never
// steered: the ranking runs on a model of its own that takes the same data before each request.
// Lives on the main thread with the runtime, which must outlive it.
class QueryService {
 public:
  explicit QueryService(LinuxRuntime& runtime);
  ~QueryService();
  QueryService(const QueryService&) = delete;
  QueryService& operator=(const QueryService&) = delete;

  // The answer line (and payload) for a `kQueryVerb` request: "ok <count>\n"
  // and the bytes the command prints, or "error <reason>\n" when the request is malformed or comes
  // from another environment (then the command looks the text up itself).
  std::string answer(const RequestLine& request);

 private:
  LinuxRuntime& runtime_;
  const std::string environment_;
  std::unique_ptr<AppModel> model_;
  // Whether the palette's index or history changed since they were last taken: copying
  // thousands of applications for every request would cost more than the rest of the answer.
  bool stale_ = true;
  std::size_t observer_;
};

}  // namespace orvik
