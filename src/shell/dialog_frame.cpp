/*
 * Gives a dialog its fixed look and centres it; the size has to be set first, because centring
 * halves the dialog's current width and height.
 */
#include "shell/dialog_frame.h"

#include <QDialog>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include "shell/form1.h"

namespace tg {

void SetUpFixedDialog(QDialog* dialog, const char* objectName, const char* caption, int width,
                      int height) {
  dialog->setObjectName(QString::fromLatin1(objectName));
  dialog->setWindowTitle(QString::fromUtf8(caption));
  dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  dialog->setFixedSize(width, height);
  QFont font(QString::fromUtf8(TForm1::kDesignFont));
  font.setPixelSize(12);
  dialog->setFont(font);
}

void CentreOnScreen(QDialog* dialog) {
  QScreen* screen =
      dialog->parentWidget() ? dialog->parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  // On a 1920 x 1080 screen at the origin the centre is (959, 539), so a 300 x 200 dialog goes to
  // (809, 439).
  dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

}  // namespace tg
