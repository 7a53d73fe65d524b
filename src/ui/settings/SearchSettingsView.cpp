/*
 * Shows one master switch and a list of search providers with a switch each, and keeps them in
 * step with `settings_`. A toggle calls a setter there, and the change callback runs `refresh()`,
 * which writes the model's state back into the widgets with their signals blocked. `boxes_` and
 * `details_` run parallel to the provider rows by index, and `shown_` remembers the rows last
 * drawn. So `rebuild()` has to run before the widgets are updated whenever the lines differ.
 */
#include "ui/settings/SearchSettingsView.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "linux/ThemeIconProvider.h"
#include "settings/SettingsTexts.h"
#include "ui/settings/SettingsForm.h"

namespace orvik {
namespace {

constexpr int kIconSize = 24;

// The form of the name picks the source. The ".desktop" test comes first because an entry's path,
// such as "/usr/share/applications/a.desktop", starts with a slash too and would otherwise be
// loaded as an image file.
QIcon providerIcon(const std::string& name, IconProvider* icons) {
  QString text = QString::fromStdString(name);
  if (name.ends_with(".desktop") && icons) return qIcon(icons->iconForPath(name));
  if (text.startsWith(QLatin1Char('/'))) return QIcon(text);
  if (!text.isEmpty()) return QIcon::fromTheme(text, ThemeIconProvider::genericIcon());
  return ThemeIconProvider::genericIcon();
}

}  // namespace

SearchSettingsView::SearchSettingsView(ProviderCatalog& catalog, Defaults& defaults,
                                       IconProvider* icons, QWidget* parent)
    : QWidget(parent), settings_(catalog, defaults), icons_(icons) {
  auto* page = makeSettingsPage(this);
  auto* top = new FormSection;
  enabled_ = top->addSwitch(qs(SettingsTexts::kSearchProvidersSwitch));
  page->addWidget(top);

  list_ = new FormSection;
  rowsHolder_ = new QWidget;
  rows_ = new QVBoxLayout(rowsHolder_);
  rows_->setContentsMargins(0, 0, 0, 0);
  list_->addWidget(rowsHolder_);
  list_->setFooter(SettingsTexts::kSearchProvidersFooter);
  page->addWidget(list_);
  page->addStretch(1);

  connect(enabled_, &QCheckBox::toggled, this, [this](bool on) { settings_.setEnabled(on); });
  settings_.setOnChange([this] { refresh(); });
  refresh();
}

QList<QCheckBox*> SearchSettingsView::providerSwitches() const {
  return rowsHolder_->findChildren<QCheckBox*>(QString(), Qt::FindChildrenRecursively);
}

void SearchSettingsView::refresh() {
  {
    // Unblocked, `setChecked()` would emit `toggled` and send the value just read from the model
    // back to it as if the user had chosen it.
    QSignalBlocker quiet(enabled_);
    enabled_->setChecked(settings_.enabled());
  }
  auto rows = settings_.rows();
  // Leaves out `on`, `switchable` and `note`, which the loop below updates on existing widgets.
  // The sizes are compared before this is used, since `std::equal` reads as many elements from
  // `shown_` as `rows` holds.
  auto sameLine = [](const SearchSettings::Row& a, const SearchSettings::Row& b) {
    return a.id == b.id && a.name == b.name && a.iconName == b.iconName && a.source == b.source;
  };
  // Switches change in place, so the keyboard's focus stays on the one just toggled; only a
  // provider coming, going or renamed builds the list anew.
  if (rows.size() != shown_.size() ||
      !std::equal(rows.begin(), rows.end(), shown_.begin(), sameLine))
    rebuild(rows);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    QSignalBlocker quiet(boxes_[i]);
    boxes_[i]->setChecked(rows[i].on);
    boxes_[i]->setEnabled(rows[i].switchable);
    QString detail = qs(rows[i].note.empty() ? rows[i].source : rows[i].note);
    details_[i]->setText(detail);
    boxes_[i]->setAccessibleDescription(detail);
  }
  // Moved only now, because the loop above still reads `rows`.
  shown_ = std::move(rows);
  // While Orvik's switch for all is off the list stays readable but greyed.
  rowsHolder_->setEnabled(settings_.enabled());
}

void SearchSettingsView::rebuild(const std::vector<SearchSettings::Row>& rows) {
  // `takeAt()` gives up the layout item but not its widget, so both need deleting. The widget goes
  // later because a toggle may lead back here while its own box is still emitting the signal.
  while (QLayoutItem* item = rows_->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  boxes_.clear();
  details_.clear();
  if (rows.empty()) {
    auto* empty = new QLabel(qs(SettingsTexts::kNoSearchProviders), rowsHolder_);
    empty->setEnabled(false);
    rows_->addWidget(empty);
  }
  for (const auto& row : rows) {
    auto* line = new QWidget(rowsHolder_);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 2, 0, 2);
    auto* icon = new QLabel(line);
    icon->setPixmap(providerIcon(row.iconName, icons_).pixmap(kIconSize, kIconSize));
    // A pixmap can come out smaller than asked for; the fixed size keeps the names aligned.
    icon->setFixedSize(kIconSize, kIconSize);
    layout->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new QLabel(QString::fromStdString(row.name), line);
    texts->addWidget(name);
    auto* detail = new QLabel(line);
    QFont small = detail->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    detail->setFont(small);
    // Secondary, like the footers; a disabled label would be too faint to read.
    detail->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(detail);
    layout->addLayout(texts, 1);
    auto* box = new QCheckBox(line);
    box->setAccessibleName(QString::fromStdString(row.name));
    name->setBuddy(box);
    layout->addWidget(box);
    // The id is copied, as `rows` is gone by the time of a click.
    connect(box, &QCheckBox::toggled, this,
            [this, id = row.id](bool on) { settings_.setProviderOn(id, on); });
    rows_->addWidget(line);
    boxes_.push_back(box);
    details_.push_back(detail);
  }
}

}  // namespace orvik
