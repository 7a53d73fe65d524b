#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/FileWatcher.h"
#include "platform/HttpClient.h"
#include "platform/MainQueue.h"
#include "platform/WindowSystem.h"
#include "platform/Workspace.h"
#include "stores/UsageSeeds.h"

namespace orvik::testing {

// Doubles for what the model does to the desktop. Each records what it was asked, in one shared
// list of effects when given one, so a test can check the order across them. Main thread.

struct Effects {
  std::vector<std::string> list;
  // Runs before each effect is recorded: to look at what was already saved at that moment.
  std::function<void()> before;
  void add(std::string effect) {
    if (before) before();
    list.push_back(std::move(effect));
  }
};

// Records "launch <path>" and "open <url>". Launches complete on the main queue with the failure
// set for that path, if any; opening answers `opens`.
class RecordingWorkspace : public Workspace {
 public:
  RecordingWorkspace(MainQueue& queue, Effects& effects) : queue_(queue), effects_(effects) {}

  void openApplication(const std::string& path, LaunchCompletion done) override {
    effects_.add("launch " + path);
    auto failure = failures.contains(path) ? std::optional(failures[path]) : std::nullopt;
    queue_.post([done = std::move(done), failure] { done(failure); });
  }
  bool openURL(const std::string& urlOrPath) override {
    effects_.add("open " + urlOrPath);
    return opens;
  }
  void revealFile(const std::string& path) override { effects_.add("reveal " + path); }

  std::map<std::string, std::string> failures;
  bool opens = true;

 private:
  MainQueue& queue_;
  Effects& effects_;
};

// Records "copy <text>".
class RecordingClipboard : public Clipboard {
 public:
  explicit RecordingClipboard(Effects& effects) : effects_(effects) {}
  bool setString(const std::string& text) override {
    contents = text;
    effects_.add("copy " + text);
    return true;
  }
  std::string contents;

 private:
  Effects& effects_;
};

// Records "window <raw value>".
class RecordingWindows : public WindowSystem {
 public:
  explicit RecordingWindows(Effects& effects) : effects_(effects) {}
  void performWindowAction(WindowAction action) override {
    effects_.add("window " + std::string(rawValue(action)));
  }
  bool supportsWindowCommands() const override { return supported; }
  bool supported = true;

 private:
  Effects& effects_;
};

// Gives the seeds the test sets, for those of the apps that have one; counts the calls.
class FakeSeeds : public UsageSeeds {
 public:
  std::map<std::string, LaunchStats> seedsFor(const std::vector<AppEntry>& apps) override {
    ++calls;
    std::map<std::string, LaunchStats> out;
    for (const auto& app : apps) {
      auto found = seeds.find(app.desktopFileID);
      if (found != seeds.end()) out.insert(*found);
    }
    return out;
  }
  std::map<std::string, LaunchStats> seeds;
  int calls = 0;
};

// Keeps each watch's change handler so the test can fire it, as the watcher thread would.
class ManualWatchService : public FileWatchService {
 public:
  std::unique_ptr<FileWatcher> watch(const std::vector<std::string>& folders,
                                     std::chrono::milliseconds,
                                     std::function<void()> onChange) override {
    watched = folders;
    handlers.push_back(std::move(onChange));
    return std::make_unique<FileWatcher>();
  }
  void fireLatest() {
    if (!handlers.empty()) handlers.back()();
  }
  std::vector<std::string> watched;
  std::vector<std::function<void()>> handlers;
};

// Holds each GET until the test answers it.
class ManualHttpClient : public HttpClient {
 public:
  void get(const std::string& url, Completion done) override {
    requests.push_back(url);
    pending.push_back(std::move(done));
  }
  void getWithin(const std::string& url, const HttpLimits& limits, Completion done) override {
    lastLimits = limits;
    get(url, std::move(done));
  }
  void answerAll(const HttpResult& result) {
    auto waiting = std::move(pending);
    pending.clear();
    for (auto& done : waiting)
      done(result);
  }
  std::vector<std::string> requests;
  std::vector<Completion> pending;
  std::optional<HttpLimits> lastLimits;
};

}  // namespace orvik::testing
