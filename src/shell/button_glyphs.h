#pragma once
// The tool-button pictures from the glyph strips built into the program:
// each strip is 32 x 16, the left half drawn while enabled, the right half
// while disabled; the bottom-left colour is transparent. A strip NAME@2x
// (64 x 32) beside it serves screens with a device pixel ratio of 2.
#include <QColor>
#include <QIcon>
#include <QString>

class QPalette;

namespace tg {

// The icon of the strip named name ("PLAYBTN", "PAUSEBTN", "STOPBTN",
// "BEFOREBTN", "NEXTBTN", "REPEAT", "RANDOM"), with the pure black pixels of
// its enabled half drawn in symbolColour and its disabled half fitted to
// palette (see DisabledColours).
QIcon GlyphIcon(const QString& name, const QColor& symbolColour, const QPalette& palette);

// The fixed picture of the strip named name ("FOLDER", "DOCUMENT"), shown in
// its own colours; its disabled half is fitted to palette as above.
QIcon PictureIcon(const QString& name, const QPalette& palette);

// The disabled half is a grey symbol with a white edge at its lower right.
// Drawn as designed it looks enabled on a dark window, so both are taken
// from the palette: the grey becomes the window text blended toward the
// window colour (kDisabledContrast of the enabled contrast is kept), the
// edge white on a light window and black on a dark one.
constexpr double kDisabledContrast = 0.45;
struct DisabledColours {
  QColor symbol, edge;
};
DisabledColours DisabledColoursFor(const QPalette& palette);

// The symbol colour of the repeat and random buttons. Off they look like
// every other enabled button (the window text colour); on they take the
// highlight colour, or a plain blue where the palette's highlight is grey
// or too close to the text to tell the two states apart.
QColor ModeSymbolColour(const QPalette& palette, bool on);

}  // namespace tg
