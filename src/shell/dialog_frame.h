#pragma once
// What the two dialogs share: a fixed single border with only the close
// box, the designed font, a fixed client size, centred on the screen.
class QDialog;

namespace tg {

void SetUpFixedDialog(QDialog* dialog, const char* objectName, const char* caption, int width,
                      int height);

// Places the dialog at the centre of the screen its parent is on.
void CentreOnScreen(QDialog* dialog);

}  // namespace tg
