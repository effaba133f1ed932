#include "shell/button_glyphs.h"

#include <QImage>
#include <QPixmap>

// The strips live in a static library: register them before the first use.
static void InitGlyphResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(glyphs);
    return true;
  }();
  (void)done;
}

namespace tg {

QIcon GlyphIcon(const QString& name, const QColor& symbolColour) {
  InitGlyphResources();
  QImage strip(QStringLiteral(":/glyphs/%1.bmp").arg(name));
  if (strip.isNull()) return {};
  strip = strip.convertToFormat(QImage::Format_ARGB32);
  const int h = strip.height();
  const QRgb black = qRgb(0, 0, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < h; ++x)
      if (strip.pixel(x, y) == black) strip.setPixel(x, y, symbolColour.rgb());
  const QRgb transparent = strip.pixel(0, h - 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < strip.width(); ++x)
      if (strip.pixel(x, y) == transparent) strip.setPixel(x, y, qRgba(0, 0, 0, 0));
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(strip.copy(0, 0, h, h)), QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(strip.copy(h, 0, h, h)), QIcon::Disabled);
  return icon;
}

}  // namespace tg
