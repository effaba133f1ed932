#pragma once
// The program's icon on its windows, and its desktop identity.

class QIcon;
class QWidget;

namespace tg {

// The icon at 16 x 16 and 32 x 32 pixels (16 colours each), drawn by
// resources/make_icon.py.
QIcon ProgramIcon();

// Gives window the icon and names the application's desktop entry
// (kAppId), so that the desktop matches the window with its menu entry.
void ApplyWindowIcon(QWidget* window);

}  // namespace tg
