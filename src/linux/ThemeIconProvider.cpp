/*
 * Resolves a desktop entry to a Qt icon through a chain of fallbacks, where a null QIcon from one
 * step sends the caller to the next. iconForPath reads the entry's "Icon", namedIcon tries it as a
 * file, a theme name and a pixmap, and genericIcon ends the chain with a themed or a drawn icon.
 * qIcon goes the other way, from a handle back to the icon.
 */
#include "linux/ThemeIconProvider.h"

#include <glib.h>

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <memory>

namespace orvik {

namespace {

struct KeyFileFree {
  void operator()(GKeyFile* file) const { g_key_file_free(file); }
};

QIcon iconFile(const QString& path) {
  QFileInfo info(path);
  // A QIcon made from an unreadable file is still not null, so without this check the later
  // fallbacks would be skipped.
  if (!info.isFile() || !QImageReader(path).canRead()) return {};
  return QIcon(path);
}

// An entry's "Icon": a theme name (sometimes written with an image extension, which the theme
// lookup does not expect) or an absolute file path.
QIcon namedIcon(const QString& name) {
  if (name.isEmpty()) return {};
  if (QFileInfo(name).isAbsolute()) return iconFile(name);
  if (QIcon themed = QIcon::fromTheme(name); !themed.isNull()) return themed;
  // Only a listed extension is cut: "editor.png" is looked up again as "editor", while
  // "org.example.Editor" stays whole.
  for (const char* extension : {".png", ".svg", ".xpm"}) {
    if (!name.endsWith(QLatin1String(extension))) continue;
    QString bare = name.chopped(static_cast<int>(qstrlen(extension)));
    if (QIcon themed = QIcon::fromTheme(bare); !themed.isNull()) return themed;
  }
  // The empty extension comes first, so a name that already has its extension is found as written.
  for (const char* extension : {"", ".png", ".svg", ".xpm"}) {
    if (QIcon pixmap = iconFile("/usr/share/pixmaps/" + name + extension); !pixmap.isNull())
      return pixmap;
  }
  return {};
}

QIcon desktopEntryIcon(const std::string& path) {
  std::unique_ptr<GKeyFile, KeyFileFree> keyFile(g_key_file_new());
  if (!g_key_file_load_from_file(keyFile.get(), path.c_str(), G_KEY_FILE_NONE, nullptr)) return {};
  gchar* value = g_key_file_get_locale_string(keyFile.get(), G_KEY_FILE_DESKTOP_GROUP,
                                              G_KEY_FILE_DESKTOP_KEY_ICON, nullptr, nullptr);
  if (!value) return {};
  QString name = QString::fromUtf8(value).trimmed();
  // GLib allocated the value, and `name` holds its own copy by now.
  g_free(value);
  return namedIcon(name);
}

QIcon drawnGenericIcon() {
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x6e, 0x7a, 0x8a));
  // Centred in the 64-pixel square: 6 + 52 leaves 6 on the far side, and the inner square's 16 +
  // 32 leaves 16.
  painter.drawRoundedRect(QRectF(6, 6, 52, 52), 12, 12);
  painter.setBrush(QColor(0xf2, 0xf4, 0xf7));
  painter.drawRoundedRect(QRectF(16, 16, 32, 32), 6, 6);
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

QIcon qIcon(const IconHandle& handle) {
  // A null handle fails the cast just as another image class does.
  auto image = std::dynamic_pointer_cast<const QtIconImage>(handle);
  return image ? image->icon() : QIcon();
}

QIcon ThemeIconProvider::genericIcon() {
  // Decided on the first call and kept, so the QGuiApplication must exist by then.
  static const QIcon generic = [] {
    QIcon themed = QIcon::fromTheme("application-x-executable");
    return themed.isNull() ? drawnGenericIcon() : themed;
  }();
  return generic;
}

IconHandle ThemeIconProvider::iconForPath(const std::string& path) {
  QIcon icon;
  if (path.ends_with(".desktop")) icon = desktopEntryIcon(path);
  if (icon.isNull()) icon = genericIcon();
  return std::make_shared<QtIconImage>(std::move(icon));
}

}  // namespace orvik
