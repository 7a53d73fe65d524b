#include "ui/DmenuRunner.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/DmenuCommand.h"
#include "app/FilterCommand.h"
#include "command/FilterRunner.h"
#include "linux/DesktopAppearance.h"
#include "linux/QtScreens.h"
#include "platform/Defaults.h"
#include "system/JournalLog.h"
#include "system/PaletteRoot.h"
#include "system/SystemClock.h"
#include "ui/CommandPanel.h"
#include "ui/PaletteController.h"
#include "ui/PaletteView.h"

namespace orvik {
namespace {

// No settings: the rows are the lines and nothing else (no window commands, no appearance
// switch), whatever the user configured for the palette.
class NoDefaults : public Defaults {
 public:
  std::optional<std::string> stringValue(std::string_view) const override { return std::nullopt; }
  void setString(std::string_view, std::string) override {}
  void remove(std::string_view) override {}
};

// Ends the run when the palette goes: Escape at once, whatever was typed, as scripts expect of
// a menu; hiding it any other way (focus lost) the same.
class DmenuExit : public QObject {
 public:
  using QObject::QObject;
  bool chosen = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      QCoreApplication::exit(1);
      return true;
    }
    // The palette hides itself before it performs the chosen row: look once that has happened.
    if (event->type() == QEvent::Hide) {
      QTimer::singleShot(0, this, [this] {
        if (!chosen) QCoreApplication::exit(1);
      });
    }
    return QObject::eventFilter(watched, event);
  }
};

bool hasEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

int runDmenuCommand(int argc, char** argv, const std::vector<std::string>& args) {
  auto parsed = parseDmenuArguments(args);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    std::fprintf(stderr, "orvik: %s (see orvik --help)\n", error->reason.c_str());
    return 2;
  }
  const auto& request = std::get<DmenuRequest>(parsed);
  if (request.help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (!hasEnvironment("DISPLAY") && !hasEnvironment("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "orvik dmenu: no graphical session (DISPLAY and WAYLAND_DISPLAY are "
                 "unset); try: orvik filter TEXT\n");
    return 2;
  }
  const auto input = readStandardInput();
  if (!input) {
    std::fprintf(stderr, "orvik dmenu: could not read the lines from stdin\n");
    return 1;
  }
  const auto lines = splitLines(*input);

  QApplication application(argc, argv);
  QApplication::setApplicationName("Orvik");
  QApplication::setDesktopFileName("org.orvik.Orvik");
  QApplication::setWindowIcon(QIcon(":/orvik/org.orvik.Orvik.svg"));
  QIcon::setFallbackThemeName("Adwaita");

  JournalLog log(false);
  SystemClock clock;
  NoDefaults defaults;
  QtScreens screens;
  DesktopAppearance appearance;
  auto choices = PaletteRoot::makeChoiceModel(
      AppModel::Services{clock, defaults, screens, appearance}, choicesFromLines(lines));
  AppModel& model = *choices;

  DmenuExit exit;
  PaletteController::Actions actions;
  actions.perform = [&](const PaletteItem& row) {
    const auto index = chosenLine(row, lines.size());
    if (!index) return;
    exit.chosen = true;
    const std::string chosen = std::string(lines[*index]) + "\n";
    const bool written = std::fwrite(chosen.data(), 1, chosen.size(), stdout) == chosen.size() &&
                         std::fflush(stdout) == 0;
    QCoreApplication::exit(written ? 0 : 1);
  };
  actions.isDark = [&appearance] { return appearance.isDark(); };
  PaletteController palette(model, std::move(actions), screens, log, nullptr);
  if (!request.prompt.empty())
    palette.view().searchField()->setPlaceholderText(QString::fromStdString(request.prompt));

  // Installed after the palette's own filter, so this one sees Escape first.
  palette.view().searchField()->installEventFilter(&exit);
  palette.panel().installEventFilter(&exit);
  palette.present();
  return application.exec();
}

}  // namespace orvik
