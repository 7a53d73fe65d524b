#pragma once

#include <QWidget>
#include <string>

#include "platform/Clock.h"
#include "stores/JsonStore.h"

class QVBoxLayout;

namespace orvik {

// The Insights tab: how often the palette was summoned and what was picked, read from the stored
// counters each time the tab is shown, in the user's locale. Main thread.
class InsightsSettingsView : public QWidget {
 public:
  InsightsSettingsView(JsonStore& store, const Clock& clock, std::string locale,
                       QWidget* parent = nullptr);

  // Reads the counters and redraws.
  void load();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  JsonStore& store_;
  const Clock& clock_;
  std::string locale_;
  QVBoxLayout* page_;
  QWidget* content_ = nullptr;
};

}  // namespace orvik
