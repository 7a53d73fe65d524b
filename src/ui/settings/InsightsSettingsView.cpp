/*
 * Turns the stored counters into a formatted summary and lays it out as one section of totals
 * followed by one section for each kind. Nothing is updated in place: each load() reads the store,
 * formats for the locale and builds a new content widget inside the page layout.
 */
#include "ui/settings/InsightsSettingsView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "settings/InsightsSummary.h"
#include "settings/SettingsTexts.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/ValueLabel.h"

namespace orvik {
namespace {

void addLines(FormSection* section, const std::vector<InsightsLine>& lines) {
  for (const auto& line : lines) {
    auto* value = new ValueLabel(QString::fromStdString(line.value), section);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    section->addRow(QString::fromStdString(line.label), value);
  }
}

}  // namespace

InsightsSettingsView::InsightsSettingsView(JsonStore& store, const Clock& clock, std::string locale,
                                           QWidget* parent)
    : QWidget(parent), store_(store), clock_(clock), locale_(std::move(locale)) {
  page_ = new QVBoxLayout(this);
  page_->setContentsMargins(0, 0, 0, 0);
}

void InsightsSettingsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  load();
}

void InsightsSettingsView::load() {
  InsightsFormatter format(locale_);
  InsightsSummary summary = summarizeInsights(insightsToShow(store_, clock_), format);
  // Deleting the old widget takes its sections and labels with it and removes it from the page
  // layout, so repeated loads do not pile up. On the first load the pointer is null and this does
  // nothing.
  delete content_;
  content_ = new QWidget(this);
  QVBoxLayout* column = makeSettingsPage(content_);
  auto* totals = new FormSection({}, content_);
  addLines(totals, summary.totals);
  totals->setFooter(SettingsTexts::kInsightsFooter);
  column->addWidget(totals);
  for (const auto& kind : summary.kinds) {
    auto* section = new FormSection(QString::fromStdString(kind.header), content_);
    addLines(section, kind.lines);
    column->addWidget(section);
  }
  page_->addWidget(content_);
}

}  // namespace orvik
