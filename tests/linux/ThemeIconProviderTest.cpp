/*
 * Checks which icon a path gets: the theme icon or image file its desktop entry names, or the
 * generic icon when neither can be used. The fixture sets up a throwaway icon theme with one red
 * picture; entry() writes a desktop file, and iconFor() asks the provider for its icon and insists
 * on one that is not null.
 */
#include "linux/ThemeIconProvider.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "support/TempDir.h"

namespace orvik {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

void writeImage(const fs::path& file, QColor color) {
  fs::create_directories(file.parent_path());
  QImage image(48, 48, QImage::Format_ARGB32);
  image.fill(color);
  // ASSERT_TRUE needs a function returning void; a failure here ends this helper, not the test
  // that called it.
  ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
}

class ThemeIconProviderTest : public ::testing::Test {
 protected:
  ThemeIconProviderTest() {
    // The index has to list 48x48/apps, or the theme lookup would not search the folder holding
    // the picture.
    dir.write("icons/OrvikTest/index.theme",
              "[Icon Theme]\nName=OrvikTest\nDirectories=48x48/apps\n\n"
              "[48x48/apps]\nSize=48\nType=Fixed\n");
    writeImage(dir / "icons/OrvikTest/48x48/apps/orvik-test-editor.png", Qt::red);
    QIcon::setThemeSearchPaths({QString::fromStdString((dir / "icons").string())});
    QIcon::setThemeName("OrvikTest");
  }

  std::string entry(const std::string& file, const std::string& icon) {
    return dir.write(file, "[Desktop Entry]\nType=Application\nName=X\nExec=true\n" + icon)
        .string();
  }
  QIcon iconFor(const std::string& path) {
    IconHandle handle = provider.iconForPath(path);
    EXPECT_TRUE(handle);
    QIcon icon = qIcon(handle);
    EXPECT_FALSE(icon.isNull()) << path;
    return icon;
  }

  TempDir dir;
  ThemeIconProvider provider;
};

TEST_F(ThemeIconProviderTest, EntriesUseTheirThemeIconOrImageFile) {
  EXPECT_EQ(iconFor(entry("a.desktop", "Icon=orvik-test-editor\n")).name(), "orvik-test-editor");
  EXPECT_EQ(iconFor(entry("b.desktop", "Icon=orvik-test-editor.png\n")).name(),
            "orvik-test-editor");

  writeImage(dir / "own/logo.png", Qt::blue);
  QIcon own = iconFor(entry("c.desktop", "Icon=" + (dir / "own/logo.png").string() + "\n"));
  // The theme picture is red, so a blue centre pixel proves that the entry's own file was loaded.
  EXPECT_EQ(own.pixmap(48, 48).toImage().pixelColor(24, 24), QColor(Qt::blue));
}

TEST_F(ThemeIconProviderTest, AnythingElseGetsTheGenericIcon) {
  const qint64 generic = ThemeIconProvider::genericIcon().cacheKey();
  // Equal cache keys mean the same icon data, not just a similar picture. The garbage entry passes
  // its length of 3 because its first byte is a NUL, which would end a plain C string at once.
  std::string cases[] = {
      (dir / "deleted.desktop").string(),
      entry("unknown.desktop", "Icon=orvik-no-such-icon\n"),
      entry("none.desktop", ""),
      entry("missing-file.desktop", "Icon=" + (dir / "gone.png").string() + "\n"),
      entry("not-an-image.desktop", "Icon=" + dir.write("text.png", "not a png").string() + "\n"),
      dir.write("garbage.desktop", std::string("\0\xff\xfe", 3)).string(),
      (dir / "Gone.app").string(),
      "/",
  };
  for (const auto& path : cases)
    EXPECT_EQ(iconFor(path).cacheKey(), generic) << path;
}

}  // namespace
}  // namespace orvik
