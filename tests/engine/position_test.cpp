// The one-second tick, the end of a track, and seeking.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QtTest/QTest>

#include "player_fixture.h"

namespace tg::test {
namespace {

Commands operator+(Commands a, const Commands& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Commands From(const std::string& ms) {
  return {"status midifile time format", "set midifile time format milliseconds",
          "play midifile from " + ms, "set midifile time format milliseconds"};
}

TEST_F(PlayerTest, ATrackWhoseDeviceNeverStopsEndsTwoSecondsLate) {
  const auto paths = LoadTracks(2, "5000");
  device.Mode("playing");
  StartTrack(0);

  const char* labels[] = {"00:01/00:05", "00:02/00:05", "00:03/00:05", "00:04/00:05",
                          "00:05/00:05", "00:05/00:05", "00:05/00:05"};
  for (const char* label : labels) {
    form->Timer1Timer();
    EXPECT_EQ(form->TimeLabel->text(), label);
  }
  EXPECT_EQ(st().PositionMs, 7000);
  EXPECT_EQ(form->TrackBar1->Position(), 5000);
  EXPECT_EQ(device.Log(), Commands(7, "status midifile mode"));
  EXPECT_EQ(device.ReplySizes(), std::vector<unsigned>(7, 512));

  device.ClearLog();
  form->Timer1Timer();  // 8000: ended, the next track starts
  EXPECT_EQ(device.Log(), (Commands{"status midifile mode", "stop midifile", "close midifile",
                                    OpenOf(paths[1]), "play midifile"}));
  EXPECT_EQ(st().CurrentIndex, 1);
  EXPECT_EQ(form->TimeLabel->text(), "00:00/00:05");
  EXPECT_TRUE(form->Timer1->isActive());
}

TEST_F(PlayerTest, TheDeviceReportingStoppedEndsTheTrackAndRepeatRestartsIt) {
  const auto paths = LoadTracks(3, "60000");
  device.Mode("playing");
  StartTrack(2);
  form->Timer1Timer();
  form->Timer1Timer();
  EXPECT_EQ(form->TimeLabel->text(), "00:02/01:00");

  form->RepeatBtnClick();
  device.Mode("Stopped and more");  // first seven characters, any case
  device.ClearLog();
  form->Timer1Timer();
  EXPECT_EQ(device.Log(), (Commands{"status midifile mode", "stop midifile", "close midifile",
                                    OpenOf(paths[2]), "play midifile"}));
  EXPECT_EQ(st().CurrentIndex, 2);
  EXPECT_EQ(st().PositionMs, 0);
  EXPECT_EQ(form->TimeLabel->text(), "00:00/01:00");

  // Repeat off: the last track ends and the list starts again.
  form->RepeatBtnClick();
  device.ClearLog();
  form->Timer1Timer();
  EXPECT_EQ(st().CurrentIndex, 0);
  EXPECT_EQ(device.Log().back(), "play midifile");
}

TEST_F(PlayerTest, AFailedModeQueryLeavesTheGraceToEndTheTrack) {
  LoadTracks(2, "1000");
  device.Fail("status midifile mode");
  StartTrack(0);
  form->Timer1Timer();
  form->Timer1Timer();
  form->Timer1Timer();
  EXPECT_EQ(st().CurrentIndex, 0);
  form->Timer1Timer();  // 4000 > 1000 + 2000
  EXPECT_EQ(st().CurrentIndex, 1);
}

TEST_F(PlayerTest, ReleasingTheBarAtZeroWhilePlayingRestartsFromZero) {
  LoadTracks(2, "185000");
  device.Mode("playing");
  StartTrack(0);
  form->Timer1Timer();
  form->TrackBar1->SetPosition(0);

  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form->TrackBar1, &release);

  EXPECT_EQ(device.Log(), (Commands{"status midifile mode"}) + From("0"));
  EXPECT_EQ(st().SeekToStart, 0);
  EXPECT_EQ(st().PositionMs, 0);
  EXPECT_EQ(form->TimeLabel->text(), "00:00/03:05");
  EXPECT_TRUE(form->Timer1->isActive());

  // A key release elsewhere on the bar seeks to where the bar stands.
  device.ClearLog();
  form->TrackBar1->SetPosition(61000);
  QKeyEvent pageUp(QEvent::KeyRelease, Qt::Key_PageUp, Qt::NoModifier);
  QCoreApplication::sendEvent(form->TrackBar1, &pageUp);
  EXPECT_EQ(device.Log(), From("61000"));
  EXPECT_EQ(form->TimeLabel->text(), "01:01/03:05");

  device.ClearLog();
  QKeyEvent home(QEvent::KeyRelease, Qt::Key_Home, Qt::NoModifier);
  QCoreApplication::sendEvent(form->TrackBar1, &home);
  EXPECT_TRUE(device.Log().empty());
}

TEST_F(PlayerTest, SeekingWhilePausedOnlyMovesTheLabel) {
  LoadTracks(2, "185000");
  StartTrack(0);
  form->PauseBtnClick();
  device.ClearLog();
  form->TrackBar1->SetPosition(120000);
  engine().TrackBarRelease();
  EXPECT_TRUE(device.Log().empty());
  EXPECT_EQ(form->TimeLabel->text(), "02:00/03:05");
  form->PlayBtnClick();
  EXPECT_EQ(device.Log(), From("120000"));
}

TEST_F(PlayerTest, SeekingInTheFreshStateOpensWithoutPlaying) {
  const auto paths = LoadTracks(1, "185000");
  st().CurrentIndex = 0;
  st().PlayState = Fresh;
  form->TrackBar1->SetMaximum(185000);
  form->TrackBar1->SetPosition(5000);
  engine().TrackBarRelease();
  EXPECT_EQ(device.Log(), (Commands{OpenOf(paths[0])}));
  EXPECT_EQ(st().PlayState, Fresh);
}

TEST_F(PlayerTest, ArrowKeysSeekByTheStep) {
  LoadTracks(2, "60000");
  StartTrack(0);
  st().StepTime = 5;

  form->TrackBar1->SetPosition(3000);
  EXPECT_TRUE(engine().ArrowKeySeek(Qt::Key_Left));
  EXPECT_EQ(form->TrackBar1->Position(), 0);
  EXPECT_EQ(device.Log(), From("0"));
  EXPECT_EQ(st().SeekToStart, 0);

  device.ClearLog();
  form->TrackBar1->SetPosition(58000);
  QTest::keyClick(form->PlayBtn, Qt::Key_Right);  // whatever control has the focus
  EXPECT_EQ(form->TrackBar1->Position(), 60000);  // clamped at the length
  EXPECT_EQ(device.Log(), From("60000"));

  device.ClearLog();
  EXPECT_FALSE(engine().ArrowKeySeek(Qt::Key_Up));  // a menu shortcut, not a seek
  EXPECT_FALSE(engine().ArrowKeySeek(Qt::Key_Down));
  EXPECT_TRUE(device.Log().empty());
}

TEST_F(PlayerTest, ArrowKeysAreNotConsumedWithNoList) {
  EXPECT_FALSE(form->TrackBar1->isEnabled());
  EXPECT_FALSE(engine().ArrowKeySeek(Qt::Key_Left));
  EXPECT_FALSE(engine().ArrowKeySeek(Qt::Key_Right));
  EXPECT_TRUE(device.Log().empty());
}

TEST_F(PlayerTest, UpDownAndSpaceAreMenuShortcuts) {
  LoadTracks(3, "60000");
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  StartTrack(1);

  QTest::keyClick(form->PlayBtn, Qt::Key_Up);
  EXPECT_EQ(st().CurrentIndex, 0);
  QTest::keyClick(form->PlayBtn, Qt::Key_Down);
  EXPECT_EQ(st().CurrentIndex, 1);
  EXPECT_EQ(form->TrackBar1->Position(), 0);  // never seen as a seek

  QTest::keyClick(form.get(), Qt::Key_Space);
  EXPECT_EQ(st().PlayState, Paused);
  QTest::keyClick(form.get(), Qt::Key_Space);
  EXPECT_EQ(st().PlayState, Playing);
}

TEST_F(PlayerTest, TheBarGivesTheFocusBack) {
  LoadTracks(1);
  form->show();
  form->activateWindow();
  form->TrackBar1->setFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->TrackBar1->hasFocus());
}

}  // namespace
}  // namespace tg::test
