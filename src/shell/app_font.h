#pragma once
// One face for the whole program: the designed font (through its
// substitute) for menus, tooltips, dialogs and message boxes as for the
// main window.

namespace tg {

// Installs the font substitutes and makes the designed font, at the main
// window's size, the application's font.
void InstallApplicationFont();

}  // namespace tg
