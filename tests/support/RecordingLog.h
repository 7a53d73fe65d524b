/*
 * Collects log lines in memory, in the order their writers get the lock, for a test to query. One
 * mutex guards the list, and queries work on a copy taken under it.
 */
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace orvik::testing {

struct LogEntry {
  LogCategory category;
  LogLevel level;
  std::string message;
  bool operator==(const LogEntry&) const = default;
};

// Keeps every line written, for assertions. Any thread.
class RecordingLog : public Log {
 public:
  void write(LogCategory category, LogLevel level, std::string message) override {
    std::lock_guard lock(mutex_);
    entries_.push_back({category, level, std::move(message)});
  }

  std::vector<LogEntry> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    // Takes no lock here: entries() locks the same non-recursive mutex, and the loop keeps its
    // returned copy alive.
    for (auto& e : entries())
      out.push_back(e.message);
    return out;
  }
  bool contains(LogCategory category, LogLevel level, const std::string& message) const {
    auto all = entries();
    // Compares whole entries, so part of a message does not match.
    return std::find(all.begin(), all.end(), LogEntry{category, level, message}) != all.end();
  }
  void clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
};

}  // namespace orvik::testing
