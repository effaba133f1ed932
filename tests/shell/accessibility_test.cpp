// What assistive tools read from the main window: a name for every control,
// the position bar's time, and the repeat and random modes as checked or
// unchecked.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QToolButton>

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

}  // namespace
}  // namespace tg::test
