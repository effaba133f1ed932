#pragma once
// What assistive tools read from a menu item. Some items carry their
// shortcut text in the caption, after a tab (the arrow keys, and the Space
// key of the play or pause item that no longer answers it); Qt would read
// that text as part of the item's name. Here the name is the caption
// alone, as the menu shows it left of the shortcut column; the rest is as
// Qt gives it.

namespace tg {

// Has Qt build every menu item's accessible interface this way. Once per
// process; later calls do nothing.
void InstallMenuItemAccessibility();

}  // namespace tg
