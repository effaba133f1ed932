#pragma once
// One face for the whole program: the designed font (through its
// substitute) for menus, tooltips, dialogs and message boxes as for the
// main window.
#include <QFont>

namespace tg {

// Installs the font substitutes and makes the designed font, at the main
// window's size, the application's font.
void InstallApplicationFont();

// The font for texts the program writes itself (the menu bar's captions, the
// time): where the substitute face is installed, which has every character
// of them, no other fonts are searched for missing ones. Texts that come
// from outside (names of files and folders) keep the search.
QFont FixedCaptionFont(QFont font);

}  // namespace tg
