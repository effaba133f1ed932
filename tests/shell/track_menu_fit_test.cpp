// The track menu in columns on a screen too small for them: the menu stays
// on the screen, columns scroll sideways and hold no more rows than the
// screen does, the playing track shows when the menu opens, and keys and
// the wheel reach every track.
#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <string>

#include "shell/track_menu_fixture.h"

namespace tg::test {
namespace {

class TrackMenuFitTest : public TrackMenuFixture {
 protected:
  void SetUp() override {
    TrackMenuFixture::SetUp();
    form->state().AfterTimeRead = 1;
    app.setting("ListBreak", "BarBreak");
  }

  QModelIndex Index(int row) { return menuView().model()->index(row); }
  // The item of row lies whole inside the list's viewport, and that inside
  // the menu. (Where the platform puts the menu is its own: the offscreen
  // one shifts every window by a frame.)
  ::testing::AssertionResult Seen(int row) {
    TrackColumnList* list = menuView().listView();
    const QRect item = list->visualRect(Index(row));
    if (!list->viewport()->rect().contains(item))
      return ::testing::AssertionFailure() << "row " << row << " outside the view";
    const QRect inMenu(list->viewport()->mapTo(form->List1, item.topLeft()), item.size());
    if (!form->List1->rect().contains(inMenu))
      return ::testing::AssertionFailure() << "row " << row << " outside the menu";
    return ::testing::AssertionSuccess();
  }
  void Open() {
    form->List1->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  // Sends key to List1 until the current row stops changing, each row on
  // the way in view; returns the last row.
  int KeyToEnd(Qt::Key key) {
    TrackColumnList* list = menuView().listView();
    for (int step = 0; step < 1000; ++step) {
      const int row = list->currentIndex().row();
      QTest::keyClick(form->List1, key);
      const int next = list->currentIndex().row();
      EXPECT_TRUE(Seen(next)) << "key " << key;
      if (next == row) return row;
    }
    return -1;
  }
  void Wheel(int delta) {
    QWidget* viewport = menuView().listView()->viewport();
    const QPointF at = viewport->rect().center();
    QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
  }
};

TEST_F(TrackMenuFitTest, ColumnsStayOnTheScreenAndEveryTrackCanBeReachedAndPlayed) {
  const struct {
    int rows;
    int tracks;
    int playing;
    bool scrolls;  // wider than the offscreen screen (800 x 800)
  } cases[] = {
      {30, 320, 250, true},
      {50, 320, 319, true},  // rows too many for the screen's height
      {20, 45, 41, false},  // fits: a plain menu of whole columns
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    app.setting("ListBreakLine", c.rows);
    form->LoadPlayList(app.folder("Music" + std::to_string(c.rows) + "/", NumberedTracks(c.tracks)),
                       "");
    ASSERT_EQ(menuView().model()->rowCount(), c.tracks);
    menuView().Items()[c.playing]->trigger();
    ASSERT_EQ(form->state().CurrentIndex, c.playing);

    Open();
    TrackColumnList* list = menuView().listView();
    ASSERT_TRUE(list->isVisible());
    const QRect screen = form->List1->screen()->availableGeometry();
    EXPECT_LE(form->List1->width(), screen.width());
    EXPECT_LE(form->List1->height(), screen.height());

    // The rows of a column: as many as asked when the screen holds them,
    // never running below it; the stored count stays.
    int rows = 1;
    while (rows < c.tracks && list->visualRect(Index(rows)).left() == list->visualRect(Index(0)).left())
      ++rows;
    EXPECT_LE(rows, c.rows);
    EXPECT_EQ(list->Rows(), c.rows);
    for (int row = c.playing / rows * rows; row < std::min(c.tracks, c.playing / rows * rows + rows);
         ++row)
      EXPECT_TRUE(Seen(row));
    if (!c.scrolls) {
      EXPECT_EQ(rows, c.rows);
      EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
      EXPECT_GE(list->viewport()->width(), list->visualRect(Index(c.tracks - 1)).right());
    }

    // The playing track is current and in view.
    EXPECT_EQ(list->currentIndex().row(), c.playing);
    EXPECT_TRUE(Seen(c.playing));

    // Left reaches the first column, Right the last, each column coming
    // into view on the way; where they scroll, Page Up and Down page
    // through them.
    const int lastColumn = (c.tracks - 1) / rows * rows;
    EXPECT_LT(KeyToEnd(Qt::Key_Left), rows);
    QTest::keyClick(form->List1, Qt::Key_Home);
    EXPECT_GE(KeyToEnd(Qt::Key_Right), lastColumn);
    if (c.scrolls) {
      EXPECT_EQ(KeyToEnd(Qt::Key_PageUp), 0);
      EXPECT_EQ(KeyToEnd(Qt::Key_PageDown), lastColumn);
    }
    QTest::keyClick(form->List1, Qt::Key_End);
    EXPECT_TRUE(Seen(c.tracks - 1));

    if (c.scrolls) {
      // The wheel scrolls the columns; Return on an item scrolled out of
      // sight shows it again instead of playing it.
      QScrollBar* bar = list->horizontalScrollBar();
      EXPECT_EQ(bar->value(), bar->maximum());
      for (int turn = 0; turn < 100 && bar->value() > 0; ++turn) Wheel(120);
      EXPECT_EQ(bar->value(), 0);
      EXPECT_FALSE(Seen(c.tracks - 1));
      QTest::keyClick(form->List1, Qt::Key_Return);
      EXPECT_TRUE(form->List1->isVisible());
      EXPECT_EQ(form->state().CurrentIndex, c.playing);
      EXPECT_TRUE(Seen(c.tracks - 1));
    }
    // Return plays the current track, shown.
    const int target = c.tracks - 2;
    QTest::keyClick(form->List1, Qt::Key_Up);
    ASSERT_EQ(list->currentIndex().row(), target);
    EXPECT_TRUE(Seen(target));
    QTest::keyClick(form->List1, Qt::Key_Return);
    EXPECT_FALSE(form->List1->isVisible());
    EXPECT_EQ(form->state().CurrentIndex, target);
    form->Close1Click();
  }
}

}  // namespace
}  // namespace tg::test
