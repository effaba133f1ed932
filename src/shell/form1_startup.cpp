// TForm1's start-up options, closing and the window geometry kept in the
// settings file.
#include <QCloseEvent>
#include <QMenuBar>
#include <QToolButton>

#include "engine/sound_font_setting.h"
#include "platform/ini_store.h"
#include "settings/startup_settings.h"
#include "shell/form1.h"
#include "shell/outer_geometry.h"
#include "shell/status_line.h"

namespace {

// Where the frame stands when the settings name no place.
constexpr int kDesignedLeft = 197;
constexpr int kDesignedTop = 110;

}  // namespace

void TForm1::SetOuterGeometry(int left, int top, int width, int height) {
  tg::OuterGeometry::Restore(this, left != -1 ? left : kDesignedLeft,
                             top != -1 ? top : kDesignedTop, width, height);
}

void TForm1::ApplyStartupSettings() {
  const tg::StartupSettings s = player_.ReadStartupSettings(winId());
  SetOuterGeometry(s.windowLeft, s.windowTop, s.windowWidth,
                   s.useDefaultClientHeight ? -1 : s.windowHeight);
  if (s.useDefaultClientHeight) {
    // The client area lies below the menu bar.
    resize(width(), MainMenu1->sizeHint().height() +
                        tg::DefaultClientHeight(FolderBtn->height(), StatusBar1->height()));
  }
  // The client height stays as it is when the status bar is hidden.
  if (s.statusBarOnOff == 0) StatusBar1->hide();
  SetButtonsFlat(state().ButtonStyle);
  tg::ApplySoundFontSetting(engine().port(), state().AppDir);

  if (!s.error.empty()) engine().ShowError(s.error);
}

void TForm1::SetButtonsFlat(int32_t style) {
  const bool flat = style == 1;
  for (QToolButton* b :
       {FolderBtn, FileBtn, PlayBtn, PauseBtn, StopBtn, BeforeBtn, NextBtn, RepeatBtn, RandomBtn})
    b->setAutoRaise(flat);
}

bool TForm1::FormClose() {
  tg::PlayerState& st = state();
  st.CloseRequested = 1;
  // A running build sees CloseRequested and asks whether to end the program.
  return !st.Building;
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (FormClose()) {
    // The frame as it stands now: once hidden, the window manager has
    // taken its frame away and moved the client area to where it was.
    closedFrame_ = tg::OuterGeometry::Frame(this);
    event->accept();
  } else {
    event->ignore();
  }
}
