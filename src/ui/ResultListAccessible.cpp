/*
 * Presents the drawn result list to screen readers as a list with one child for each row. Qt gets
 * the list's interface from the factory; row interfaces are made on demand by `child`, registered
 * with Qt and remembered by id. A change of results drops them all, then announces the new order
 * and the highlighted row, while a change of selection only announces the row. A row stores just
 * its index and looks up its item, text and position at each question.
 */
#include "ui/ResultListAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>
#include <vector>

#include "ui/PaletteView.h"

namespace orvik {
namespace {

class ListAccessible;

// One drawn row. Not backed by a widget; it reads the model through the list each time.
class RowAccessible : public QAccessibleInterface {
 public:
  RowAccessible(ListAccessible& list, int row) : list_(list), row_(row) {}

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override;

 private:
  const PaletteItem* item() const;

  ListAccessible& list_;
  int row_;
};

class ListAccessible : public QAccessibleWidget {
 public:
  explicit ListAccessible(ResultList* list)
      : QAccessibleWidget(list, QAccessible::List, QStringLiteral("Results")),
        resultList_(list),
        model_(list->model()) {
    observer_ = model_.addObserver([this](ModelField field) { changed(field); });
  }
  // May run while the list is being destroyed, when it is a ResultList no more: only the model,
  // which outlives it, is touched here.
  ~ListAccessible() override {
    model_.removeObserver(observer_);
    dropRows();
  }

  ResultList* list() const { return resultList_; }
  const AppModel& model() const { return model_; }

  int childCount() const override { return static_cast<int>(model().results().size()); }
  // A zero id marks a row nobody has asked for yet. Registering hands the interface to Qt, and
  // keeping the id makes later calls for that row return the same object until the results change.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    if (rows_.size() != static_cast<std::size_t>(childCount())) rows_.assign(childCount(), 0);
    QAccessible::Id& id = rows_[static_cast<std::size_t>(index)];
    if (!id) {
      id = QAccessible::registerAccessibleInterface(
          new RowAccessible(const_cast<ListAccessible&>(*this), index));
    }
    return QAccessible::accessibleInterface(id);
  }
  // Looks only among the rows already made: one never handed out cannot be what the caller holds.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i] && QAccessible::accessibleInterface(rows_[i]) == child)
        return static_cast<int>(i);
    }
    return -1;
  }
  QAccessibleInterface* focusChild() const override {
    auto selected = selectedRow();
    return selected ? child(*selected) : nullptr;
  }
  // Takes screen coordinates. A point in the padding or in a group heading has no row and gives
  // null.
  QAccessibleInterface* childAt(int x, int y) const override {
    QPoint local = list()->viewport()->mapFromGlobal(QPoint(x, y));
    auto row = list()->rowAt(local);
    return row ? child(static_cast<int>(*row)) : nullptr;
  }

  std::optional<int> selectedRow() const {
    if (!model().selectedItem()) return std::nullopt;
    return static_cast<int>(model().selection());
  }

 private:
  // Qt owns the registered rows, so they are deleted through it by id; a pointer got from `child`
  // earlier is dead afterwards.
  void dropRows() {
    for (QAccessible::Id id : rows_) {
      if (id) QAccessible::deleteAccessibleInterface(id);
    }
    rows_.clear();
  }

  void changed(ModelField field) {
    if (field == ModelField::results) {
      // Dropped before the event goes out, because a reader may answer it by asking for children
      // at once and must get new ones.
      dropRows();
      QAccessibleEvent reorder(list(), QAccessible::ObjectReorder);
      QAccessible::updateAccessibility(&reorder);
      announceSelection();
    } else if (field == ModelField::selection) {
      announceSelection();
    }
  }

  // The highlighted row becomes the focused one, so a screen reader reads it as it moves.
  void announceSelection() {
    auto selected = selectedRow();
    // A hidden list stays silent, though the model may go on changing.
    if (!selected || !list()->isVisible()) return;
    QAccessibleInterface* row = child(*selected);
    if (!row) return;
    QAccessibleEvent focus(row, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    QAccessibleEvent selection(row, QAccessible::Selection);
    QAccessible::updateAccessibility(&selection);
  }

  ResultList* const resultList_;
  AppModel& model_;
  std::size_t observer_;
  // Ids by row index, filled by the const `child`, hence mutable.
  mutable std::vector<QAccessible::Id> rows_;
};

// A row is valid while its index is still within the results; `child` makes none with a negative
// index.
bool RowAccessible::isValid() const {
  return row_ < list_.childCount();
}

QWindow* RowAccessible::window() const {
  return list_.window();
}

QAccessibleInterface* RowAccessible::parent() const {
  return &list_;
}

const PaletteItem* RowAccessible::item() const {
  const auto& results = list_.model().results();
  if (row_ < 0 || row_ >= static_cast<int>(results.size())) return nullptr;
  return &results[static_cast<std::size_t>(row_)];
}

QString RowAccessible::text(QAccessible::Text t) const {
  const PaletteItem* shown = item();
  if (!shown) return {};
  if (t == QAccessible::Name) return QString::fromStdString(shown->title());
  if (t == QAccessible::Description) {
    auto subtitle = list_.model().subtitle(*shown);
    return subtitle ? QString::fromStdString(*subtitle) : QString();
  }
  return {};
}

// In screen coordinates, even for a row scrolled out of view, which `state` marks as off screen.
QRect RowAccessible::rect() const {
  ResultList* list = list_.list();
  QRect local = list->rowRect(row_);
  return QRect(list->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State RowAccessible::state() const {
  QAccessible::State state;
  state.selectable = true;
  state.focusable = true;
  bool selected = list_.selectedRow() == row_;
  state.selected = selected;
  state.focused = selected;
  QRect visible = list_.list()->viewport()->rect();
  if (!visible.intersects(list_.list()->rowRect(row_))) state.offscreen = true;
  return state;
}

// Tests the object's real type, as `ResultList` declares no Q_OBJECT and its Qt class name is that
// of a base class. Null for anything else leaves the object to Qt's other factories.
QAccessibleInterface* makeListAccessible(const QString&, QObject* object) {
  if (auto* list = dynamic_cast<ResultList*>(object)) return new ListAccessible(list);
  return nullptr;
}

}  // namespace

// Each `PaletteView` calls this while it is built. The flag is a plain bool without a lock, which
// is enough on one thread.
void installResultListAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(makeListAccessible);
}

}  // namespace orvik
