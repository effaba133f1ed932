// The track menu and the History menu start empty: opened and closed while
// empty, by any way a user has, each still opens once a folder has given
// it items.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>
#include <memory>
#include <string>

#include "shell/form1.h"
#include "support/fake_media_port.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

// Each row of the test's table gets a new window and a new folder. One of the two menus is opened
// while empty and closed, a folder is loaded, and the same menu is opened and closed twice more in
// the same way. OpenMenu and CloseMenus act on the form that Start makes, so Start has to run
// first. Both end by running pending events, so that the checks after them see the popup's settled
// state.
enum class Open { Mnemonic, SlideFromFile, Click, Popup };
enum class Close { Escape, ClickElsewhere };

class MenuReopenTest : public ::testing::Test {
 protected:
  void Start(TempAppDir& app) {
    device.TimeFormat("milliseconds").Length("5000").Mode("playing");
    for (const char* name : {"F/01.mid", "F/02.mid"}) app.write(name, "track");
    form = std::make_unique<TForm1>(device, &prompts);
    // The playlist build calls this hook while it works. An empty one keeps window events from
    // running in the middle of LoadPlayList.
    form->engine().hooks.ProcessMessages = [] {};
    form->builder().IsEscapeDown = [] { return false; };
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  // The menu's window is on the screen and holds the keyboard.
  static bool Shown(QMenu* menu) {
    // The handle is null until Qt has made a native window for the menu, so it is tested before
    // isVisible.
    return QApplication::activePopupWidget() == menu && menu->windowHandle() &&
           menu->windowHandle()->isVisible();
  }

  void OpenMenu(QMenu* menu, Open how) {
    QMenuBar* bar = form->MainMenu1;
    switch (how) {
      case Open::Mnemonic:
        QTest::keyClick(form.get(), menu == form->List1 ? Qt::Key_L : Qt::Key_G, Qt::AltModifier);
        break;
      case Open::SlideFromFile: {
        QTest::keyClick(form.get(), Qt::Key_F, Qt::AltModifier);
        // Right moves on through the menus in the bar's order.
        const int steps = bar->actions().indexOf(menu->menuAction());
        // With File first in the bar, a menu at index 2 takes two presses. The active popup is
        // looked up anew for each press, because the press before may have moved on to another
        // menu.
        for (int i = 0; i < steps; ++i)
          if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Right);
        break;
      }
      case Open::Click:
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
        break;
      case Open::Popup:
        menu->popup(form->mapToGlobal(QPoint(0, 0)));
        break;
    }
    QCoreApplication::processEvents();
  }

  void CloseMenus(Close how) {
    // Five rounds at most, so a popup that stays open cannot hang the test; the caller then
    // asserts that none is left.
    for (int i = 0; i < 5 && QApplication::activePopupWidget(); ++i) {
      QWidget* popup = QApplication::activePopupWidget();
      if (how == Close::Escape)
        QTest::keyClick(popup, Qt::Key_Escape);
      else
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(popup->width() + 50, -50));
      QCoreApplication::processEvents();
    }
    // Esc leaves the bar in its keyboard mode; a second one ends it.
    if (form->MainMenu1->hasFocus()) QTest::keyClick(form->MainMenu1, Qt::Key_Escape);
    QCoreApplication::processEvents();
  }

  // form is declared last and so destroyed first, before the device and prompts it was given.
  FakeMediaPort device;
  RecordingPrompts prompts;
  std::unique_ptr<TForm1> form;
};

TEST_F(MenuReopenTest, MenusOpenedEmptyOpenAgainOnceTheyHaveItems) {
  struct Case {
    const char* menu;
    Open open;
    Close close;
  };
  const Case cases[] = {
      {"List1", Open::Mnemonic, Close::Escape},
      {"List1", Open::SlideFromFile, Close::ClickElsewhere},
      {"List1", Open::Click, Close::ClickElsewhere},
      {"List1", Open::Popup, Close::Escape},
      {"History1", Open::Mnemonic, Close::Escape},
      {"History1", Open::SlideFromFile, Close::Escape},
      {"History1", Open::Click, Close::ClickElsewhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + " way " + std::to_string(static_cast<int>(c.open)) +
                 " close " + std::to_string(static_cast<int>(c.close)));
    TempAppDir app;
    Start(app);
    QMenu* menu = form->findChild<QMenu*>(QString::fromLatin1(c.menu));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->actions().isEmpty());

    OpenMenu(menu, c.open);
    EXPECT_EQ(QApplication::activePopupWidget(), menu);  // opened, empty
    CloseMenus(c.close);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);

    form->LoadPlayList(app.file("F/"), "");
    ASSERT_FALSE(menu->actions().isEmpty());
    // The second round shows that the menu also opens again after being closed with items in it.
    for (int again = 0; again < 2; ++again) {
      OpenMenu(menu, c.open);
      EXPECT_TRUE(Shown(menu)) << "opening " << again;
      EXPECT_GT(menu->width(), 1);
      CloseMenus(c.close);
    }
    EXPECT_TRUE(prompts.errors.empty());
    // app ends with this round while form is a member, so the window is destroyed here, before its
    // folder goes.
    form.reset();
  }
}

}  // namespace
}  // namespace tg::test
