#pragma once

#include <QDialog>

namespace orvik {

// "About Orvik": the icon and name, the version and the credits, in the desktop's own dialog
// style. Main thread; the caller owns it.
class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent = nullptr);

  // Shows the dialog, or brings it forward when it is open already.
  void present();
};

}  // namespace orvik
