// The tool-button glyphs: the repeat and random buttons look enabled both
// off and on, the two states differ, and screens with two device pixels
// per pixel get artwork of their own.
#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QStyle>

#include "shell/button_glyphs.h"

namespace tg::test {
namespace {

// The colour of the first opaque pixel, scanning rows from the top.
QColor SymbolColour(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) == 255) return QColor(image.pixel(x, y));
  return {};
}

int Luminance(const QColor& c) { return qGray(c.rgb()); }

TEST(ButtonGlyphs, ModeButtonsOffAndOnLookEnabledAndDistinct) {
  const QPalette palette = QApplication::palette();
  const QColor background = palette.color(QPalette::Button);
  for (const char* name : {"REPEAT", "RANDOM"}) {
    SCOPED_TRACE(name);
    const QIcon off =
        GlyphIcon(QString::fromLatin1(name), ModeSymbolColour(palette, false), palette);
    const QIcon on = GlyphIcon(QString::fromLatin1(name), ModeSymbolColour(palette, true), palette);
    ASSERT_FALSE(off.isNull());
    const QImage offImage = off.pixmap(16, QIcon::Normal).toImage();
    const QImage onImage = on.pixmap(16, QIcon::Normal).toImage();
    const QImage disabledImage = off.pixmap(16, QIcon::Disabled).toImage();
    const QColor offColour = SymbolColour(offImage);
    const QColor onColour = SymbolColour(onImage);
    const QColor disabledColour = SymbolColour(disabledImage);

    // Off is drawn like every other enabled symbol, and stands out from the
    // button at least as much as a disabled symbol does.
    EXPECT_EQ(offColour, palette.color(QPalette::WindowText));
    EXPECT_GE(std::abs(Luminance(offColour) - Luminance(background)),
              std::abs(Luminance(disabledColour) - Luminance(background)));
    EXPECT_NE(offImage, disabledImage);
    // On differs from off and from disabled.
    EXPECT_NE(onImage, offImage);
    EXPECT_NE(onColour, offColour);
    EXPECT_NE(onColour, disabledColour);
    // The same shape in both states.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(qAlpha(offImage.pixel(x, y)), qAlpha(onImage.pixel(x, y))) << x << "," << y;
  }
}

TEST(ButtonGlyphs, ModeColoursStayApartWhateverThePalette) {
  const struct {
    QColor text, highlight;
  } rows[] = {
      {Qt::black, QColor(48, 140, 198)},   // a usual light palette
      {Qt::black, QColor(128, 128, 128)},  // a grey highlight
      {Qt::black, QColor(10, 10, 20)},     // a highlight like the text
      {Qt::white, QColor(42, 130, 218)},   // a dark palette
  };
  for (const auto& row : rows) {
    QPalette palette;
    palette.setColor(QPalette::WindowText, row.text);
    palette.setColor(QPalette::Highlight, row.highlight);
    const QColor off = ModeSymbolColour(palette, false);
    const QColor on = ModeSymbolColour(palette, true);
    EXPECT_EQ(off, row.text);
    const int fromText = std::abs(on.red() - off.red()) + std::abs(on.green() - off.green()) +
                         std::abs(on.blue() - off.blue());
    EXPECT_GE(fromText, 160) << on.name().toStdString();
    EXPECT_GE(on.hsvSaturation(), 96) << on.name().toStdString();
  }
}

// The mean distance of the opaque pixels from the window colour.
double MeanContrast(const QImage& image, const QColor& window) {
  double sum = 0;
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (qAlpha(c) == 0) continue;
      sum += std::abs(qRed(c) - window.red()) + std::abs(qGreen(c) - window.green()) +
             std::abs(qBlue(c) - window.blue());
      ++count;
    }
  return count ? sum / count : 0;
}

// A disabled symbol stands out from the window clearly less than an enabled
// one, on a light window and on a dark one (Fusion, as dark desktops use).
TEST(ButtonGlyphs, DisabledGlyphsFadeTowardTheWindowInLightAndDarkPalettes) {
  const QString oldStyle = QApplication::style()->name();
  QApplication::setStyle(QStringLiteral("Fusion"));
  const struct {
    const char* name;
    QColor window, text;
  } palettes[] = {
      {"light", QColor(239, 239, 239), Qt::black},
      {"dark", QColor(53, 53, 53), Qt::white},
      {"dark blue", QColor(30, 34, 48), QColor(220, 220, 210)},
  };
  for (const auto& p : palettes) {
    QPalette palette;
    palette.setColor(QPalette::Window, p.window);
    palette.setColor(QPalette::Button, p.window);
    palette.setColor(QPalette::WindowText, p.text);
    palette.setColor(QPalette::ButtonText, p.text);
    for (const char* name :
         {"PLAYBTN", "PAUSEBTN", "STOPBTN", "BEFOREBTN", "NEXTBTN", "REPEAT", "RANDOM"}) {
      SCOPED_TRACE(testing::Message() << p.name << " " << name);
      const QIcon icon = GlyphIcon(QString::fromLatin1(name), p.text, palette);
      for (qreal dpr : {1.0, 2.0}) {
        const QImage normal = icon.pixmap(QSize(16, 16), dpr, QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(QSize(16, 16), dpr, QIcon::Disabled).toImage();
        const double on = MeanContrast(normal, p.window);
        const double off = MeanContrast(disabled, p.window);
        EXPECT_GT(on, 0);
        EXPECT_LT(off, 0.6 * on) << on << " " << off;
      }
    }
    // The pictures' disabled look follows the same palette.
    for (const char* name : {"FOLDER", "DOCUMENT"}) {
      const QImage disabled =
          PictureIcon(QString::fromLatin1(name), palette).pixmap(16, QIcon::Disabled).toImage();
      const QImage black =
          GlyphIcon(QStringLiteral("PLAYBTN"), p.text, palette).pixmap(16, QIcon::Normal).toImage();
      EXPECT_LT(MeanContrast(disabled, p.window), 0.6 * MeanContrast(black, p.window)) << name;
    }
  }
  QApplication::setStyle(oldStyle);
}

TEST(ButtonGlyphs, EveryGlyphHasArtworkForDoubleDensityScreens) {
  for (const char* name :
       {"PLAYBTN", "PAUSEBTN", "STOPBTN", "BEFOREBTN", "NEXTBTN", "REPEAT", "RANDOM"}) {
    SCOPED_TRACE(name);
    const QIcon icon = GlyphIcon(QString::fromLatin1(name), Qt::black, QPalette());
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
      const QPixmap sharp = icon.pixmap(QSize(16, 16), 2.0, mode);
      EXPECT_EQ(sharp.size(), QSize(32, 32));
      EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
      // Drawn at that size, not scaled up: no pixel is half transparent and
      // some edge is finer than a 2 x 2 block.
      const QImage image = sharp.toImage();
      bool finer = false;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          const int a = qAlpha(image.pixel(x, y));
          ASSERT_TRUE(a == 0 || a == 255);
          if (a != qAlpha(image.pixel(x ^ 1, y)) || a != qAlpha(image.pixel(x, y ^ 1)))
            finer = true;
        }
      EXPECT_TRUE(finer || std::string(name) == "PAUSEBTN" || std::string(name) == "STOPBTN");
    }
  }
}

// The folder and file buttons show fixed pictures in the 16 standard colours
// (the designed 16-colour look, whatever the palette), at both densities,
// with a transparent background and a disabled look of their own.
TEST(ButtonGlyphs, FolderAndDocumentPicturesKeepTheirSixteenColours) {
  const QList<QRgb> standard = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                0x008080, 0xc0c0c0, 0x808080, 0xff0000, 0x00ff00, 0xffff00,
                                0x0000ff, 0xff00ff, 0x00ffff, 0xffffff};
  const struct {
    const char* name;
    QRgb own;  // a colour of its own the picture must show
  } pictures[] = {{"FOLDER", 0xffff00}, {"DOCUMENT", 0xffffff}};
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.name);
    const QIcon icon = PictureIcon(QString::fromLatin1(p.name), QPalette());
    for (qreal dpr : {1.0, 2.0}) {
      const QImage normal = icon.pixmap(QSize(16, 16), dpr, QIcon::Normal).toImage();
      const QImage disabled = icon.pixmap(QSize(16, 16), dpr, QIcon::Disabled).toImage();
      ASSERT_EQ(normal.size(), QSize(16, 16) * dpr);
      bool own = false, transparent = false;
      for (int y = 0; y < normal.height(); ++y)
        for (int x = 0; x < normal.width(); ++x) {
          const QRgb c = normal.pixel(x, y);
          if (qAlpha(c) == 0) {
            transparent = true;
            continue;
          }
          ASSERT_EQ(qAlpha(c), 255);
          EXPECT_TRUE(standard.contains(c & 0xffffff)) << x << "," << y;
          own = own || (c & 0xffffff) == p.own;
        }
      EXPECT_TRUE(own);
      EXPECT_TRUE(transparent);
      EXPECT_NE(normal, disabled);
    }
  }
}

}  // namespace
}  // namespace tg::test
