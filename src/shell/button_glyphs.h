#pragma once
// The tool-button pictures from the glyph strips built into the program:
// each strip is 32 x 16, the left half drawn while enabled, the right half
// while disabled; the bottom-left colour is transparent.
#include <QColor>
#include <QIcon>
#include <QString>

namespace tg {

// The icon of the strip named name ("PLAYBTN", "PAUSEBTN", "STOPBTN",
// "BEFOREBTN", "NEXTBTN", "REPEAT", "RANDOM"), with the pure black pixels of
// its enabled half drawn in symbolColour.
QIcon GlyphIcon(const QString& name, const QColor& symbolColour);

}  // namespace tg
