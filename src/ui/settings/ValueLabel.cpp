/*
 * Keeps a value apart from the text drawn and serves it to screen readers through Qt's
 * accessibility text interface. The first label built installs a factory for the whole process,
 * which answers only for labels of this type. The accessible object stores no text but asks the
 * widget each time, so changing the value only needs an event to announce it.
 */
#include "ui/settings/ValueLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace orvik {
namespace {

// A static text whose name comes from the widget's accessible name (the row's label) and whose
// text interface reads the value.
class ValueLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ValueLabelAccessible(ValueLabel* label)
      : QAccessibleWidget(label, QAccessible::StaticText) {}

  // The cast matters: the text interface is the second base class, so its address differs from
  // that of the whole object, and a void pointer can't be adjusted later.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text kind) const override {
    // Without a label of its own the value is all there is to name it by.
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) return value();
    return QAccessibleWidget::text(kind);
  }

  // The end offset is exclusive: for "1.2 (7)", 0 to 3 gives "1.2".
  QString text(int startOffset, int endOffset) const override {
    return value().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(value().size()); }

  // Read only, with no caret and nothing selected.
  void selection(int, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
  }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // The whole value is reported as a single run without attributes.
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

 private:
  QString value() const { return static_cast<ValueLabel*>(widget())->value(); }
};

QAccessibleInterface* makeValueLabelAccessible(const QString&, QObject* object) {
  // Null lets Qt go on to its other factories, so other widgets keep their usual interfaces.
  if (auto* label = dynamic_cast<ValueLabel*>(object)) return new ValueLabelAccessible(label);
  return nullptr;
}

}  // namespace

ValueLabel::ValueLabel(const QString& value, QWidget* parent) : QLabel(parent) {
  // A local static is initialized once, so many labels still install one factory. The comma
  // expression gives the void call a value to store.
  static const bool installed = (QAccessible::installFactory(makeValueLabelAccessible), true);
  (void)installed;
  setValue(value);
}

void ValueLabel::setValue(const QString& value) {
  // Kept because the update event carries both the old and the new text.
  const QString old = value_;
  value_ = value;
  setText(value);
  // By now value_ is the new one, so a reader that asks back on the event hears the new text.
  if (QAccessible::isActive() && old != value) {
    QAccessibleTextUpdateEvent event(this, 0, old, value);
    QAccessible::updateAccessibility(&event);
  }
}

}  // namespace orvik
