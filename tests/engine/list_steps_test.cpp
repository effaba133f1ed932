// Next and previous on lists that do not fit the index, a box open during
// a step, and a track that ends while a box is open.
#include <functional>
#include <string>

#include "player_fixture.h"

namespace tg::test {
namespace {

// Boxes that stay open while `whileOpen` runs (the message loop of a
// modal box, where the tick and other requests go on).
class OpenBoxes : public UserPrompts {
 public:
  void ShowError(const std::string& text) override {
    shown.push_back(text);
    ++open;
    if (open > mostOpen) mostOpen = open;
    if (whileOpen) whileOpen();
    --open;
  }
  void ShowInformation(const std::string& text) override { ShowError(text); }
  bool ConfirmQuit() override { return false; }

  std::vector<std::string> shown;
  int open = 0;
  int mostOpen = 0;
  std::function<void()> whileOpen;
};

TEST_F(PlayerTest, NextAndPreviousReturnOnAnyListAndIndex) {
  struct Case {
    const char* what;
    int tracks;
    int32_t index;
    int32_t random;
    int32_t shufflePos;
    bool shuffleOrderFits;
  };
  const Case cases[] = {
      {"empty", 0, 0, 0, 0, true},           {"empty, index -1", 0, -1, 0, 0, true},
      {"empty, random", 0, 3, 1, -1, true},  {"index below", 3, -7, 0, 0, true},
      {"index past", 3, 9, 0, 0, true},      {"random, stale order", 3, 9, 1, 5, false},
      {"random, position -1", 3, 1, 1, -1, true},
  };
  for (const Case& c : cases) {
    for (void (Engine::*step)() : {&Engine::NextBtnClick, &Engine::BeforeBtnClick}) {
      SCOPED_TRACE(std::string(c.what) + (step == &Engine::NextBtnClick ? ", next" : ", previous"));
      Run(&Engine::Close1Click);
      if (c.tracks > 0) LoadTracks(c.tracks);
      st().CurrentIndex = c.index;
      st().RandomMode = c.random;
      st().ShuffleOrder.clear();
      if (c.shuffleOrderFits)
        for (int i = 0; i < c.tracks; ++i) st().ShuffleOrder.push_back(c.tracks - 1 - i);
      st().ShufflePos = c.shufflePos;
      errors().clear();
      Run(step);
      EXPECT_TRUE(errors().empty());
      if (c.tracks == 0) {
        EXPECT_EQ(st().PlayState, PlayStateValue::Fresh);
      } else {
        EXPECT_GE(st().CurrentIndex, 0);
        EXPECT_LT(st().CurrentIndex, c.tracks);
        EXPECT_EQ(st().PlayState, PlayStateValue::Playing);
      }
    }
  }
}

TEST_F(PlayerTest, PreviousOverOnlyMissingFilesEndsInRandomOrderToo) {
  LoadList({{app.file("gone/1.mid"), "5000"}, {app.file("gone/2.mid"), "5000"}});
  st().RandomMode = 1;
  st().ShuffleOrder = {7, 9};  // not a track of this list
  st().ShufflePos = 0;
  Run(&Engine::BeforeBtnClick);
  EXPECT_EQ(errors().size(), 1u);
  EXPECT_TRUE(st().TrackList.Empty());
}

TEST_F(PlayerTest, AStepABoxInterruptedLeavesAListThatCameMeanwhile) {
  LoadList({{app.file("gone/1.mid"), "5000"}});
  OpenBoxes boxes;
  engine().SetPrompts(boxes);
  const std::string kept = MakeTrack("kept.mid");
  // While the box says the track is missing, another list is built.
  boxes.whileOpen = [&] {
    if (boxes.shown.size() > 1) return;
    engine().Close1Click();
    LoadList({{kept, "5000"}});
  };
  Run(&Engine::NextBtnClick);
  ASSERT_EQ(boxes.shown.size(), 1u);
  ASSERT_EQ(st().TrackList.Count(), 1);
  EXPECT_EQ(st().TrackList[0], kept);
  engine().SetPrompts(prompts);
}

TEST_F(PlayerTest, ATrackEndingBehindABoxGoesOnOnceTheBoxIsClosed) {
  LoadTracks(3, "2000");
  device.Mode("playing");
  OpenBoxes boxes;
  engine().SetPrompts(boxes);
  // Every track start finds the history entry gone.
  engine().hooks.UpdateHistoryEntry = [this] {
    engine().ShowError("ヒストリーが無効です。");
    return false;
  };
  // The box stays open over many ticks: the track ends behind it.
  boxes.whileOpen = [&] {
    for (int i = 0; i < 6; ++i) Run(&Engine::Timer1Timer);
  };
  engine().RunCommand([this] { engine().PlayFile1Click(0); });
  EXPECT_EQ(boxes.mostOpen, 1) << "boxes stacked";
  EXPECT_EQ(st().CurrentIndex, 0) << "no step ran while the box was open";
  boxes.whileOpen = nullptr;
  Run(&Engine::Timer1Timer);  // the first tick after the box
  EXPECT_EQ(st().CurrentIndex, 1);
  EXPECT_EQ(st().PlayState, PlayStateValue::Playing);
  EXPECT_EQ(boxes.shown.size(), 2u);
  engine().SetPrompts(prompts);
}

}  // namespace
}  // namespace tg::test
