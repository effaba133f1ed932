// How List1 shows its tracks: names literally, times kept when a name is
// too wide for the screen, and a list longer than the screen scrolls.
#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <string>
#include <vector>

#include "shell/track_caption_fit.h"
#include "shell/track_menu_fixture.h"

namespace tg::test {
namespace {

// Adds view(), the engine's own PlayerView, so that a test can put captions straight into List1
// with no folder or tracks behind them.
class List1DisplayTest : public TrackMenuFixture {
 protected:
  PlayerView& view() { return form->engine().view; }
};

TEST_F(List1DisplayTest, AmpersandsInNamesAreShownAndTheItemsStartTheirOwnTracks) {
  const std::string folder = app.folder("Music/", {"A&B.wav", "Rock & Roll.mid", "x&&y.mp3"});
  form->LoadPlayList(folder, "");
  const QList<QAction*> items = form->binder().menuView().Items();
  ASSERT_EQ(items.size(), 3);
  const struct {
    const char* text;  // the item's text: "&" doubled shows one "&"
    const char* name;
  } rows[] = {{"A&&B.wav　00:05", "A&B.wav"},
              {"Rock && Roll.mid　00:05", "Rock & Roll.mid"},
              {"x&&&&y.mp3　00:05", "x&&y.mp3"}};
  // The rows follow the order of the list, because i is both the item's position and the
  // CurrentIndex expected after its trigger.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(items[i]->text(), QString::fromUtf8(rows[i].text));
    // The menu draws the text without accelerators: "&&" as "&".
    EXPECT_EQ(QFontMetrics(form->List1->font()).size(Qt::TextShowMnemonic, items[i]->text()),
              QFontMetrics(form->List1->font())
                  .size(0, QString::fromUtf8(rows[i].name) + QStringLiteral("　00:05")));
    items[i]->trigger();
    EXPECT_EQ(form->state().CurrentIndex, i);
    // The item's data is used as the index into TrackList, so this checks the tag each item
    // carries as well as its position.
    EXPECT_EQ(form->state().TrackList[items[i]->data().toInt()], folder + rows[i].name);
    EXPECT_TRUE(items[i]->isChecked());
  }
}

TEST(TrackCaptionFit, ElidesTheNameInTheMiddleAndKeepsTheTime) {
  const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 10));
  const int room = metrics.horizontalAdvance(QStringLiteral("M")) * 30;
  const TrackCaptionFit fit(metrics, room);
  const QString longName = QStringLiteral("A very long track name ") +
                           QString(80, QLatin1Char('x')) + QStringLiteral(" that ends here.mid");
  // The cases vary what follows the name: minutes of two and three digits, nothing at all, and a
  // wide space followed by text that is not a time. Only a real time has to survive together with
  // its separator; in the last row just the end of the name is expected.
  const struct {
    QString caption;
    QString keptEnd;  // what the fitted caption still ends with
    bool elided;
  } rows[] = {
      {QStringLiteral("short.mid　03:25"), QStringLiteral("short.mid　03:25"), false},
      {longName + QStringLiteral("　03:25"), QStringLiteral("here.mid　03:25"), true},
      {longName + QStringLiteral("　125:07"), QStringLiteral("　125:07"), true},
      {longName, QStringLiteral("here.mid"), true},  // postponed: no time yet
      {longName + QStringLiteral("　mix.mid"), QStringLiteral("mix.mid"), true},  // no time
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.caption.toStdString());
    const QString shown = fit.Fit(row.caption);
    EXPECT_LE(metrics.horizontalAdvance(shown), room);
    EXPECT_EQ(shown.contains(QChar(0x2026)), row.elided);
    EXPECT_TRUE(shown.endsWith(row.keptEnd)) << shown.toStdString();
    // The kept end alone would also hold if the front were cut off; the kept start shows that the
    // ellipsis stands in the middle.
    if (row.elided) {
      EXPECT_TRUE(shown.startsWith(QStringLiteral("A very"))) << shown.toStdString();
    }
  }
}

TEST_F(List1DisplayTest, ALongNameFitsTheScreenWithItsTime) {
  const QString name = QStringLiteral("とても長い曲名 ") + QString(400, QChar(u'長')) +
                       QStringLiteral(" & more.mid");
  view().AddList1Item(name + QStringLiteral("　03:25"), MenuBreak::None);
  view().AddList1Item(QStringLiteral("b.mid　00:05"), MenuBreak::None);
  const QList<QAction*> items = form->binder().menuView().Items();
  ASSERT_EQ(items.size(), 2);
  // The view is given a single "&" and the item holds "&&", so the caption passes through both
  // fitting and doubling on its way into the menu.
  EXPECT_TRUE(items[0]->text().endsWith(QStringLiteral(" && more.mid　03:25")));
  EXPECT_TRUE(items[0]->text().contains(QChar(0x2026)));
  EXPECT_EQ(items[1]->text(), QStringLiteral("b.mid　00:05"));
  const int screen = form->List1->screen()->availableGeometry().width();
  // The size hint covers the whole menu, margins included, so a caption that fits only by its text
  // width could still fail here.
  EXPECT_LE(form->List1->sizeHint().width(), screen);
  // A measured length later replaces the caption; it is fitted the same way.
  view().SetList1Caption(0, name + QStringLiteral("　04:00"));
  // The same QAction pointer is read again, so the new caption has to be set on the existing item,
  // not on a replacement.
  EXPECT_TRUE(items[0]->text().endsWith(QStringLiteral("　04:00")));
  EXPECT_LE(form->List1->sizeHint().width(), screen);
}

TEST_F(List1DisplayTest, AListLongerThanTheScreenScrollsToEveryItem) {
  QMenu* list1 = form->List1;
  // Without this style hint QMenu wraps items that do not fit the height into further columns
  // instead of scrolling.
  EXPECT_NE(list1->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, list1), 0);
  for (int i = 0; i < 1500; ++i)
    view().AddList1Item(QStringLiteral("t%1.mid　00:05").arg(i), MenuBreak::None);
  list1->popup(QPoint(0, 0));
  QCoreApplication::processEvents();
  const QRect screen = list1->screen()->availableGeometry();
  EXPECT_LE(list1->height(), screen.height());
  EXPECT_LE(list1->width(), screen.width());  // one column, not hundreds
  // The items scroll inside the menu: End reaches the last one, shown whole.
  TrackColumnList* list = form->binder().menuView().listView();
  ASSERT_TRUE(list->isVisible());
  // The list must lie wholly inside the menu; otherwise a row could be inside the viewport, as
  // checked below, and still be clipped by the menu.
  EXPECT_TRUE(list1->rect().contains(QRect(list->mapTo(list1, QPoint(0, 0)), list->size())));
  // The key goes to the menu, not to the list, so the menu has to pass it on for the current row
  // to move.
  QTest::keyClick(list1, Qt::Key_End);
  QCoreApplication::processEvents();
  const QModelIndex last = list->model()->index(1499, 0);
  EXPECT_EQ(list->currentIndex(), last);
  // visualRect is in viewport coordinates, so a last row scrolled only partly into view fails.
  EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(last)));
  list1->close();
}

}  // namespace
}  // namespace tg::test
