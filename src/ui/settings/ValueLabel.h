#pragma once

#include <QLabel>
#include <QString>

namespace orvik {

// A value shown beside its label, such as a version or a count. Screen readers get the label as
// its name and the value as its text: a plain label would offer only one of the two, and a row
// named after its label would hide what it says. Main thread.
class ValueLabel : public QLabel {
 public:
  explicit ValueLabel(const QString& value, QWidget* parent = nullptr);

  // The value as read out; what is drawn may dress it (a link, for instance).
  QString value() const { return value_; }
  void setValue(const QString& value);

 private:
  QString value_;
};

}  // namespace orvik
