#pragma once

#include <QDialog>
#include <functional>

#include "app/UpdateRoles.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace orvik {

// The one small window of a user's update check: "Checking for updates…", then the outcome:
// up to date, a failure, or a newer release with its notes and "Download…", "Skip This Version"
// and "Remind Me Later". Main thread; the caller owns it.
class UpdateDialog : public QDialog, public UpdatePrompts {
  Q_OBJECT
 public:
  explicit UpdateDialog(QWidget* parent = nullptr);

  void showChecking() override;
  void showMessage(const std::string& message) override;
  void showUpdate(const UpdateOffer& offer, std::function<void(UpdateChoice)> choose) override;

 public slots:
  // Escape, the window's close button, "OK" and "Cancel": with a release on show, "Remind Me
  // Later".
  void reject() override;

 private:
  void present();
  void answer(UpdateChoice choice);

  QLabel* heading_;
  QLabel* detail_;
  QProgressBar* busy_;
  QTextBrowser* notes_;
  QPushButton* download_;
  QPushButton* skip_;
  QPushButton* later_;
  QPushButton* ok_;
  std::function<void(UpdateChoice)> choose_;
};

}  // namespace orvik
