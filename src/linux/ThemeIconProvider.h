#pragma once

#include <QIcon>

#include "platform/IconProvider.h"

namespace orvik {

// An icon as Qt holds it.
class QtIconImage : public IconImage {
 public:
  explicit QtIconImage(QIcon icon) : icon_(std::move(icon)) {}
  const QIcon& icon() const { return icon_; }

 private:
  QIcon icon_;
};

// The Qt icon inside a handle made by ThemeIconProvider; a null icon for anything else.
QIcon qIcon(const IconHandle& handle);

// Icons of desktop entries through the icon theme: the entry's "Icon" as a theme name or as an
// image file, else the generic application icon. Needs a QGuiApplication; main thread.
class ThemeIconProvider : public IconProvider {
 public:
  IconHandle iconForPath(const std::string& path) override;

  // The icon shown when an application has none of its own.
  static QIcon genericIcon();
};

}  // namespace orvik
