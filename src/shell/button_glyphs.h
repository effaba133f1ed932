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
// its enabled half drawn in symbolColour.
QIcon GlyphIcon(const QString& name, const QColor& symbolColour);

// The fixed picture of the strip named name ("FOLDER", "DOCUMENT"), shown in
// its own colours.
QIcon PictureIcon(const QString& name);

// The symbol colour of the repeat and random buttons. Off they look like
// every other enabled button (the window text colour); on they take the
// highlight colour, or a plain blue where the palette's highlight is grey
// or too close to the text to tell the two states apart.
QColor ModeSymbolColour(const QPalette& palette, bool on);

}  // namespace tg
