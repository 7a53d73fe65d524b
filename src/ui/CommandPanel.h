#pragma once

#include <QWidget>
#include <functional>

namespace orvik {

// The floating window the palette lives in: frameless, above other windows, out of the taskbar
// and the window switcher, with 26-pixel rounded corners. Translucent where a compositor blends
// windows; opaque with its corners cut away where none does. Main thread.
class CommandPanel : public QWidget {
 public:
  static constexpr int kCornerRadius = 26;

  explicit CommandPanel(bool composited = compositorPresent());

  // Where windows are blended: an X11 screen with a compositing manager, or any Wayland session.
  static bool compositorPresent();
  bool composited() const { return composited_; }

  void setFill(const QColor& fill, const QColor& border);
  // Called when the panel gains (true) or loses (false) the keyboard.
  void setOnKeyChange(std::function<void(bool)> onKeyChange) {
    onKeyChange_ = std::move(onKeyChange);
  }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool composited_;
  QColor fill_;
  QColor border_;
  std::function<void(bool)> onKeyChange_;
};

}  // namespace orvik
