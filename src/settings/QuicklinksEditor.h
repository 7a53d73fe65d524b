#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/MainQueue.h"
#include "platform/Workspace.h"
#include "stores/JsonStore.h"
#include "stores/Quicklink.h"

namespace orvik {

// The Quicklinks tab's table: rows of quicklinks edited in place and written back to
// "quicklinks.json" half a second after the last change, with no save button. An unreadable file
// is never written over: the tab explains it instead. Main thread; the services outlive it.
class QuicklinksEditor {
 public:
  static constexpr std::chrono::milliseconds kSaveDelay{500};

  using RowId = std::uint64_t;
  struct Row {
    RowId id = 0;  // fresh for every row made, by a load or an add; never stored
    Quicklink link;
    bool operator==(const Row&) const = default;
  };
  enum class Field { alias, name, url };
  // What changed, so the view redraws only that: the list of rows (a load, an add, a remove),
  // the selected row, the focused row, or whether the file could be read.
  enum class Change { rows, selection, focus, readability };

  QuicklinksEditor(JsonStore& store, MainQueue& queue, Workspace& workspace);
  // An edit still waiting for its save is written now, so closing the window loses nothing.
  ~QuicklinksEditor();
  QuicklinksEditor(const QuicklinksEditor&) = delete;
  QuicklinksEditor& operator=(const QuicklinksEditor&) = delete;

  void setOnChange(std::function<void(Change)> onChange) { onChange_ = std::move(onChange); }

  // Reads the file (a missing one starts with the examples). Each load makes new rows.
  void load();
  // Appends an empty row, selects it and focuses its alias.
  void add();
  // Removes the selected row, if any.
  void remove();
  // Shows "quicklinks.json" in the file manager.
  void revealFile();

  // A field of a row; empty when the row is gone.
  std::string text(RowId row, Field field) const;
  // Edits a field of a row; nothing happens when the row is gone.
  void setText(RowId row, Field field, const std::string& text);
  // Whether a row's quicklink is marked as a fallback; false when the row is gone.
  bool fallback(RowId row) const;
  // Marks or unmarks a row's quicklink as a fallback, saved as the fields are.
  void setFallback(RowId row, bool on);
  // Whether the mark means anything: only a template with a "{query}" slot can search for the
  // typed text. A mark on another template is kept, for when the slot comes back.
  static bool canBeFallback(const Quicklink& link);
  // Focus moving into a row's fields selects that row; focus leaving selects nothing new.
  void setFocused(std::optional<RowId> row);
  void setSelection(std::optional<RowId> row);

  const std::vector<Row>& rows() const { return rows_; }
  std::optional<RowId> selection() const { return selection_; }
  std::optional<RowId> focused() const { return focused_; }
  bool loaded() const { return loaded_; }
  bool unreadable() const { return unreadable_; }
  // The quicklinks as last read from or written to the file.
  const std::vector<Quicklink>& saved() const { return saved_; }

  // The rows worth keeping: those with an alias and a URL, in order (the name may be empty).
  static std::vector<Quicklink> savable(const std::vector<Row>& rows);

 private:
  void rowsChanged();
  void save();
  void notify(Change change);

  JsonStore& store_;
  MainQueue& queue_;
  Workspace& workspace_;
  std::function<void(Change)> onChange_;
  std::vector<Row> rows_;
  std::optional<RowId> selection_;
  std::optional<RowId> focused_;
  bool loaded_ = false;
  bool unreadable_ = false;
  std::vector<Quicklink> saved_;
  RowId nextId_ = 1;
  TaskHandle pendingSave_;
  bool savePending_ = false;
};

}  // namespace orvik
