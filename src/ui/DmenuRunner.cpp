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
#include "linux/DesktopAppearance.h"
#include "linux/QtScreens.h"
#include "platform/Defaults.h"
#include "system/JournalLog.h"
#include "system/PaletteRoot.h"
#include "system/StandardInput.h"
#include "system/SystemClock.h"
#include "ui/ApplicationSetup.h"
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

std::variant<int, std::string> chooseLine(int argc, char** argv, const DmenuRequest& request) {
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
  setUpApplication();

  JournalLog log(false);
  SystemClock clock;
  NoDefaults defaults;
  QtScreens screens;
  DesktopAppearance appearance;
  auto choices = PaletteRoot::makeChoiceModel(
      AppModel::Services{clock, defaults, screens, appearance}, choicesFromLines(lines));
  AppModel& model = *choices;

  DmenuExit exit;
  std::optional<std::string> chosen;
  PaletteController::Actions actions;
  actions.perform = [&](const PaletteItem& row) {
    const auto index = chosenLine(row, lines.size());
    if (!index) return;
    exit.chosen = true;
    chosen = std::string(lines[*index]) + "\n";
    QCoreApplication::exit(0);
  };
  actions.isDark = [&appearance] { return appearance.isDark(); };
  PaletteController palette(model, std::move(actions), screens, log, nullptr);
  if (!request.prompt.empty())
    palette.view().searchField()->setPlaceholderText(QString::fromStdString(request.prompt));

  // Installed after the palette's own filter, so this one sees Escape first.
  palette.view().searchField()->installEventFilter(&exit);
  palette.panel().installEventFilter(&exit);
  palette.present();
  const int status = application.exec();
  if (status != 0 || !chosen) return status == 0 ? 1 : status;
  return std::move(*chosen);
}

}  // namespace orvik
