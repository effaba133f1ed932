// What assistive tools read from the main window: a name for every control,
// the position bar's time, the repeat and random modes as checked or
// unchecked, and the menu items named by their captions.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QToolButton>

#include <string>
#include <vector>

#include "shell/form1.h"
#include "shell/track_bar.h"
#include "support/fake_media_port.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

class AccessibilityTest : public ::testing::Test {
 protected:
  TempAppDir app;
  FakeMediaPort device;
  RecordingPrompts prompts;
  TForm1 form{device, &prompts};
};

QString Text(QObject* object, QAccessible::Text t) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  return iface ? iface->text(t) : QStringLiteral("<none>");
}

QAccessible::State State(QObject* object) {
  return QAccessible::queryAccessibleInterface(object)->state();
}

// The menu items as assistive tools walk them from the menu bar: every item
// and separator, with the items of the menus they open.
void CollectItems(QAccessibleInterface* menu, std::vector<QAccessibleInterface*>& items) {
  for (int i = 0; i < menu->childCount(); ++i) {
    QAccessibleInterface* item = menu->child(i);
    items.push_back(item);
    for (int j = 0; j < item->childCount(); ++j) CollectItems(item->child(j), items);
  }
}

TEST_F(AccessibilityTest, EveryControlHasAName) {
  const struct {
    QWidget* control;
    const char* name;
  } controls[] = {
      {form.FolderBtn, "演奏フォルダを開く"},
      {form.FileBtn, "演奏ファイルを開く"},
      {form.PlayBtn, "再生"},
      {form.PauseBtn, "一時停止"},
      {form.StopBtn, "停止"},
      {form.BeforeBtn, "前へ"},
      {form.NextBtn, "次へ"},
      {form.RepeatBtn, "単曲繰り返し"},
      {form.RandomBtn, "ランダム演奏"},
      {form.TrackBar1, "再生位置"},
      {form.TimeLabel, "00:00/00:00"},  // the time it shows
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.control->objectName().toStdString());
    EXPECT_EQ(Text(c.control, QAccessible::Name), QString::fromUtf8(c.name));
  }
  EXPECT_EQ(Text(form.TimeLabel, QAccessible::Description), QStringLiteral("演奏時間"));
}

TEST_F(AccessibilityTest, ThePositionBarReadsAsTime) {
  EXPECT_EQ(Text(form.TrackBar1, QAccessible::Description), QStringLiteral("00:00 / 00:00"));
  TrackBar bar;  // apart from the window, which sets its own bar from the player
  EXPECT_EQ(Text(&bar, QAccessible::Name), QStringLiteral("再生位置"));
  const struct {
    int length, position;
    const char* text;
  } rows[] = {
      {200000, 65000, "01:05 / 03:20"},
      {200000, 999, "00:00 / 03:20"},        // whole seconds, cut
      {6000000, 5999999, "99:59 / 100:00"},  // beyond an hour: minutes go on
      {0, 0, "00:00 / 00:00"},
  };
  for (const auto& r : rows) {
    bar.SetRange(0, r.length);
    bar.SetPosition(r.position);
    EXPECT_EQ(Text(&bar, QAccessible::Description), QString::fromUtf8(r.text));
  }
}

TEST_F(AccessibilityTest, RepeatAndRandomReportTheirModeWithoutLookingPressed) {
  const struct {
    QToolButton* button;
    QAction* item;
    void (Engine::*click)();
  } modes[] = {{form.RepeatBtn, form.R1, &Engine::RepeatBtnClick},
               {form.RandomBtn, form.M1, &Engine::RandomBtnClick}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.button->objectName().toStdString());
    EXPECT_TRUE(State(m.button).checkable);
    EXPECT_FALSE(State(m.button).checked);
    m.button->click();  // the mode goes on, and the button with it
    QCoreApplication::processEvents();
    EXPECT_TRUE(m.item->isChecked());
    EXPECT_TRUE(m.button->isChecked());
    EXPECT_TRUE(State(m.button).checked);

    // Checked, the button is drawn as an unchecked one with the same glyph.
    const QImage checked = m.button->grab().toImage();
    m.button->setChecked(false);
    const QImage unchecked = m.button->grab().toImage();
    EXPECT_EQ(unchecked, checked);
    m.button->setChecked(true);

    (form.engine().*m.click)();  // from the menu or outside: the button follows
    EXPECT_FALSE(m.button->isChecked());
    EXPECT_FALSE(State(m.button).checked);
  }
}

TEST_F(AccessibilityTest, MenuItemsAreNamedByTheirCaptionAlone) {
  // PauseMenu gives Space up and shows it in its caption's shortcut column.
  form.engine().view.UpdateControls([](ControlState& c) { c.Space = SpaceKey::PlayMenu; });
  ASSERT_TRUE(form.PauseMenu->text().contains(QLatin1Char('\t')));
  // A history folder whose name holds '&', shown as it is.
  form.engine().view.SetHistory1({QStringLiteral("/music/R&B")});
  ASSERT_EQ(form.History1->actions().size(), 1);

  std::vector<QAccessibleInterface*> items;
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form.MainMenu1);
  ASSERT_NE(bar, nullptr);
  CollectItems(bar, items);
  const struct {
    QAction* item;
    const char* name;
    const char* keys;  // the shortcut, else the mnemonic
  } rows[] = {
      {form.BeforeMenu, "前の曲に戻る(B)", "Up"},
      {form.NextMenu, "次の曲に進む(F)", "Down"},
      {form.PauseMenu, "一時停止(O)", "Alt+O"},
      {form.PlayMenu, "再生(P)", "Space"},
      {form.Folder1, "フォルダを開く(F)", "Ctrl+F"},
      {form.P1->menuAction(), "再生(P)", "Alt+P"},
      {form.History1->actions().first(), "/music/R&B", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.item->objectName().toStdString());
    QAccessibleInterface* found = nullptr;
    for (QAccessibleInterface* item : items)
      if (item->object() == r.item) found = item;
    ASSERT_NE(found, nullptr);  // reached from the menu bar
    EXPECT_EQ(found->text(QAccessible::Name).toStdString(), r.name);
    EXPECT_EQ(found->text(QAccessible::Accelerator).toStdString(), r.keys);
    EXPECT_EQ(found->role(), QAccessible::MenuItem);
  }
  for (QAccessibleInterface* item : items) {
    SCOPED_TRACE(item->object()->objectName().toStdString());
    EXPECT_EQ(item->text(QAccessible::Name).toStdString().find('\t'), std::string::npos);
    QAccessibleInterface* menu = item->parent();
    ASSERT_NE(menu, nullptr);
    EXPECT_GE(menu->indexOfChild(item), 0);  // its menu knows it
  }
}

// The item of action as its menu gives it.
QAccessibleInterface* ItemIn(QWidget* menu, QAction* action) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
  const int index = static_cast<int>(menu->actions().indexOf(action));
  return iface && index >= 0 ? iface->child(index) : nullptr;
}

TEST_F(AccessibilityTest, MenuItemsReportTheirStateAndCanBePressed) {
  QAccessibleInterface* before = ItemIn(form.P1, form.BeforeMenu);
  ASSERT_NE(before, nullptr);
  EXPECT_TRUE(before->state().disabled);  // nothing to go back to yet
  EXPECT_EQ(before->parent()->object(), form.P1);

  QAccessibleInterface* repeat = ItemIn(form.P1, form.R1);
  ASSERT_NE(repeat, nullptr);
  EXPECT_FALSE(repeat->state().disabled);
  EXPECT_TRUE(repeat->state().checkable);
  EXPECT_FALSE(repeat->state().checked);
  QAccessibleActionInterface* press = repeat->actionInterface();
  ASSERT_NE(press, nullptr);
  ASSERT_TRUE(press->actionNames().contains(QAccessibleActionInterface::pressAction()));
  press->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_TRUE(form.RepeatBtn->isChecked());  // the mode went on
  EXPECT_TRUE(repeat->state().checked);

  QAccessibleInterface* playMenu = ItemIn(form.MainMenu1, form.P1->menuAction());
  ASSERT_NE(playMenu, nullptr);
  ASSERT_EQ(playMenu->childCount(), 1);  // the menu it opens
  EXPECT_EQ(playMenu->child(0)->object(), form.P1);
  EXPECT_EQ(playMenu->actionInterface()->actionNames(),
            QStringList{QAccessibleActionInterface::showMenuAction()});
}

}  // namespace
}  // namespace tg::test
