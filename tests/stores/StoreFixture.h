#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "stores/JsonStore.h"
#include "support/RecordingLog.h"
#include "support/TempDir.h"

namespace orvik::testing {

// A store over a fresh "Orvik" folder inside a temporary folder, with its log.
class StoreTest : public ::testing::Test {
 protected:
  std::filesystem::path folder() const { return dir.path() / "Orvik"; }
  std::filesystem::path file(const std::string& name) const { return folder() / name; }
  std::string write(const std::string& name, const std::string& text) const {
    return dir.write("Orvik/" + name, text).string();
  }
  // Everything in the folder, sorted, so stray temporary files show up.
  std::vector<std::string> folderContents() const {
    std::vector<std::string> names;
    if (!std::filesystem::is_directory(folder())) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  bool logged(LogLevel level, const std::string& message) const {
    return log.contains(LogCategory::store, level, message);
  }

  TempDir dir;
  RecordingLog log;
  JsonStore store{folder(), log};
};

}  // namespace orvik::testing
