/*
 * Draws the application's SVG resources onto a transparent square and judges them by their opaque
 * pixels, then reads the desktop entry back as an INI file. The drawing cases share one helper
 * that returns counts, so they check coverage and colour and leave the exact shapes free.
 */
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace orvik {
namespace {

struct Coverage {
  int opaque = 0;
  int colours = 0;
};

// Draws `resource` at `side` pixels and measures what it painted.
Coverage render(const QString& resource, int side) {
  QSvgRenderer svg(resource);
  EXPECT_TRUE(svg.isValid()) << resource.toStdString();
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  svg.render(&painter);
  painter.end();
  Coverage coverage;
  QSet<QRgb> colours;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      QRgb pixel = image.pixel(x, y);
      // Partly transparent edge pixels are left out, so antialiasing cannot affect either count.
      if (qAlpha(pixel) < 255) continue;
      colours.insert(pixel & 0xffffff);
      ++coverage.opaque;
    }
  coverage.colours = static_cast<int>(colours.size());
  return coverage;
}

TEST(ArtworkTest, MarkIsOneColourSoItCanBeTinted) {
  Coverage mark = render(":/orvik/OrvikMark.svg", 26);
  // 26 * 26 / 20 is 33 in integer arithmetic, so at least 34 of the 676 pixels must be opaque.
  EXPECT_GT(mark.opaque, 26 * 26 / 20) << "the mark is visible at palette size";
  EXPECT_EQ(mark.colours, 1);
}

TEST(ArtworkTest, ApplicationIconFillsItsTile) {
  Coverage icon = render(":/orvik/org.orvik.Orvik.svg", 128);
  EXPECT_GT(icon.opaque, 128 * 128 / 2);
}

TEST(ArtworkTest, DesktopEntryStartsOrvikWithItsIcon) {
  QSettings entry(ORVIK_DESKTOP_ENTRY, QSettings::IniFormat);
  entry.beginGroup("Desktop Entry");
  EXPECT_EQ(entry.value("Type").toString(), "Application");
  EXPECT_EQ(entry.value("Name").toString(), "Orvik");
  EXPECT_EQ(entry.value("Exec").toString(), "orvik");
  EXPECT_EQ(entry.value("Icon").toString(), "org.orvik.Orvik");
  EXPECT_TRUE(entry.value("Categories").toString().startsWith("Utility"));
  EXPECT_TRUE(entry.value("Actions").toString().startsWith("Settings"));
  entry.endGroup();
  // Groups nest in QSettings: without the endGroup() above, this would look for a group inside
  // "Desktop Entry".
  entry.beginGroup("Desktop Action Settings");
  EXPECT_EQ(entry.value("Name").toString(), "Settings");
  EXPECT_EQ(entry.value("Exec").toString(), "orvik settings");
}

}  // namespace
}  // namespace orvik
