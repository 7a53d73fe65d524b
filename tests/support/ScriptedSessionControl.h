#pragma once

#include <string>
#include <vector>

#include "platform/SessionControl.h"

namespace orvik::testing {

// The system's session commands as a script: each question and each call is kept until the test
// answers it.
class ScriptedSessionControl : public SessionControl {
 public:
  struct Call {
    SessionAction action;
    Done done;
  };

  void askPossible(Possible done) override { questions.push_back(std::move(done)); }
  void perform(SessionAction action, Done done) override {
    calls.push_back({action, std::move(done)});
  }

  // Answers every question asked so far.
  void allow(const std::vector<SessionAction>& actions) {
    auto asked = std::move(questions);
    questions.clear();
    for (auto& answer : asked)
      answer(actions);
  }
  std::vector<SessionAction> performed() const {
    std::vector<SessionAction> actions;
    for (const auto& call : calls)
      actions.push_back(call.action);
    return actions;
  }

  std::vector<Possible> questions;
  std::vector<Call> calls;
};

}  // namespace orvik::testing
