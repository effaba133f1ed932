// TForm1's settings command: the settings dialog, and the window brought up
// to date after it.
#include <QLayout>
#include <QMenuBar>
#include <QToolButton>

#include "player/settings_form.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "shell/status_line.h"

void TForm1::E1Click() {
  tg::StatusBarLayout bar;
  bar.visible = !StatusBar1->isHidden();
  bar.playBtnTop = PlayBtn->y();
  bar.playBtnHeight = PlayBtn->height();
  bar.statusBarHeight = StatusBar1->height();
  {
    TForm2 dialog(
        player_, bar,
        [this](bool visible, int clientHeight) {
          StatusBar1->setVisible(visible);
          // The window's smallest size follows the bar before it is resized.
          if (QLayout* frame = layout()) frame->activate();
          // The client area lies below the menu bar.
          resize(width(), MainMenu1->sizeHint().height() + clientHeight);
        },
        this);
    dialog.exec();
  }
  engine().RunCommand([this] { tg::AfterSettingsClosed(player_); });
  SetButtonsFlat(state().ButtonStyle);
}
