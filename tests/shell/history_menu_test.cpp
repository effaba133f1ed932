// The window's History menu over the folder history: its items as the
// history file gives them at start-up, a chosen item reopening its folder
// once the menu has closed, and the start-up that reopens the last file.
#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <memory>
#include <string>
#include <vector>

#include "platform/ini_store.h"
#include "platform/string_list.h"
#include "shell/form1.h"
#include "support/fake_media_port.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

class HistoryMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device.TimeFormat("milliseconds").Length("5000").Mode("playing");
    for (const char* name : {"F/01.mid", "F/02.mid", "G/a.mid"}) app.write(name, "track");
  }

  void Start() {
    form = std::make_unique<TForm1>(device, &prompts);
    form->engine().hooks.ProcessMessages = [] {};
  }

  // The History1 items: name, tag and caption each, in menu order.
  std::vector<std::string> Menu() {
    std::vector<std::string> out;
    for (QAction* a : form->History1->actions())
      out.push_back(a->objectName().toStdString() + "|" + std::to_string(a->data().toInt()) + "|" +
                    a->text().toStdString());
    return out;
  }

  QAction* Item(int index) {
    return form->History1->findChild<QAction*>(QStringLiteral("HistoryPlay%1").arg(index));
  }

  std::vector<std::string> History() { return SplitTextLines(app.read("Cache/TGHistory.dat")); }
  std::string Current() { return form->engine().CurrentTrack(); }

  TempAppDir app;
  FakeMediaPort device;
  RecordingPrompts prompts;
  std::unique_ptr<TForm1> form;
};

TEST_F(HistoryMenuTest, StartUpFillsTheMenuFromTheHistoryFile) {
  Start();
  EXPECT_TRUE(form->History1->actions().isEmpty());

  // "音楽" in Shift-JIS, not valid UTF-8.
  app.write("Cache/TGHistory.dat",
            JoinTextLines({"/a/1.mid", "", "/c/R&B/x.mid", "/d/", "/\x89\xB9\x8A\x79/2.mid"}));
  Start();
  EXPECT_EQ(Menu(), (std::vector<std::string>{
                        "HistoryPlay0|0|/a/1.mid",
                        "HistoryPlay1|1|",
                        // A "&" is shown as it is, not as an accelerator.
                        "HistoryPlay2|2|/c/R&&B/x.mid",
                        "HistoryPlay3|3|/d/",
                        "HistoryPlay4|4|/音楽/2.mid",
                    }));
}

TEST_F(HistoryMenuTest, ChosenItemBuildsOnceTheMenuHasClosed) {
  const std::string f = app.file("F/"), g = app.file("G/");
  app.write("Cache/TGHistory.dat", JoinTextLines({g + "a.mid", f + "02.mid"}));
  Start();

  // The build runs after the trigger has returned: it replaces the items,
  // the chosen one among them.
  Item(1)->trigger();
  EXPECT_TRUE(Current().empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(Current(), f + "02.mid");
  EXPECT_EQ(form->state().TrackList.Count(), 2);
  EXPECT_EQ(History(), (std::vector<std::string>{f + "02.mid", g + "a.mid"}));
  EXPECT_EQ(Menu(), (std::vector<std::string>{"HistoryPlay0|0|" + f + "02.mid",
                                              "HistoryPlay1|1|" + g + "a.mid"}));

  // The new items work the same way.
  Item(1)->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(Current(), g + "a.mid");
  EXPECT_EQ(History(), (std::vector<std::string>{g + "a.mid", f + "02.mid"}));
  EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(HistoryMenuTest, ChoiceWhoseItemWasReplacedMeanwhileIsDropped) {
  const std::string f = app.file("F/"), g = app.file("G/");
  app.write("Cache/TGHistory.dat", JoinTextLines({f + "02.mid", g + "a.mid"}));
  Start();

  Item(1)->trigger();         // G
  form->LoadPlayList(f, "");  // changes the items before the choice arrives
  QCoreApplication::processEvents();
  EXPECT_EQ(Current(), f + "01.mid");
  EXPECT_EQ(History(), (std::vector<std::string>{f + "01.mid", g + "a.mid"}));
  EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(HistoryMenuTest, AutoPlayShowsTheWindowAndReopensTheLastFile) {
  const std::string f = app.file("F/");
  struct Case {
    const char* autoPlay;
    bool opens;
  };
  for (const Case& c : {Case{"1", true}, Case{"2", false}}) {
    SCOPED_TRACE(c.autoPlay);
    IniStore ini(app.file("Ondrel.ini"));
    ini.WriteIniString("OndrelTG", "AutoPlay", c.autoPlay);
    ini.WriteIniString("OndrelTG", "ReloadFile", f + "02.mid");
    Start();
    ASSERT_TRUE(form->Reload1->isEnabled());

    form->AutoPlayAtStart();
    EXPECT_EQ(form->isVisible(), c.opens);
    EXPECT_EQ(Current(), c.opens ? f + "02.mid" : "");
    EXPECT_EQ(form->state().TrackList.Count(), c.opens ? 2 : 0);
    form->hide();
  }
  EXPECT_TRUE(prompts.errors.empty());
}

}  // namespace
}  // namespace tg::test
