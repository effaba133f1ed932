// Play, pause, stop, next, previous, repeat and random.
#include <QSet>
#include <filesystem>

#include "player_fixture.h"

namespace tg::test {
namespace {

const Commands kFrom(const std::string& ms) {
  return {"status midifile time format", "set midifile time format milliseconds",
          "play midifile from " + ms, "set midifile time format milliseconds"};
}

TEST_F(PlayerTest, PauseMovedBarAndPlayResumesFromTheBar) {
  LoadTracks(2, "185000");
  StartTrack(0);

  form->PauseBtnClick();
  EXPECT_EQ(device.Log(), (Commands{"pause midifile"}));
  EXPECT_EQ(st().PlayState, Paused);
  EXPECT_TRUE(form->PlayBtn->isEnabled());
  EXPECT_TRUE(form->PlayMenu->isEnabled());
  EXPECT_FALSE(form->PauseBtn->isEnabled());
  EXPECT_FALSE(form->PauseMenu->isEnabled());
  EXPECT_TRUE(form->StopBtn->isEnabled());
  EXPECT_TRUE(form->StopMenu->isEnabled());
  EXPECT_FALSE(form->Timer1->isActive());
  EXPECT_EQ(StatusText(), "一時停止");
  EXPECT_EQ(form->PlayMenu->shortcut(), QKeySequence(Qt::Key_Space));
  EXPECT_TRUE(form->PauseMenu->shortcut().isEmpty());
  EXPECT_EQ(ShortcutColumn(form->PlayMenu), "Space");
  EXPECT_EQ(ShortcutColumn(form->PauseMenu), "Space");

  form->TrackBar1->SetPosition(30000);
  device.ClearLog();
  form->PlayBtnClick();
  EXPECT_EQ(device.Log(), kFrom("30000"));
  EXPECT_EQ(st().PlayState, Playing);
  EXPECT_EQ(st().PositionMs, 30000);
  EXPECT_TRUE(form->Timer1->isActive());
  EXPECT_EQ(form->PauseMenu->shortcut(), QKeySequence(Qt::Key_Space));
  EXPECT_EQ(StatusText(), "My Musicを再生中 (1/2)");

  // Pausing and playing again many times still shows one "Space" each.
  for (int i = 0; i < 3; ++i) {
    form->PauseBtnClick();
    form->PlayBtnClick();
  }
  EXPECT_EQ(form->PlayMenu->text(), "再生(&P)\tSpace");
  EXPECT_EQ(ShortcutColumn(form->PauseMenu), "Space");
}

TEST_F(PlayerTest, StopThenPlayReopensTheTrack) {
  const auto paths = LoadTracks(2, "185000");
  StartTrack(1);
  form->TrackBar1->SetPosition(9000);
  st().PositionMs = 9000;

  form->StopBtnClick();
  EXPECT_EQ(device.Log(), (Commands{"stop midifile", "close midifile"}));
  EXPECT_EQ(st().PlayState, Stopped);
  EXPECT_EQ(st().PositionMs, 0);
  EXPECT_EQ(form->TrackBar1->Position(), 0);
  EXPECT_EQ(form->TimeLabel->text(), "00:00/03:05");
  EXPECT_EQ(StatusText(), "停止");
  EXPECT_TRUE(form->PlayBtn->isEnabled());
  for (QToolButton* b : {form->PauseBtn, form->StopBtn}) EXPECT_FALSE(b->isEnabled());
  for (QAction* m : {form->PauseMenu, form->StopMenu}) EXPECT_FALSE(m->isEnabled());
  EXPECT_FALSE(form->Timer1->isActive());
  EXPECT_EQ(form->PlayMenu->shortcut(), QKeySequence(Qt::Key_Space));

  // Pause has nothing to act on now.
  device.ClearLog();
  device.Once("pause midifile", 263);
  form->PauseBtnClick();
  EXPECT_EQ(st().PlayState, Stopped);
  EXPECT_EQ(StatusText(), "停止");

  device.ClearLog();
  form->PlayBtnClick();
  EXPECT_EQ(device.Log(), (Commands{OpenOf(paths[1]), "play midifile"}));
  EXPECT_EQ(st().PlayState, Playing);
  EXPECT_TRUE(form->Timer1->isActive());

  // A failed open in the stopped state sends no play.
  form->StopBtnClick();
  device.ClearLog();
  device.Once("open", 275);
  form->PlayBtnClick();
  EXPECT_EQ(device.Log(), (Commands{OpenOf(paths[1])}));
  EXPECT_EQ(st().PlayState, Stopped);
}

TEST_F(PlayerTest, StopInTheFreshStateSendsNothing) {
  LoadTracks(1);
  st().PlayState = Fresh;
  form->StopBtnClick();
  EXPECT_TRUE(device.Log().empty());
  EXPECT_EQ(st().PlayState, Stopped);
}

TEST_F(PlayerTest, PlayWhilePlayingOnlyRefreshesTheControls) {
  LoadTracks(2);
  StartTrack(0);
  form->PlayBtn->setEnabled(true);
  form->PlayBtnClick();
  EXPECT_TRUE(device.Log().empty());
  EXPECT_FALSE(form->PlayBtn->isEnabled());
}

TEST_F(PlayerTest, AFailedHistoryStepKeepsTheControlsButPlays) {
  LoadTracks(2);
  engine().hooks.UpdateHistoryEntry = [] { return false; };
  st().CurrentIndex = 0;
  engine().StartCurrentTrack();
  EXPECT_EQ(st().PlayState, Playing);
  EXPECT_TRUE(form->Timer1->isActive());
  EXPECT_TRUE(form->PlayBtn->isEnabled());  // not brought up to date
  EXPECT_FALSE(form->PauseBtn->isEnabled());
  EXPECT_EQ(StatusText(), "");
  engine().hooks.UpdateHistoryEntry = [] { return true; };
  form->PlayBtnClick();
  EXPECT_FALSE(form->PlayBtn->isEnabled());
  EXPECT_TRUE(form->PauseBtn->isEnabled());
}

TEST_F(PlayerTest, NextWrapsAndPassesOverMissingFiles) {
  const auto paths = LoadTracks(3);
  StartTrack(0);
  std::filesystem::remove(paths[1]);

  form->NextBtnClick();
  EXPECT_EQ(device.Log(),
            (Commands{"stop midifile", "close midifile", OpenOf(paths[2]), "play midifile"}));
  EXPECT_EQ(st().CurrentIndex, 2);

  device.ClearLog();
  form->NextBtnClick();  // the end of the list: the first track again
  EXPECT_EQ(device.Log(),
            (Commands{"stop midifile", "close midifile", OpenOf(paths[0]), "play midifile"}));
  EXPECT_EQ(st().CurrentIndex, 0);
  EXPECT_EQ(st().NextBusy, 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PlayerTest, NextWrappingOntoAMissingFirstTrackClosesTheList) {
  const auto paths = LoadTracks(3);
  StartTrack(2);
  std::filesystem::remove(paths[0]);

  form->NextBtnClick();
  EXPECT_EQ(errors, (std::vector<std::string>{paths[0] + "が見つかりません。"}));
  EXPECT_EQ(device.Log(), (Commands{"stop midifile", "close midifile"}));
  EXPECT_EQ(st().TrackList.Count(), 0);
  EXPECT_EQ(form->windowTitle(), "Ondrel Tonegrove");
}

TEST_F(PlayerTest, NextAtTheEndMovesToTheNextHistoryFolder) {
  const auto paths = LoadTracks(2);
  StartTrack(1);
  app.write("Ondrel.ini", "[OndrelTG]\r\nMoveHistory=1\r\n");
  int advanced = 0;
  engine().hooks.AdvanceHistory = [&] {
    ++advanced;
    return true;
  };

  form->NextBtnClick();
  EXPECT_EQ(advanced, 1);
  EXPECT_TRUE(device.Log().empty());  // the new folder's build starts its track

  // A history of one folder changes nothing: the list starts again.
  engine().hooks.AdvanceHistory = [&] {
    ++advanced;
    return false;
  };
  st().CurrentIndex = 1;
  form->NextBtnClick();
  EXPECT_EQ(advanced, 2);
  EXPECT_EQ(device.Log(),
            (Commands{"stop midifile", "close midifile", OpenOf(paths[0]), "play midifile"}));
}

TEST_F(PlayerTest, PreviousWrapsToTheLastAndClosesWhenItIsMissing) {
  const auto paths = LoadTracks(3);
  StartTrack(0);
  form->BeforeBtnClick();
  EXPECT_EQ(st().CurrentIndex, 2);
  EXPECT_EQ(device.Log(),
            (Commands{"stop midifile", "close midifile", OpenOf(paths[2]), "play midifile"}));

  // The middle track is passed over, with the message loop let run each pass.
  std::filesystem::remove(paths[1]);
  device.ClearLog();
  messageLoops = 0;
  form->BeforeBtnClick();
  EXPECT_EQ(st().CurrentIndex, 0);
  EXPECT_EQ(messageLoops, 3);  // two passes and the play command

  std::filesystem::remove(paths[2]);
  device.ClearLog();
  form->BeforeBtnClick();
  EXPECT_EQ(errors, (std::vector<std::string>{paths[2] + "が見つかりません。"}));
  EXPECT_EQ(device.Log(), (Commands{"stop midifile", "close midifile"}));
  EXPECT_EQ(st().TrackList.Count(), 0);
  EXPECT_EQ(st().PrevBusy, 0);
}

TEST_F(PlayerTest, ASecondNextDuringTheFirstIsDropped) {
  const auto paths = LoadTracks(3);
  StartTrack(0);
  int inner = 0;
  duringMessages = [&] {
    ++inner;
    duringMessages = nullptr;
    form->NextBtnClick();
  };
  form->NextBtnClick();
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(st().CurrentIndex, 1);
  EXPECT_EQ(device.Log(),
            (Commands{"stop midifile", "close midifile", OpenOf(paths[1]), "play midifile"}));
  EXPECT_EQ(st().NextBusy, 0);
  // A previous command during a next is not blocked.
  duringMessages = [&] {
    duringMessages = nullptr;
    form->BeforeBtnClick();
  };
  form->NextBtnClick();             // starts track 2, and inside its play command...
  EXPECT_EQ(st().CurrentIndex, 1);  // ...the previous command went back to track 1
  EXPECT_EQ(st().PlayState, Playing);
}

TEST_F(PlayerTest, TheBusyGuardIsReleasedWhenAnErrorEndsTheCommand) {
  LoadTracks(2);
  StartTrack(0);
  std::filesystem::remove(app.file("Ondrel.ini"));
  std::filesystem::create_directory(app.file("Ondrel.ini"));
  form->NextBtnClick();
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(st().NextBusy, 0);
  form->BeforeBtnClick();
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(st().PrevBusy, 0);
}

TEST_F(PlayerTest, RepeatTogglesModeGlyphAndCheck) {
  form->RepeatBtnClick();
  EXPECT_EQ(st().RepeatMode, 1);
  EXPECT_TRUE(form->R1->isChecked());
  EXPECT_EQ(form->RepeatBtn->icon().cacheKey(), st().RepeatOnGlyph.cacheKey());
  form->R1->trigger();
  EXPECT_EQ(st().RepeatMode, 0);
  EXPECT_FALSE(form->R1->isChecked());
  EXPECT_EQ(form->RepeatBtn->icon().cacheKey(), st().RepeatOffGlyph.cacheKey());
  EXPECT_EQ(Setting("RepeatMode"), "<none>");
}

TEST_F(PlayerTest, RandomOrderIsAPermutationAndStatusCountsPositions) {
  const auto paths = LoadTracks(5);
  StartTrack(0);

  form->RandomBtnClick();
  EXPECT_EQ(st().RandomMode, 1);
  EXPECT_TRUE(form->M1->isChecked());
  EXPECT_EQ(form->RandomBtn->icon().cacheKey(), st().RandomOnGlyph.cacheKey());
  EXPECT_EQ(Setting("RandomMode"), "1");
  const std::vector<int32_t> order = st().ShuffleOrder;
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(QSet<int32_t>(order.begin(), order.end()), (QSet<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(st().ShufflePos, 0);
  EXPECT_EQ(st().CurrentIndex, order[0]);
  EXPECT_EQ(device.Log(), (Commands{"stop midifile", "close midifile", OpenOf(paths[order[0]]),
                                    "play midifile"}));
  EXPECT_EQ(StatusText(), "My Musicを再生中 (1/5)");

  for (int pos = 1; pos < 5; ++pos) {
    form->NextBtnClick();
    EXPECT_EQ(st().CurrentIndex, order[pos]);
    EXPECT_EQ(StatusText(), QString("My Musicを再生中 (%1/5)").arg(pos + 1));
  }
  form->NextBtnClick();  // past the fifth: a new order, from its first entry
  EXPECT_EQ(st().ShufflePos, 0);
  EXPECT_EQ(st().CurrentIndex, st().ShuffleOrder[0]);
  EXPECT_EQ(StatusText(), "My Musicを再生中 (1/5)");

  form->BeforeBtnClick();  // previous wraps within the order
  EXPECT_EQ(st().ShufflePos, 4);
  EXPECT_EQ(st().CurrentIndex, st().ShuffleOrder[4]);

  // Off while paused: the playing text with the sequential number.
  form->PauseBtnClick();
  device.ClearLog();
  form->RandomBtnClick();
  EXPECT_EQ(st().RandomMode, 0);
  EXPECT_FALSE(form->M1->isChecked());
  EXPECT_EQ(Setting("RandomMode"), "0");
  EXPECT_TRUE(device.Log().empty());
  EXPECT_EQ(st().PlayState, Paused);
  EXPECT_EQ(StatusText(), QString("My Musicを再生中 (%1/5)").arg(st().CurrentIndex + 1));
}

TEST_F(PlayerTest, RandomOnWithNoListStartsNothing) {
  st().CurrentIndex = 0;
  form->RandomBtnClick();
  EXPECT_EQ(st().RandomMode, 1);
  EXPECT_TRUE(form->M1->isChecked());
  EXPECT_TRUE(st().ShuffleOrder.empty());
  EXPECT_EQ(Setting("RandomMode"), "1");
  EXPECT_TRUE(device.Log().empty());
}

TEST_F(PlayerTest, ShuffleDrawsFromTheWholeRange) {
  // With j drawn from the whole range, every track lands first about as
  // often as any other, and the identity order is possible.
  LoadTracks(3);
  std::vector<int> firsts(3, 0);
  for (int i = 0; i < 300; ++i) {
    engine().MakeShuffleOrder();
    ++firsts[st().ShuffleOrder[0]];
  }
  for (int f : firsts) EXPECT_GT(f, 30);
}

}  // namespace
}  // namespace tg::test
