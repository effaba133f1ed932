#include "shell/button_glyphs.h"

#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <cstdlib>

// The strips live in a static library: register them before the first use.
static void InitGlyphResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(glyphs);
    return true;
  }();
  (void)done;
}

namespace tg {

namespace {

// The strip with its enabled half's black in symbolColour (when given), its
// disabled half's grey and white in the disabled colours and its background
// transparent.
QImage Recoloured(const QImage& loaded, const QColor* symbolColour,
                  const DisabledColours& disabled) {
  QImage strip = loaded.convertToFormat(QImage::Format_ARGB32);
  const int h = strip.height();
  const QRgb black = qRgb(0, 0, 0);
  const QRgb grey = qRgb(127, 127, 127);
  const QRgb white = qRgb(255, 255, 255);
  const QRgb symbol = symbolColour ? symbolColour->rgb() : black;
  const QRgb transparent = strip.pixel(0, h - 1);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
    for (int x = 0; x < strip.width(); ++x) {
      if (row[x] == transparent)
        row[x] = qRgba(0, 0, 0, 0);
      else if (x < h && row[x] == black)
        row[x] = symbol;
      else if (x >= h && row[x] == grey)
        row[x] = disabled.symbol.rgb();
      else if (x >= h && row[x] == white)
        row[x] = disabled.edge.rgb();
    }
  }
  return strip;
}

QPixmap Half(const QImage& strip, int half, int scale) {
  const int h = strip.height();
  QPixmap pixmap = QPixmap::fromImage(strip.copy(half * h, 0, h, h));
  pixmap.setDevicePixelRatio(scale);
  return pixmap;
}

int Distance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
         std::abs(a.blue() - b.blue());
}

// The icon of a strip, with the black of its enabled half drawn in
// symbolColour when one is given.
QIcon StripIcon(const QString& name, const QColor* symbolColour, const QPalette& palette) {
  const DisabledColours disabled = DisabledColoursFor(palette);
  InitGlyphResources();
  QIcon icon;
  for (int scale : {1, 2}) {
    const QString file = scale == 1 ? QStringLiteral(":/glyphs/%1.bmp").arg(name)
                                    : QStringLiteral(":/glyphs/%1@2x.bmp").arg(name);
    // Built-in BMP reader: no search through the image format plug-ins.
    const QImage loaded(file, "BMP");
    if (loaded.isNull()) {
      if (scale == 1) return {};
      continue;
    }
    const QImage strip = Recoloured(loaded, symbolColour, disabled);
    icon.addPixmap(Half(strip, 0, scale), QIcon::Normal);
    icon.addPixmap(Half(strip, 1, scale), QIcon::Disabled);
  }
  return icon;
}

}  // namespace

QIcon GlyphIcon(const QString& name, const QColor& symbolColour, const QPalette& palette) {
  return StripIcon(name, &symbolColour, palette);
}

QIcon PictureIcon(const QString& name, const QPalette& palette) {
  return StripIcon(name, nullptr, palette);
}

DisabledColours DisabledColoursFor(const QPalette& palette) {
  const QColor window = palette.color(QPalette::Active, QPalette::Window);
  const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
  auto blend = [&](int w, int t) { return w + qRound((t - w) * kDisabledContrast); };
  const QColor symbol(blend(window.red(), text.red()), blend(window.green(), text.green()),
                      blend(window.blue(), text.blue()));
  const QColor edge = qGray(window.rgb()) >= 128 ? QColor(Qt::white) : QColor(Qt::black);
  return {symbol, edge};
}

QColor ModeSymbolColour(const QPalette& palette, bool on) {
  const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
  if (!on) return text;
  const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
  const QColor disabledGrey(127, 127, 127);
  // Grey, or near the text or the disabled symbol: the states would look alike.
  if (highlight.hsvSaturation() < 96 || Distance(highlight, text) < 160 ||
      Distance(highlight, disabledGrey) < 120)
    return QColor(0, 96, 216);
  return highlight;
}

}  // namespace tg
