#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvik::testing {

// What a test program sets up before its Qt application is made (support/QtTestMain.cpp), and
// keeps until its last case has run: variables that Qt or GLib read once, a private desktop, a
// home. Declared once at namespace scope in the test's file:
//
//   const testing::BeforeApplication privateDesktop(
//       [](int, char**) { return std::make_shared<testing::PrivateDesktop>(); });
//
// What the function returns lives until the application is gone; it may be null.
class BeforeApplication {
 public:
  using SetUp = std::function<std::shared_ptr<void>(int argc, char** argv)>;

  explicit BeforeApplication(SetUp setUp) { all().push_back(std::move(setUp)); }

  static std::vector<SetUp>& all() {
    static std::vector<SetUp> setUps;
    return setUps;
  }
};

}  // namespace orvik::testing
