// The folder history as the main window wires it to the list builder and
// the transport commands, on the scripted device.
#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/ini_store.h"
#include "platform/string_list.h"
#include "shell/form1.h"
#include "support/fake_media_port.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

class WiredHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device.TimeFormat("milliseconds").Length("5000").Mode("playing");
    app.write("Cache/.keep", "");
    for (const char* name : {"A/a1.mid", "A/a2.mid", "B/b1.mid", "B/b2.mid", "C/c1.mid"})
      app.write(name, "track");
  }

  void Start() {
    form = std::make_unique<TForm1>(device);
    form->engine().hooks.ShowError = [this](const std::string& text) { errors.push_back(text); };
    form->engine().hooks.ProcessMessages = [] {};
  }

  std::vector<std::string> History() { return SplitTextLines(app.read("Cache/TGHistory.dat")); }
  std::string Current() { return form->engine().CurrentTrack(); }

  TempAppDir app;
  FakeMediaPort device;
  std::unique_ptr<TForm1> form;
  std::vector<std::string> errors;
};

TEST_F(WiredHistoryTest, BuiltFoldersAreRecordedAndTheEndMovesOn) {
  const std::string a = app.file("A/"), b = app.file("B/"), c = app.file("C/");
  app.write("Cache/TGHistory.dat", JoinTextLines({b + "b2.mid", c + "c1.mid"}));
  IniStore(app.file("Ondrel.ini")).WriteIniInteger("OndrelTG", "MoveHistory", 1);
  Start();
  ASSERT_EQ(form->History1->actions().size(), 2);

  form->LoadPlayList(a, "");
  EXPECT_EQ(History(), (std::vector<std::string>{a + "a1.mid", b + "b2.mid", c + "c1.mid"}));
  form->NextBtnClick();
  EXPECT_EQ(History(), (std::vector<std::string>{a + "a2.mid", b + "b2.mid", c + "c1.mid"}));

  form->NextBtnClick();  // past the end: on to B, at its first track
  EXPECT_EQ(Current(), b + "b1.mid");
  EXPECT_EQ(History(), (std::vector<std::string>{b + "b1.mid", c + "c1.mid", a + "a1.mid"}));
  EXPECT_EQ(form->state().NextBusy, 0);
  EXPECT_EQ(form->state().PlayState, Playing);
  EXPECT_TRUE(errors.empty());

  // The menu item of A reopens A at the file it names.
  QAction* item = form->History1->findChild<QAction*>(QStringLiteral("HistoryPlay2"));
  ASSERT_NE(item, nullptr);
  item->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(Current(), a + "a1.mid");
  EXPECT_EQ(form->state().TrackList.Count(), 2);
  EXPECT_EQ(History(), (std::vector<std::string>{a + "a1.mid", b + "b1.mid", c + "c1.mid"}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(WiredHistoryTest, ReloadAtStartReopensTheWholeFolderAtTheLastFile) {
  const std::string a = app.file("A/");
  IniStore ini(app.file("Ondrel.ini"));
  ini.WriteIniInteger("OndrelTG", "AutoPlay", 1);
  ini.WriteIniString("OndrelTG", "ReloadFile", a + "a2.mid");
  Start();
  ASSERT_TRUE(form->Reload1->isEnabled());

  form->AutoPlayAtStart();
  EXPECT_EQ(Current(), a + "a2.mid");
  EXPECT_EQ(form->state().TrackList.Count(), 2);
  EXPECT_EQ(History(), (std::vector<std::string>{a + "a2.mid"}));
  EXPECT_EQ(form->state().PlayState, Playing);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace tg::test
