#include "app/Updater.h"

namespace orvik {

bool updateChecksBuilt() {
  return ORVIK_UPDATE_CHECK;
}

std::string defaultUpdateFeedURL() {
  return ORVIK_UPDATE_FEED_URL;
}

// Turns the checker's reports into `pendingVersion`: a scheduled find sets it, everything the
// user does about an update clears it.
class Updater::Reminders : public UpdateReminders {
 public:
  explicit Reminders(std::function<void()> activate) : activate_(std::move(activate)) {}

  // Set once the checker exists; the updater owns both, so it outlives this.
  Updater* owner = nullptr;

  bool supportsGentleScheduledUpdateReminders() const override { return true; }

  void willHandleShowingUpdate(const std::string& displayVersion, bool userInitiated) override {
    if (!owner) return;
    owner->setPendingVersion(userInitiated ? std::nullopt : std::optional(displayVersion));
  }
  void didGiveUserAttention() override {
    if (owner) owner->setPendingVersion(std::nullopt);
  }
  void willFinishUpdateSession() override {
    if (owner) owner->setPendingVersion(std::nullopt);
  }
  void willShowModalAlert() override {
    if (activate_) activate_();
  }

 private:
  std::function<void()> activate_;
};

Updater::Updater(UpdateController::Services services, UpdateController::Build build,
                 UpdatePrompts& prompts, std::function<void()> activate)
    : reminders_(std::make_unique<Reminders>(std::move(activate))),
      controller_(
          std::make_unique<UpdateController>(services, std::move(build), *reminders_, prompts)) {
  controller_->startUpdater();
  reminders_->owner = this;
}

Updater::~Updater() = default;

void Updater::setPendingVersion(std::optional<std::string> version) {
  bool changed = version != pendingVersion_;
  pendingVersion_ = std::move(version);
  if (changed && onPendingChange) onPendingChange(pendingVersion_);
}

}  // namespace orvik
