/*
 * Builds the tab's sections once and connects each control to a setter of the view-model. Values
 * flow back through update(), which reads the whole state and sets every control from it; the
 * view-model's change callback, the shortcut recorder and the shortcut help all end there. The
 * flag updating_ separates the two directions, so that a switch set by update() is not taken for a
 * click by the user. Showing the tab refreshes the view-model.
 */
#include "ui/settings/GeneralSettingsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/SettingsTexts.h"
#include "ui/ShortcutHelpRow.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/ShortcutRecorder.h"

namespace orvik {

namespace Texts = SettingsTexts;

GeneralSettingsView::GeneralSettingsView(GeneralSettings::Services services,
                                         ShortcutSetting::Services shortcut,
                                         std::function<void()> checkForUpdates, ShortcutHelp help,
                                         QWidget* parent)
    : QWidget(parent),
      settings_(std::make_unique<GeneralSettings>(services)),
      shortcut_(std::make_unique<ShortcutSetting>(shortcut.defaults, shortcut.hotkey,
                                                  std::move(shortcut.onKeyDown))),
      shortcutHelp_(std::move(help)) {
  QVBoxLayout* page = makeSettingsPage(this);

  auto* shortcutSection = new FormSection({}, this);
  // The recorder works on the same ShortcutSetting whose warning and refusal update() reads.
  recorder_ = new ShortcutRecorder(*shortcut_, this);
  shortcutSection->addRow(qs(Texts::kShortcutLabel), recorder_);
  shortcutWarning_ = new WarningLabel({}, this);
  shortcutSection->addWidget(shortcutWarning_);
  shortcutHelpRow_ = new ShortcutHelpRow(this);
  shortcutHelpRow_->setOnTakeOver([this] {
    // The help's callbacks may be empty, as in the default argument, so each is tested before it
    // is called. The update() that follows fetches the advice again, since taking over may have
    // changed it.
    if (shortcutHelp_.takeOver) shortcutHelp_.takeOver();
    update();
  });
  shortcutHelpRow_->setOnOpenSettings([this] {
    if (shortcutHelp_.openDesktopSettings) shortcutHelp_.openDesktopSettings();
  });
  shortcutSection->addWidget(shortcutHelpRow_);
  shortcutSection->setFooter(Texts::kShortcutFooter);
  page->addWidget(shortcutSection);
  connect(recorder_, &ShortcutRecorder::settled, this, [this] { update(); });

  loginSection_ = new FormSection({}, this);
  openAtLogin_ = loginSection_->addSwitch(qs(Texts::kOpenAtLogin));
  approvalRow_ = new QWidget(this);
  auto* approval = new QHBoxLayout(approvalRow_);
  approval->setContentsMargins(0, 0, 0, 0);
  approval->addWidget(new WarningLabel(qs(Texts::kWaitingForApproval), approvalRow_));
  approval->addStretch(1);
  auto* openSettings = new QPushButton(qs(Texts::kOpenStartupSettings), approvalRow_);
  approval->addWidget(openSettings);
  loginSection_->addWidget(approvalRow_);
  buildFolderWarning_ = new WarningLabel(qs(Texts::kRunningFromBuildFolder), this);
  loginSection_->addWidget(buildFolderWarning_);
  page->addWidget(loginSection_);
  // The toggled signal fires for setChecked() as well as for clicks. Without the test of
  // updating_, each redraw would write the value just read back into the settings. The other
  // switches below follow the same pattern.
  connect(openAtLogin_, &QCheckBox::toggled, this, [this](bool on) {
    if (!updating_) settings_->setLoginEnabled(on);
  });
  connect(openSettings, &QPushButton::clicked, this, [this] { settings_->openStartupSettings(); });

  updatesSection_ = new FormSection({}, this);
  checkForUpdates_ = updatesSection_->addSwitch(qs(Texts::kCheckForUpdates));
  // This is the constructor's parameter, not the switch checkForUpdates_. With an empty function
  // no button is made; otherwise the function moves into the connection, which keeps it for as
  // long as the button lives.
  if (checkForUpdates) {
    auto* checkNow = new QPushButton(qs(Texts::kCheckNow), this);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(checkNow);
    updatesSection_->rows()->addLayout(row);
    connect(checkNow, &QPushButton::clicked, this,
            [check = std::move(checkForUpdates)] { check(); });
  }
  page->addWidget(updatesSection_);
  connect(checkForUpdates_, &QCheckBox::toggled, this, [this](bool on) {
    if (!updating_) settings_->setChecksForUpdates(on);
  });

  currencySection_ = new FormSection({}, this);
  currency_ = new QComboBox(this);
  currency_->setMinimumWidth(100);
  currencySection_->addRow(qs(Texts::kCurrencyLabel), currency_);
  currencySection_->setFooter(Texts::kCurrencyFooter);
  page->addWidget(currencySection_);
  // The activated signal comes only from the user's choice, not from clear(), addItems() or
  // setCurrentText(), so this handler needs no test of updating_.
  connect(currency_, &QComboBox::activated, this, [this](int index) {
    settings_->setDefaultCurrency(currency_->itemText(index).toStdString());
  });

  windowSection_ = new FormSection({}, this);
  windowActions_ = windowSection_->addSwitch(qs(Texts::kWindowActions));
  windowUnavailable_ = new WarningLabel(qs(Texts::kWindowActionsUnavailable), this);
  windowSection_->addWidget(windowUnavailable_);
  page->addWidget(windowSection_);
  connect(windowActions_, &QCheckBox::toggled, this, [this](bool on) {
    if (!updating_) settings_->setWindowActionsEnabled(on);
  });

  switchingSection_ = new FormSection({}, this);
  windowSwitching_ = switchingSection_->addSwitch(qs(Texts::kWindowSwitching));
  switchingUnavailable_ = new WarningLabel(qs(Texts::kWindowSwitchingUnavailable), this);
  switchingSection_->addWidget(switchingUnavailable_);
  page->addWidget(switchingSection_);
  connect(windowSwitching_, &QCheckBox::toggled, this, [this](bool on) {
    if (!updating_) settings_->setWindowSwitchingEnabled(on);
  });

  appearanceSection_ = new FormSection({}, this);
  appearance_ = appearanceSection_->addSwitch(qs(Texts::kAppearanceSwitching));
  page->addWidget(appearanceSection_);
  connect(appearance_, &QCheckBox::toggled, this, [this](bool on) {
    if (!updating_) settings_->setAppearanceSwitchingEnabled(on);
  });

  auto* sessionSection = new FormSection({}, this);
  sessionCommands_ = sessionSection->addSwitch(qs(Texts::kSessionCommands));
  sessionSection->setFooter(Texts::kSessionCommandsFooter);
  page->addWidget(sessionSection);
  connect(sessionCommands_, &QCheckBox::toggled, this, [this](bool on) {
    if (!updating_) settings_->setSessionCommandsEnabled(on);
  });

  // The callback is set only once every control exists, because update() touches them all. The
  // refresh after it reads the first values.
  settings_->setOnChange([this] { update(); });
  settings_->refresh();
}

GeneralSettingsView::~GeneralSettingsView() {
  // The members are destroyed after this body, so the callback is taken away first; a change
  // reported during teardown then cannot run update() on a view that is partly gone.
  settings_->setOnChange({});
}

void GeneralSettingsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Everything is read again whenever the tab comes on screen.
  settings_->refresh();
}

// This hides QWidget::update(): inside this class the name means reading all values again, not
// asking for a repaint.
void GeneralSettingsView::update() {
  // A call that arrives while the controls are being set is dropped, which stops a control's
  // signal from starting the redraw over.
  if (updating_) return;
  updating_ = true;
  const GeneralSettings& s = *settings_;

  const ShortcutAdvice advice = shortcutHelp_.advice ? shortcutHelp_.advice() : ShortcutAdvice{};
  shortcutHelpRow_->setAdvice(advice);
  // The desktop's own words on refused keys say more than the setting's, so only one shows.
  const auto& warning = shortcut_->warning();
  shortcutWarning_->setText(warning ? QString::fromStdString(*warning) : QString());
  // The setting's warning is hidden only when both conditions hold. If the desktop refused the
  // keys but advice.warning is empty, it still shows, so a refusal does not go unexplained.
  shortcutWarning_->setVisible(warning.has_value() &&
                               !(shortcut_->refusedByDesktop() && !advice.warning.empty()));

  openAtLogin_->setChecked(s.loginEnabled());
  approvalRow_->setVisible(s.showsApprovalRow());
  buildFolderWarning_->setVisible(s.showsBuildFolderWarning());
  loginSection_->setFooter(s.loginFooter());

  checkForUpdates_->setChecked(s.checksForUpdates());
  updatesSection_->setFooter(s.updatesFooter());

  QStringList codes;
  for (const auto& code : s.currencies())
    codes << QString::fromStdString(code);
  QStringList shown;
  for (int i = 0; i < currency_->count(); ++i)
    shown << currency_->itemText(i);
  // The list is rebuilt only when it differs, in content or order. With EUR, USD shown and EUR,
  // USD wanted nothing happens; with USD, EUR wanted it is cleared and filled again, which also
  // loses the current entry.
  if (shown != codes) {
    currency_->clear();
    currency_->addItems(codes);
  }
  // This has to follow the rebuild: a list that cannot be edited selects the entry with this text,
  // and keeps its current one if there is no match.
  currency_->setCurrentText(QString::fromStdString(s.defaultCurrency()));

  windowActions_->setChecked(s.windowActionsEnabled());
  windowUnavailable_->setVisible(s.showsWindowActionsUnavailableRow());
  windowSection_->setFooter(s.windowActionsFooter());

  windowSwitching_->setChecked(s.windowSwitchingEnabled());
  switchingUnavailable_->setVisible(s.showsWindowSwitchingUnavailableRow());
  switchingSection_->setFooter(s.windowSwitchingFooter());

  appearance_->setChecked(s.appearanceSwitchingEnabled());
  appearanceSection_->setFooter(s.appearanceFooter());
  sessionCommands_->setChecked(s.sessionCommandsEnabled());
  // Each path past the first line must reach this reset. A return added in between would leave the
  // flag set, and the guarded switches would stop saving the user's changes.
  updating_ = false;
}

}  // namespace orvik
