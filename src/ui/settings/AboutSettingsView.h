#pragma once

#include <QWidget>

#include "platform/Workspace.h"

namespace orvik {

// The About tab: the version, the application id and the credits, whose links open in the
// browser. Main thread.
class AboutSettingsView : public QWidget {
 public:
  explicit AboutSettingsView(Workspace& workspace, QWidget* parent = nullptr);
};

}  // namespace orvik
