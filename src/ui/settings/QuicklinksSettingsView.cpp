/*
 * Shows the editor's quicklinks as rows of widgets and passes the user's edits back to it. Typing,
 * ticking and focus go to editor_, which answers with a Change; changed() then redraws just that
 * aspect. The map rows_ ties each row id to its widgets, and the fields and checkboxes carry the
 * same id as a property, so events can be traced back to a row. The fallback switch and search
 * engine below the table go through fallbackSettings_ instead. Rows are loaded when the tab is
 * shown, not in the constructor.
 */
#include "ui/settings/QuicklinksSettingsView.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "settings/SettingsTexts.h"
#include "ui/settings/SettingsForm.h"

namespace orvik {
namespace {

namespace Texts = SettingsTexts;
using Field = QuicklinksEditor::Field;

constexpr int kTableHeight = 230;
constexpr int kAliasWidth = 80;
constexpr int kNameWidth = 140;
constexpr int kFallbackWidth = 64;
// Header and rows share these widths and this gap, so their columns change together. The fixed
// columns take 80 + 140 + 64 = 284, three gaps 18 and the side margins 12; the URL gets what is
// left beyond these 314 pixels.
constexpr int kColumnGap = 6;

struct Column {
  Field field;
  std::string_view title;
  std::string_view placeholder;
  int width;  // 0: takes the rest
};
// The order here is the order from left to right, in the header and in each row.
constexpr Column kColumns[] = {
    {Field::alias, Texts::kAliasColumn, Texts::kAliasPlaceholder, kAliasWidth},
    {Field::name, Texts::kNameColumn, Texts::kNamePlaceholder, kNameWidth},
    {Field::url, Texts::kURLColumn, Texts::kURLPlaceholder, 0},
};

void placeInColumn(QHBoxLayout* row, QWidget* widget, const Column& column) {
  if (column.width > 0) {
    widget->setFixedWidth(column.width);
    row->addWidget(widget);
  } else {
    row->addWidget(widget, 1);
  }
}

}  // namespace

// The pointers do not own anything: the fields and the checkbox live inside `row`, and `row`
// inside the table. `fields` is indexed by the numeric value of Field, so those values must stay
// within 0 to 2, and another column needs a larger array.
struct QuicklinksSettingsView::RowWidgets {
  QWidget* row = nullptr;
  QLineEdit* fields[3] = {};
  QCheckBox* fallback = nullptr;
};

QuicklinksSettingsView::QuicklinksSettingsView(JsonStore& store, MainQueue& queue,
                                               Workspace& workspace, Defaults& defaults,
                                               QWidget* parent)
    : QWidget(parent),
      editor_(std::make_unique<QuicklinksEditor>(store, queue, workspace)),
      fallbackSettings_(defaults) {
  QVBoxLayout* page = makeSettingsPage(this);

  editorSection_ = new FormSection({}, this);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(6, 0, 6, 0);
  header->setSpacing(kColumnGap);
  for (const Column& column : kColumns) {
    auto* title = new QLabel(qs(column.title), this);
    QFont font = title->font();
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    placeInColumn(header, title, column);
  }
  auto* fallbackTitle = new QLabel(qs(Texts::kFallbackColumn), this);
  QFont fallbackFont = fallbackTitle->font();
  fallbackFont.setWeight(QFont::DemiBold);
  fallbackTitle->setFont(fallbackFont);
  fallbackTitle->setFixedWidth(kFallbackWidth);
  fallbackTitle->setAlignment(Qt::AlignCenter);
  header->addWidget(fallbackTitle);
  editorSection_->rows()->addLayout(header);

  table_ = new QWidget(this);
  table_->setAccessibleName("Quicklinks");
  // The table itself takes focus (Escape from a field), so that Delete there removes the row.
  table_->setFocusPolicy(Qt::ClickFocus);
  tableRows_ = new QVBoxLayout(table_);
  tableRows_->setContentsMargins(0, 0, 0, 0);
  tableRows_->setSpacing(2);
  // The stretch stays last, since syncRows() inserts rows ahead of it; it keeps a short list at
  // the top of the table.
  tableRows_->addStretch(1);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(table_);
  scroll_->setWidgetResizable(true);
  scroll_->setFixedHeight(kTableHeight);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Its fields take the keys; a stop on the frame around them would show no focus anywhere.
  scroll_->setFocusPolicy(Qt::NoFocus);
  editorSection_->addWidget(scroll_);
  // The WidgetShortcut context limits this to when the table itself has the focus. In a field,
  // Delete and Backspace keep editing text.
  auto* remove = new QShortcut(QKeySequence::Delete, table_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(remove, &QShortcut::activated, this, [this] { editor_->remove(); });
  auto* removeBack = new QShortcut(Qt::Key_Backspace, table_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(removeBack, &QShortcut::activated, this, [this] { editor_->remove(); });

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  add_ = new QToolButton(this);
  add_->setAutoRaise(true);
  add_->setIcon(settingsIcon({"list-add"}, ":/orvik/settings/add.svg",
                             palette().color(QPalette::WindowText)));
  add_->setText("+");
  add_->setToolTip(qs(Texts::kAddQuicklink));
  add_->setAccessibleName(qs(Texts::kAddQuicklink));
  remove_ = new QToolButton(this);
  remove_->setAutoRaise(true);
  remove_->setIcon(settingsIcon({"list-remove"}, ":/orvik/settings/remove.svg",
                                palette().color(QPalette::WindowText)));
  remove_->setText("\u2212");
  remove_->setToolTip(qs(Texts::kRemoveQuicklink));
  remove_->setAccessibleName(qs(Texts::kRemoveQuicklink));
  buttons->addWidget(add_);
  buttons->addWidget(remove_);
  buttons->addStretch(1);
  editorSection_->rows()->addLayout(buttons);
  editorSection_->setFooter(Texts::kQuicklinksFooter);
  page->addWidget(editorSection_);
  connect(add_, &QToolButton::clicked, this, [this] { editor_->add(); });
  // Ctrl+N adds a row as "+" does, wherever the keyboard is while the table is shown.
  auto* addByKeys = new QShortcut(QKeySequence::New, this, nullptr, nullptr, Qt::WindowShortcut);
  connect(addByKeys, &QShortcut::activated, this, [this] {
    // When the file is unreadable the editor section is hidden, and the key then adds nothing.
    if (isVisible() && editorSection_->isVisible()) add_->click();
  });
  connect(remove_, &QToolButton::clicked, this, [this] { editor_->remove(); });

  errorSection_ = new FormSection({}, this);
  auto* explanation = new QLabel(qs(Texts::kQuicklinksUnreadable), this);
  explanation->setWordWrap(true);
  explanation->setFixedWidth(kSettingsContentWidth - 64);
  errorSection_->addWidget(explanation);
  auto* actions = new QHBoxLayout;
  reveal_ = new QPushButton(qs(Texts::kShowInFileManager), this);
  retry_ = new QPushButton(qs(Texts::kTryAgain), this);
  actions->addWidget(reveal_);
  actions->addWidget(retry_);
  actions->addStretch(1);
  errorSection_->rows()->addLayout(actions);
  // Hidden until the editor reports a change of readability; changed() then swaps it with the
  // editor section.
  errorSection_->hide();
  page->addWidget(errorSection_);
  connect(reveal_, &QPushButton::clicked, this, [this] { editor_->revealFile(); });
  connect(retry_, &QPushButton::clicked, this, [this] { editor_->load(); });

  fallbacksSection_ = new FormSection({}, this);
  fallbacksSwitch_ = fallbacksSection_->addSwitch(qs(Texts::kFallbacksSwitch));
  engine_ = new QLineEdit(this);
  engine_->setPlaceholderText(qs(FallbackSettings::defaultEngine()));
  engine_->setMinimumWidth(320);
  fallbacksSection_->addRow(qs(Texts::kSearchEngineLabel), engine_);
  engineWarning_ = new WarningLabel({}, this);
  fallbacksSection_->addWidget(engineWarning_);
  fallbacksSection_->setFooter(Texts::kFallbacksFooter);
  page->addWidget(fallbacksSection_);
  connect(fallbacksSwitch_, &QCheckBox::toggled, this,
          [this](bool on) { fallbackSettings_.setEnabled(on); });
  // The textEdited signal comes from typing only, so the setText() in showFallbackSettings() does
  // not return here.
  connect(engine_, &QLineEdit::textEdited, this, [this](const QString& text) {
    fallbackSettings_.setEngine(text.trimmed().toStdString());
    showFallbackSettings();
  });
  showFallbackSettings();

  // Set after all widgets exist, since a change may touch any of them.
  editor_->setOnChange([this](QuicklinksEditor::Change change) { changed(change); });
  showSelection();
}

QuicklinksSettingsView::~QuicklinksSettingsView() {
  // The fields are children that the QWidget base deletes after this class's members, editor_
  // included, are gone. The callback and the event filters are removed first, so that a focus
  // change during teardown does not reach the editor.
  editor_->setOnChange({});
  for (auto& [id, row] : rows_) {
    for (QLineEdit* field : row->fields)
      field->removeEventFilter(this);
    row->fallback->removeEventFilter(this);
  }
}

QCheckBox* QuicklinksSettingsView::fallbackBox(QuicklinksEditor::RowId row) const {
  auto found = rows_.find(row);
  return found == rows_.end() ? nullptr : found->second->fallback;
}

// Runs when a row is made and after each change of its URL, since the URL decides whether the box
// can be used.
void QuicklinksSettingsView::showFallback(QuicklinksEditor::RowId row) {
  QCheckBox* box = fallbackBox(row);
  if (!box) return;
  Quicklink link{{}, {}, editor_->text(row, Field::url), editor_->fallback(row)};
  const bool meaningful = QuicklinksEditor::canBeFallback(link);
  // Unset and dimmed where the URL cannot take the text; the mark itself is kept.
  const QSignalBlocker quiet(box);
  // The signal blocker matters here: without it, clearing the box would send toggled(false) to
  // setFallback() and lose the mark. A marked row whose URL stops qualifying shows an empty,
  // dimmed box, and shows its tick again once the URL qualifies.
  box->setEnabled(meaningful);
  box->setChecked(meaningful && link.fallback);
  box->setToolTip(meaningful ? QString() : qs(Texts::kFallbackNeedsSlot));
  box->setAccessibleDescription(meaningful ? QString() : qs(Texts::kFallbackNeedsSlot));
}

void QuicklinksSettingsView::showFallbackSettings() {
  // Setting the switch from the stored value must not store it again.
  const QSignalBlocker quietSwitch(fallbacksSwitch_);
  fallbacksSwitch_->setChecked(fallbackSettings_.enabled());
  const QString engine = QString::fromStdString(fallbackSettings_.engine());
  // The comparison ignores outer spaces because the setting is stored trimmed. With "abc " typed
  // and "abc" stored the field is left alone; a setText() would remove the space and move the
  // caret while the user types.
  if (engine_->text().trimmed() != engine) {
    const QSignalBlocker quietEngine(engine_);
    engine_->setText(engine);
  }
  auto warning = fallbackSettings_.engineWarning();
  engineWarning_->setText(warning ? qs(*warning) : QString());
  engineWarning_->setVisible(warning.has_value());
}

bool QuicklinksSettingsView::holdsFocus(QuicklinksEditor::RowId row) const {
  auto found = rows_.find(row);
  // With no focused widget isAncestorOf() gets null and answers false, so the row then counts as
  // not focused.
  return found != rows_.end() && found->second->row->isAncestorOf(QApplication::focusWidget());
}

QLineEdit* QuicklinksSettingsView::field(QuicklinksEditor::RowId row, Field field) const {
  auto found = rows_.find(row);
  // Callers must expect null: the editor may name a row that has no widgets yet.
  if (found == rows_.end()) return nullptr;
  return found->second->fields[static_cast<int>(field)];
}

void QuicklinksSettingsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  editor_->load();
  showFallbackSettings();
}

void QuicklinksSettingsView::changed(QuicklinksEditor::Change change) {
  switch (change) {
    case QuicklinksEditor::Change::rows:
      syncRows();
      break;
    case QuicklinksEditor::Change::selection:
      showSelection();
      break;
    case QuicklinksEditor::Change::focus:
      // The editor asks for a row's alias after an add. A row whose field took focus itself
      // reports that too, and must keep it: taking it back to the alias from inside the field's
      // own focus-in would leave the keys in the alias while the caret blinks in the field.
      if (auto id = editor_->focused(); id && !holdsFocus(*id)) {
        if (QLineEdit* alias = field(*id, Field::alias)) {
          alias->setFocus(Qt::OtherFocusReason);
          // The focused row may lie outside the part of the table that is scrolled into view.
          scroll_->ensureWidgetVisible(alias);
        }
      }
      break;
    case QuicklinksEditor::Change::readability:
      // Both sections follow the same flag, so one of them shows and the other is hidden.
      editorSection_->setVisible(!editor_->unreadable());
      errorSection_->setVisible(editor_->unreadable());
      break;
  }
}

// Matches widgets to the editor's rows by id: first removes those whose row is gone, then makes
// the missing ones and puts all in order. A row that stays keeps its widgets, and with them the
// caret and undo history; its texts are not copied from the editor again.
void QuicklinksSettingsView::syncRows() {
  const auto& rows = editor_->rows();
  for (auto it = rows_.begin(); it != rows_.end();) {
    bool kept = std::any_of(rows.begin(), rows.end(),
                            [&](const QuicklinksEditor::Row& row) { return row.id == it->first; });
    if (kept) {
      ++it;
      continue;
    }
    // Deleting a field that has the focus sends a focus-out. With the filter still in place, that
    // would call the editor in the middle of this loop.
    for (QLineEdit* field : it->second->fields)
      field->removeEventFilter(this);
    it->second->fallback->removeEventFilter(this);
    delete it->second->row;
    // erase() returns the next entry, so the loop must not advance again here.
    it = rows_.erase(it);
  }
  int position = 0;
  for (const auto& row : rows) {
    // For a new id this lookup inserts an empty pointer, which is what marks the row as needing
    // widgets.
    auto& widgets = rows_[row.id];
    if (!widgets) {
      widgets = std::make_unique<RowWidgets>();
      widgets->row = new QWidget(table_);
      widgets->row->setAutoFillBackground(true);
      auto* line = new QHBoxLayout(widgets->row);
      line->setContentsMargins(6, 2, 6, 2);
      line->setSpacing(kColumnGap);
      for (const Column& column : kColumns) {
        auto* edit = new QLineEdit(widgets->row);
        edit->setPlaceholderText(qs(column.placeholder));
        edit->setAccessibleName(qs(column.title));
        // The text is set before textChanged is connected, so filling the field does not count as
        // an edit.
        edit->setText(QString::fromStdString(editor_->text(row.id, column.field)));
        // Long links show their beginning, where the host is.
        edit->setCursorPosition(0);
        edit->setProperty("quicklinkRow", QVariant::fromValue<qulonglong>(row.id));
        edit->installEventFilter(this);
        placeInColumn(line, edit, column);
        // The id and the field are captured by value, because the lambda outlives both loop
        // variables. For the URL the fallback box is checked again, after the editor has the new
        // text that showFallback() reads.
        connect(edit, &QLineEdit::textChanged, this,
                [this, id = row.id, f = column.field](const QString& text) {
                  editor_->setText(id, f, text.toStdString());
                  if (f == Field::url) showFallback(id);
                });
        widgets->fields[static_cast<int>(column.field)] = edit;
      }
      // A checkbox centred in its column, named by the column's title as the fields are.
      auto* cell = new QWidget(widgets->row);
      cell->setFixedWidth(kFallbackWidth);
      auto* centred = new QHBoxLayout(cell);
      centred->setContentsMargins(0, 0, 0, 0);
      widgets->fallback = new QCheckBox(cell);
      widgets->fallback->setAccessibleName(qs(Texts::kFallbackColumn));
      widgets->fallback->setProperty("quicklinkRow", QVariant::fromValue<qulonglong>(row.id));
      widgets->fallback->installEventFilter(this);
      centred->addWidget(widgets->fallback, 0, Qt::AlignCenter);
      line->addWidget(cell);
      connect(widgets->fallback, &QCheckBox::toggled, this,
              [this, id = row.id](bool on) { editor_->setFallback(id, on); });
      // The box is found through rows_, which already holds this entry.
      showFallback(row.id);
    }
    // Kept rows are inserted again too, which moves them. If a new row N comes before A and B, N
    // goes to 0, A to 1 and B to 2, with the stretch still behind them.
    tableRows_->insertWidget(position++, widgets->row);
  }
  showSelection();
  orderFocus();
}

void QuicklinksSettingsView::orderFocus() {
  // Rows are made as they are loaded or added, after everything else on the tab, so Qt would
  // visit them last. Tab goes as the tab reads instead: each row left to right, then the rows
  // in order, then the buttons under the table and the searches below it.
  QList<QWidget*> order{table_};
  for (const auto& row : editor_->rows()) {
    auto found = rows_.find(row.id);
    if (found == rows_.end()) continue;
    for (QLineEdit* each : found->second->fields)
      order << each;
    order << found->second->fallback;
  }
  // Buttons of the hidden section can stay in the chain, as Tab skips hidden widgets.
  order << add_ << remove_ << reveal_ << retry_ << fallbacksSwitch_ << engine_;
  // Each call places the second widget right after the first, so the pairs must be linked from
  // front to back.
  for (qsizetype i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(order[i - 1], order[i]);
}

void QuicklinksSettingsView::showSelection() {
  remove_->setEnabled(editor_->selection().has_value());
  for (auto& [id, widgets] : rows_) {
    // With no selection the comparison is false for every row, and all get the base colour.
    bool selected = editor_->selection() == id;
    widgets->row->setBackgroundRole(selected ? QPalette::Highlight : QPalette::Base);
  }
}

// Reports focus in a row's widgets to the editor. Moving from one field to the next gives a
// focus-out and then a focus-in, so the editor hears of no focus before it hears the new id.
bool QuicklinksSettingsView::eventFilter(QObject* watched, QEvent* event) {
  QVariant row = watched->property("quicklinkRow");
  if (row.isValid()) {
    auto id = row.value<qulonglong>();
    if (event->type() == QEvent::FocusIn) editor_->setFocused(id);
    if (event->type() == QEvent::FocusOut) editor_->setFocused(std::nullopt);
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      // With the focus on the table, its Delete and Backspace shortcuts apply. The key is
      // consumed, so Escape in a field does not also reach the window; other events pass on to the
      // widget.
      table_->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orvik
