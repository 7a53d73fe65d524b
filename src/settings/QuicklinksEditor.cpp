/*
 * Keeps the rows being edited apart from saved_, the list last read or written, and writes only
 * when the two differ. Edits go through rowsChanged(), which restarts a single delayed save on the
 * main queue; savePending_ tells the destructor whether that save is still owed. Writing needs a
 * successful load first: rowsChanged() and save() both stop while loaded_ is false or unreadable_
 * is true. Rows are looked up by id, not by index, so a call for a removed row finds nothing.
 */
#include "settings/QuicklinksEditor.h"

#include <algorithm>

#include "palette/FallbackRows.h"
#include "stores/Quicklinks.h"

namespace orvik {
namespace {

// The alias, name or URL of `link`, as a reference of the same constness.
template <class Link>
auto& fieldOf(Link& link, QuicklinksEditor::Field field) {
  switch (field) {
    case QuicklinksEditor::Field::alias:
      return link.alias;
    case QuicklinksEditor::Field::name:
      return link.name;
    case QuicklinksEditor::Field::url:
      break;
  }
  return link.url;
}

}  // namespace

QuicklinksEditor::QuicklinksEditor(JsonStore& store, MainQueue& queue, Workspace& workspace)
    : store_(store), queue_(queue), workspace_(workspace) {}

QuicklinksEditor::~QuicklinksEditor() {
  if (savePending_) {
    // The queued task captures this, so it must be cancelled before the object goes; its save then
    // runs directly.
    pendingSave_.cancel();
    save();
  }
}

void QuicklinksEditor::load() {
  auto links = loadQuicklinks(store_);
  if (!links) {
    // Readability is announced only when it flips, so repeated failed tries do not notify again.
    // The rows in memory stay as they were.
    bool was = unreadable_;
    unreadable_ = true;
    // Nothing may be written over a file that could not be read.
    pendingSave_.cancel();
    savePending_ = false;
    if (!was) notify(Change::readability);
    return;
  }
  bool wasUnreadable = unreadable_;
  unreadable_ = false;
  // Copied before the loop below, which moves the links out and leaves them unusable for
  // comparison.
  saved_ = *links;
  rows_.clear();
  for (auto& link : *links)
    rows_.push_back({nextId_++, std::move(link)});
  loaded_ = true;
  // The new rows have new ids, so the old selection would name a row that no longer exists.
  if (selection_) {
    selection_.reset();
    notify(Change::selection);
  }
  if (wasUnreadable) notify(Change::readability);
  notify(Change::rows);
  // The save this schedules writes nothing if each loaded row has an alias and a URL, because
  // savable(rows_) then equals saved_.
  rowsChanged();
}

void QuicklinksEditor::add() {
  RowId id = nextId_++;
  rows_.push_back({id, {}});
  notify(Change::rows);
  rowsChanged();
  setSelection(id);
  focused_ = id;
  notify(Change::focus);
}

void QuicklinksEditor::remove() {
  if (!selection_) return;
  RowId id = *selection_;
  std::erase_if(rows_, [id](const Row& row) { return row.id == id; });
  selection_.reset();
  if (focused_ == id) focused_.reset();
  notify(Change::selection);
  notify(Change::rows);
  rowsChanged();
}

void QuicklinksEditor::revealFile() {
  workspace_.revealFile(store_.filePath(kQuicklinksFile).string());
}

std::string QuicklinksEditor::text(RowId row, Field field) const {
  for (const Row& r : rows_) {
    if (r.id == row) return fieldOf(r.link, field);
  }
  return {};
}

void QuicklinksEditor::setText(RowId row, Field field, const std::string& text) {
  for (Row& r : rows_) {
    if (r.id != row) continue;
    std::string& value = fieldOf(r.link, field);
    // Setting the same text again neither restarts the wait nor schedules a save.
    if (value == text) return;
    value = text;
    rowsChanged();
    return;
  }
}

bool QuicklinksEditor::fallback(RowId row) const {
  for (const Row& r : rows_) {
    if (r.id == row) return r.link.fallback;
  }
  return false;
}

void QuicklinksEditor::setFallback(RowId row, bool on) {
  for (Row& r : rows_) {
    if (r.id != row) continue;
    if (r.link.fallback == on) return;
    r.link.fallback = on;
    rowsChanged();
    return;
  }
}

bool QuicklinksEditor::canBeFallback(const Quicklink& link) {
  return canSearch(link.url);
}

void QuicklinksEditor::setFocused(std::optional<RowId> row) {
  if (focused_ == row) return;
  focused_ = row;
  notify(Change::focus);
  if (row) setSelection(row);
}

void QuicklinksEditor::setSelection(std::optional<RowId> row) {
  if (selection_ == row) return;
  selection_ = row;
  notify(Change::selection);
}

std::vector<Quicklink> QuicklinksEditor::savable(const std::vector<Row>& rows) {
  std::vector<Quicklink> links;
  for (const Row& row : rows) {
    if (!row.link.alias.empty() && !row.link.url.empty()) links.push_back(row.link);
  }
  return links;
}

void QuicklinksEditor::rowsChanged() {
  // A newer change restarts the wait, so a burst of edits is written once, after its last one.
  pendingSave_.cancel();
  savePending_ = false;
  if (!loaded_ || unreadable_) return;
  savePending_ = true;
  pendingSave_ = queue_.postAfter(kSaveDelay, [this] {
    // Cleared before saving, so the destructor does not take this save as still owed.
    savePending_ = false;
    save();
  });
}

void QuicklinksEditor::save() {
  if (!loaded_ || unreadable_) return;
  auto links = savable(rows_);
  // A new row without an alias or URL is left out by savable(). With one complete link saved and
  // one empty row added, both lists hold one link and nothing is written.
  if (links == saved_) return;
  store_.writeStore(links, kQuicklinksFile);
  saved_ = std::move(links);
}

void QuicklinksEditor::notify(Change change) {
  if (onChange_) onChange_(change);
}

}  // namespace orvik
