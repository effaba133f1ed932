// Requests from outside the window (media controls, drops) wait until no
// command runs, and the media controls refuse what the window's controls
// cannot do while a modal window is open.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "shell/form1.h"
#include "shell/mpris/media_commands.h"
#include "shell/mpris/media_controls.h"
#include "shell/mpris/track_url.h"
#include "shell/open_sources.h"
#include "support/fake_media_port.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

// Boxes answered some message-loop turns after they open, as a user does.
class LateAnswers : public RecordingPrompts {
 public:
  void ShowError(const std::string& text) override {
    RecordingPrompts::ShowError(text);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  }
};

class OutsideRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device.TimeFormat("milliseconds").Length("60000").Mode("playing");
    form = std::make_unique<TForm1>(device, &prompts);
    form->openSources().BringMainToFront = [] {};
    controls = std::make_unique<MediaControls>(form->engine(), FormCommands(*form));
    controls->onPropertiesChanged = [this](const QVariantMap& m) { told.push_back(m); };
    controls->StartReporting();
  }
  void TearDown() override {
    controls.reset();
    form.reset();
  }

  PlayerState& st() { return form->state(); }
  // Runs the message loop until every waiting request has run.
  void Drain() {
    for (int i = 0; i < 500 && form->openSources().Requests().Waiting() > 0; ++i) QTest::qWait(10);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  TempAppDir app;
  FakeMediaPort device;
  LateAnswers prompts;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<MediaControls> controls;
  std::vector<QVariantMap> told;
};

TEST_F(OutsideRequestsTest, RequestsComingDuringACommandRunAfterIt) {
  form->LoadPlayList(app.folder("m/", {"a.mid", "b.mid", "c.mid"}), "");
  Drain();
  ASSERT_EQ(st().PlayState, Playing);
  // A file the device cannot open.
  const std::string broken = app.folder("x/", {"broken.mid"}) + "broken.mid";
  device.Fail("open " + broken);
  // Next, an open and stop come back to back: the two later ones arrive
  // while the next step lets messages run.
  bool sent = false;
  form->engine().hooks.ProcessMessages = [&] {
    if (!sent && st().NextBusy) {
      sent = true;
      EXPECT_EQ(controls->OpenUri(FileUrl(broken)), MediaControls::OpenResult::Opening);
      EXPECT_TRUE(controls->Stop());
    }
    QCoreApplication::processEvents();
  };
  EXPECT_TRUE(controls->Next());
  Drain();
  ASSERT_TRUE(sent);
  EXPECT_EQ(prompts.errors, std::vector<std::string>{broken + "が開けません。"});
  // The open came after the step and failed: no list, nothing playing,
  // nothing to go to.
  EXPECT_TRUE(st().TrackList.Empty());
  EXPECT_NE(st().PlayState, Playing);
  EXPECT_EQ(controls->PlaybackStatus(), "Stopped");
  EXPECT_FALSE(controls->CanGoNext());
  EXPECT_FALSE(controls->CanGoPrevious());
  EXPECT_EQ(form->windowTitle().toStdString(), "Ondrel Tonegrove");
  // The old list's steps find nothing to step in.
  form->engine().hooks.ProcessMessages = nullptr;
  form->engine().RunCommand([this] { form->engine().BeforeBtnClick(); });
  form->engine().RunCommand([this] { form->engine().NextBtnClick(); });
  EXPECT_EQ(st().CommandDepth, 0);
}

TEST_F(OutsideRequestsTest, ADropWaitsForTheRunningCommand) {
  const std::string folder = app.folder("d/", {"1.mid", "2.mid"});
  st().CommandDepth = 1;  // a command lets messages run
  form->openSources().Requests().Post([this, folder] { form->openSources().WMDropFiles({folder}); });
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(st().TrackList.Empty());
  st().CommandDepth = 0;
  Drain();
  EXPECT_EQ(st().TrackList.Count(), 2);
}

TEST_F(OutsideRequestsTest, AModalWindowTurnsTheControlsOffAndRefusesRequests) {
  form->show();
  form->LoadPlayList(app.folder("m/", {"a.mid", "b.mid"}), "");
  Drain();
  ASSERT_TRUE(controls->CanGoNext());
  told.clear();

  QDialog dialog(form.get());
  dialog.setModal(true);
  dialog.show();
  Drain();
  for (bool can : {controls->CanGoNext(), controls->CanGoPrevious(), controls->CanPlay(),
                   controls->CanPause(), controls->CanSeek(), controls->CanControl()})
    EXPECT_FALSE(can);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back().value("CanControl"), false);
  EXPECT_EQ(told.back().value("CanGoNext"), false);

  device.ClearLog();
  EXPECT_FALSE(controls->Next());
  EXPECT_FALSE(controls->Previous());
  EXPECT_FALSE(controls->Play());
  EXPECT_FALSE(controls->Pause());
  EXPECT_FALSE(controls->PlayPause());
  EXPECT_FALSE(controls->Stop());
  EXPECT_FALSE(controls->Seek(1'000'000));
  EXPECT_FALSE(controls->Quit());
  EXPECT_EQ(controls->OpenUri(FileUrl(app.file("m/"))), MediaControls::OpenResult::Blocked);
  Drain();
  EXPECT_TRUE(device.Log().empty()) << device.Log().front();
  EXPECT_TRUE(form->isVisible());

  dialog.close();
  Drain();
  EXPECT_TRUE(controls->CanGoNext());
  EXPECT_EQ(told.back().value("CanControl"), true);
  EXPECT_TRUE(controls->Next());
  Drain();
  EXPECT_EQ(st().CurrentIndex, 1);
}

TEST_F(OutsideRequestsTest, ABoxOfThePlayerRefusesRequestsWhileItIsOpen) {
  form->LoadPlayList(app.folder("m/", {"a.mid", "b.mid"}), "");
  Drain();
  // Asked while the box is open (its answer comes later).
  bool refused = false;
  struct Asking : RecordingPrompts {
    std::function<void()> during;
    void ShowInformation(const std::string&) override { during(); }
  } asking;
  asking.during = [&] {
    refused = !controls->Next() && !controls->CanGoNext() &&
              controls->OpenUri(FileUrl(app.file("m/"))) == MediaControls::OpenResult::Blocked;
  };
  form->engine().SetPrompts(asking);
  form->engine().RunCommand([this] { form->engine().prompts().ShowInformation("x"); });
  EXPECT_TRUE(refused);
  form->engine().SetPrompts(prompts);
}

}  // namespace
}  // namespace tg::test
