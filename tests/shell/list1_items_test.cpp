// List1 through the real widgets: a list built, closed and built again
// shows exactly its own tracks (names, captions, check mark, order), in one
// column or in columns, and choosing an item plays its track.
#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <string>
#include <vector>

#include "shell/track_menu_fixture.h"

namespace tg::test {
namespace {

class List1ItemsTest : public TrackMenuFixture {
 protected:
  // What List1 shows, row by row: caption, and "*" for the checked row.
  std::vector<std::string> Shown() {
    std::vector<std::string> rows;
    TrackMenuModel* model = menuView().model();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex i = model->index(row);
      QAction* item = form->List1->findChild<QAction*>(QStringLiteral("PlayFile%1").arg(row));
      EXPECT_EQ(item, model->Item(row)) << "PlayFile" << row << " is row " << row;
      if (item) {
        EXPECT_EQ(item->data().toInt(), row);
      }
      rows.push_back(i.data().toString().toStdString() +
                     (i.data(Qt::CheckStateRole).toInt() == Qt::Checked ? "*" : ""));
    }
    return rows;
  }

  // Opens List1 and lays its items out.
  TrackColumnList* Open() {
    form->List1->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    TrackColumnList* list = menuView().listView();
    list->doItemsLayout();
    return list;
  }
};

TEST_F(List1ItemsTest, RebuiltListsShowTheirOwnItemsAndPlayTheChosenOne) {
  const struct {
    const char* breakKind;
    int every;
    bool columns;
  } layouts[] = {{"None", -1, false}, {"BarBreak", 2, true}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.breakKind);
    app.setting("ListBreak", layout.breakKind);
    app.setting("ListBreakLine", layout.every);
    const std::string first =
        app.folder(std::string("First") + layout.breakKind + "/", {"c.mid", "a.mid", "b.wav"});
    const std::string second = app.folder(std::string("Second") + layout.breakKind + "/",
                                          {"y&z.mp3", "w.mid", "x.mid", "v.mid"});
    device.lengths[second + "x.mid"] = "65000";

    form->LoadPlayList(first, "");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a.mid　00:05*", "b.wav　00:05", "c.mid　00:05"}));
    EXPECT_EQ(menuView().IsShown(), layout.columns);

    form->Close1Click();
    EXPECT_TRUE(form->List1->actions().isEmpty());
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(form->List1->findChild<QAction*>(QStringLiteral("PlayFile0")), nullptr);

    form->LoadPlayList(second, "");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"v.mid　00:05*", "w.mid　00:05", "x.mid　01:05",
                                                 "y&&z.mp3　00:05"}));
    EXPECT_EQ(form->List1->actions().size(), 1) << "the one view of the items";

    // Keys: End, then Return, plays the last track.
    TrackColumnList* list = Open();
    QTest::keyClick(form->List1, Qt::Key_End);
    QTest::keyClick(form->List1, Qt::Key_Return);
    EXPECT_FALSE(form->List1->isVisible());
    EXPECT_EQ(form->state().CurrentIndex, 3);
    EXPECT_TRUE(device.Sent("open " + second + "y&z.mp3 type MPEGVideo alias midifile"));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"v.mid　00:05", "w.mid　00:05", "x.mid　01:05",
                                                 "y&&z.mp3　00:05*"}));

    // A click plays the clicked track.
    list = Open();
    EXPECT_EQ(list->currentIndex().row(), 3) << "the playing track is current";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(menuView().model()->index(2)).center());
    EXPECT_EQ(form->state().CurrentIndex, 2);
    EXPECT_TRUE(device.Sent("open " + second + "x.mid type MPEGVideo alias midifile"));
    EXPECT_EQ(Shown()[2], "x.mid　01:05*");
    form->Close1Click();
  }
}

}  // namespace
}  // namespace tg::test
