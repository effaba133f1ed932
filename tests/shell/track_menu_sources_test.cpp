// The track menu in columns, the ESC key watcher, the long-name expansion
// of the command line, and the ways of naming what to play.
#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QWidgetAction>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/ini_store.h"
#include "playlist/track_device.h"
#include "shell/escape_key.h"
#include "shell/form1.h"
#include "shell/long_path_name.h"
#include "shell/open_sources.h"
#include "shell/track_menu_view.h"
#include "shell/view_binder.h"
#include "support/quiet_builds.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

using Names = std::vector<std::string>;

// The main window on a device that answers each file's length, in a
// temporary program folder; the folder history and the ESC key are left
// out, and waiting messages run only where a test runs them.
class WindowBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm1>(device, &prompts);
    QuietBuilds(*form);
    // Assigned after QuietBuilds so that this recorder is the one in force. Tests read the folders
    // from recorded, in the order they were opened.
    form->builder().RecordHistoryFolder = [this](const std::string& folder) {
      recorded.push_back(folder);
    };
  }

  PlayerState& st() { return form->state(); }
  std::vector<std::string> Tracks() { return st().TrackList.Items(); }

  void Set(const std::string& key, int32_t value) { app.setting(key, value); }
  void SetText(const std::string& key, const std::string& value) { app.setting(key, value); }
  // Creates files (content "x") in app/sub and returns that folder.
  std::string MakeFolder(const std::vector<std::string>& names, const std::string& sub = "Music/") {
    return app.folder(sub, names);
  }
  // Names "t00.mid" .. of n tracks.
  static std::vector<std::string> Numbered(int n) { return NumberedTracks(n); }
  // Opens List1 and lays out its item view; null when the view did not show.
  TrackColumnList* PopUpList1() {
    // popup returns at once, unlike exec, so the events are run here to let the menu appear. The
    // forced layout then makes visualRect give final positions, which the tests measure and click.
    form->List1->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    TrackColumnList* list = form->binder().menuView().listView();
    if (!list->isVisible()) return nullptr;
    list->doItemsLayout();
    return list;
  }

  TempAppDir app;
  TrackDevice device;
  RecordingPrompts prompts;
  std::unique_ptr<TForm1> form;
  std::vector<std::string> recorded;
};

TEST_F(WindowBuildTest, ColumnsWrapEveryNItemsAndWorkWithKeysAndClicks) {
  // Lengths are not read while the list is built but postponed until a track is opened, which the
  // row text is checked for further down.
  st().AfterTimeRead = 1;
  Set("UseTimeCache", 0);
  SetText("ListBreak", "BarBreak");
  // 45 tracks at 20 a column make three columns: rows 0 to 19, 20 to 39 and 40 to 44.
  Set("ListBreakLine", 20);
  form->LoadPlayList(MakeFolder(Numbered(45)), "");
  TrackMenuView& view = form->binder().menuView();
  ASSERT_TRUE(view.IsShown());
  int visible = 0;
  // Each visible action adds 1. The tracks have actions of their own, but with the column view in
  // use they have to be hidden, or every track would show twice.
  for (QAction* a : form->List1->actions()) visible += a->isVisible();
  EXPECT_EQ(visible, 1) << "only the column view shows";
  ASSERT_EQ(view.model()->rowCount(), 45);

  TrackColumnList* list = PopUpList1();
  ASSERT_NE(list, nullptr);
  auto rect = [&](int row) { return list->visualRect(view.model()->index(row)); };
  // Row 19 ends the first column, 19 row heights below row 0. Row 20 is back at the top and to the
  // right of it, and so is row 40 for the third column.
  EXPECT_EQ(rect(19).top(), rect(0).top() + 19 * rect(0).height());
  EXPECT_EQ(rect(20).top(), rect(0).top());
  EXPECT_GT(rect(20).left(), rect(19).right());
  EXPECT_EQ(rect(40).top(), rect(0).top());
  EXPECT_GT(rect(40).left(), rect(39).right());
  EXPECT_GE(list->height(), 20 * rect(0).height());
  EXPECT_GE(list->width(), rect(40).right());

  // The checked item is current; arrows move, Return starts the track.
  EXPECT_EQ(list->currentIndex().row(), 0);
  QTest::keyClick(form->List1, Qt::Key_Up);  // at the edge: the menu's own
  QTest::keyClick(list, Qt::Key_Up);
  EXPECT_EQ(list->currentIndex().row(), 0);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(form->List1, Qt::Key_Down);  // keys reaching the menu move too
  // From row 0, two steps down lead to row 2, and one to the right adds a whole column of 20,
  // giving row 22.
  QTest::keyClick(list, Qt::Key_Right);
  EXPECT_EQ(list->currentIndex().row(), 22);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(form->List1->isVisible());
  EXPECT_EQ(st().CurrentIndex, 22);
  EXPECT_EQ(view.model()->index(22).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(view.model()->index(0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  // The postponed length was measured on opening: the row shows it.
  EXPECT_EQ(view.model()->index(22).data().toString(), QStringLiteral("t22.mid　00:05"));

  // A click starts the clicked track.
  ASSERT_EQ(PopUpList1(), list);
  EXPECT_EQ(list->currentIndex().row(), 22);
  // Sent to the viewport because visualRect answers in its coordinates. Row 41 is the second row
  // of the third column.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect(41).center());
  EXPECT_EQ(st().CurrentIndex, 41);

  // Closing the list removes the view with the items.
  form->Close1Click();
  // The item actions were children of the menu, so both the action list and a search by object
  // name have to come back empty.
  EXPECT_TRUE(form->List1->actions().isEmpty());
  EXPECT_EQ(form->List1->findChild<QAction*>(QStringLiteral("PlayFile0")), nullptr);
  EXPECT_FALSE(view.IsShown());
}

TEST_F(WindowBuildTest, UndividedListsShowOneColumn) {
  SetText("ListBreak", "Break");
  Set("ListBreakLine", 20);
  // Exactly as many tracks as ListBreakLine, so no second column begins. IsShown() is false then,
  // although the same list view still holds and shows all 20 rows.
  form->LoadPlayList(MakeFolder(Numbered(20)), "");
  TrackMenuView& view = form->binder().menuView();
  EXPECT_FALSE(view.IsShown());
  ASSERT_EQ(view.model()->rowCount(), 20);
  TrackColumnList* list = PopUpList1();
  ASSERT_NE(list, nullptr);
  auto rect = [&](int row) { return list->visualRect(view.model()->index(row)); };
  for (int row = 1; row < 20; ++row) {
    EXPECT_EQ(rect(row).left(), rect(0).left()) << row;
    // QRect's bottom() is top + height - 1, so the next row starts one pixel after it when there
    // is no gap.
    EXPECT_EQ(rect(row).top(), rect(row - 1).bottom() + 1) << row;
  }
  EXPECT_TRUE(list->viewport()->rect().contains(rect(19)));
  EXPECT_FALSE(list->verticalScrollBar()->isVisible()) << "all rows fit";
  form->List1->close();
}

TEST(EscapeKey, FollowsPressAndReleaseAnywhereInTheApplication) {
  QWidget w;
  w.show();
  // The result is ignored. The call is made before the first key event so that the query has run
  // once by the time the key goes down.
  IsEscapeKeyDown();
  QTest::keyPress(&w, Qt::Key_Escape);
  EXPECT_TRUE(IsEscapeKeyDown());
  // Releasing another key must not clear the state; only the release of ESC itself does.
  QTest::keyRelease(&w, Qt::Key_A);
  EXPECT_TRUE(IsEscapeKeyDown());
  QTest::keyRelease(&w, Qt::Key_Escape);
  EXPECT_FALSE(IsEscapeKeyDown());
}

class LongPathNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.write("My Music/Song File.mid", "x");
    root = app.path();
  }
  TempAppDir app;
  std::string root;
};

TEST_F(LongPathNameTest, KeepsExistingComponentsAndDropsMissingOnes) {
  struct Case {
    std::string in, out;
  };
  // A path is cut at its first missing component. When that leaves a folder, the slash before the
  // missing name stays: "My Music/missing.mid" gives "My Music/". Nothing after a gap is looked
  // at, so "Gone/deeper/x.mid" gives the root. An existing folder loses its closing slash, except
  // for "/" itself, and an empty path stays empty.
  const std::vector<Case> cases = {
      {root + "My Music/Song File.mid", root + "My Music/Song File.mid"},
      {root + "My Music/missing.mid", root + "My Music/"},
      {root + "Gone/deeper/x.mid", root},
      {root + "My Music", root + "My Music"},
      {root + "My Music/", root + "My Music"},
      {"/", "/"},
      {"//", "/"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LongPathName(c.in), c.out) << c.in;
}

TEST_F(LongPathNameTest, RelativePathsAreTakenFromTheCurrentFolder) {
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  // The current folder belongs to the whole process, so it is put back before the results are
  // compared and a failed comparison cannot leave later tests elsewhere.
  ASSERT_EQ(chdir(root.c_str()), 0);
  const std::string got = LongPathName("My Music/Song File.mid");
  const std::string bare = LongPathName("nothing.mid");
  ASSERT_EQ(chdir(old), 0);
  char here[4096];
  ASSERT_EQ(chdir(root.c_str()), 0);
  // Asks the system for the folder's name instead of using root, because getcwd resolves symbolic
  // links and the two may be spelled differently. It has no closing slash, so one is added below.
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(got, std::string(here) + "/My Music/Song File.mid");
  EXPECT_EQ(bare, std::string(here) + "/");
}

// Paths of tens of thousands of components end, without a look-up or a
// copy per component beyond the first missing entry.
TEST_F(LongPathNameTest, VeryLongPathsEnd) {
  std::string many;
  // 130,000 characters, but the first "x" is already missing, so the answer is known after a
  // single look-up.
  for (int i = 0; i < 65000; ++i) many += "x/";
  EXPECT_EQ(LongPathName(root + many), root);
  std::string up = "/";
  // The parent of "/" is "/" itself, so every step exists and no missing entry ends the walk. At
  // 60,001 characters the text is far beyond PATH_MAX, and the limit has to end it.
  for (int i = 0; i < 20000; ++i) up += "../";
  // The result must still begin with "/../", as the dots are not resolved, and may pass PATH_MAX
  // by no more than a few characters.
  const std::string got = LongPathName(up + "tmp");
  // Every "/.." exists until the text passes the system's path limit.
  EXPECT_EQ(got.rfind("/../", 0), 0u);
  EXPECT_LE(got.size(), size_t(PATH_MAX) + 8);
}

TEST_F(WindowBuildTest, CommandLineOpensAFolderAFileOrTheFolderOfAMissingFile) {
  const std::string folder = MakeFolder({"a.mid", "b.mid"}, "My Music/");
  // Given without a closing slash; the tracks are still listed with the slash between folder and
  // name.
  form->OpenCommandLine(app.file("My Music"));
  EXPECT_EQ(Tracks(), (Names{folder + "a.mid", folder + "b.mid"}));

  // A file named directly becomes the only track; its neighbours in the folder are not added. Its
  // folder becomes the start of the next file dialog.
  form->OpenCommandLine(folder + "b.mid");
  EXPECT_EQ(Tracks(), Names{folder + "b.mid"});
  EXPECT_EQ(form->openSources().OpenDialogDir, folder);

  // The missing name is dropped and the folder before it is opened, so both tracks appear and no
  // error is shown.
  form->OpenCommandLine(folder + "missing.mid");
  EXPECT_EQ(Tracks().size(), 2u);
  EXPECT_EQ(prompts.errors, Names{});
}

TEST_F(WindowBuildTest, FolderAndFileDialogsOpenWhatWasChosen) {
  const std::string folder = MakeFolder({"a.mid", "b.mid"}, "Chosen/");
  OpenSources& sources = form->openSources();
  // A text that no call passes, so that a dialog never asked for is told apart from one asked for
  // with an empty start folder.
  std::string askedWith = "<none>";
  sources.BrowseFolder = [&](const std::string& init) {
    askedWith = init;
    return app.file("Chosen");
  };
  sources.Folder1Click();
  EXPECT_EQ(askedWith, "");
  EXPECT_EQ(Tracks().size(), 2u);
  // The history gets the folder with a closing slash, while InitDir keeps the text just as the
  // dialog returned it.
  EXPECT_EQ(recorded.back(), folder);
  EXPECT_EQ(sources.InitDir, app.file("Chosen"));
  sources.Folder1Click();
  EXPECT_EQ(askedWith, app.file("Chosen"));

  // An empty answer stands for a cancelled dialog.
  sources.BrowseFolder = [](const std::string&) { return std::string(); };
  recorded.clear();
  sources.Folder1Click();
  EXPECT_TRUE(recorded.empty()) << "a cancel changes nothing";

  sources.BrowseFile = [&](const std::string& init) {
    askedWith = init;
    return folder + "b.mid";
  };
  sources.Open1Click();
  EXPECT_EQ(Tracks(), Names{folder + "b.mid"});
  EXPECT_EQ(sources.OpenDialogDir, folder);
  // The first call only stored the folder of the chosen file; the second shows that it is passed
  // on to the dialog.
  sources.Open1Click();
  EXPECT_EQ(askedWith, folder);
}

TEST_F(WindowBuildTest, DropsOpenTheFirstItemUnlessAListIsBeingBuilt) {
  const std::string folder = MakeFolder({"a.mid", "b.mid"}, "Dropped/");
  OpenSources& sources = form->openSources();
  sources.BringMainToFront = [] {};
  // While a list is built the drop is refused outright, so not even the folder history is touched.
  st().Building = true;
  EXPECT_FALSE(sources.WMDropFiles({folder + "a.mid"}));
  st().Building = false;
  EXPECT_TRUE(recorded.empty());

  // Only the first item is opened, in the order given and not by name: b.mid, though a.mid would
  // sort before it.
  EXPECT_TRUE(sources.WMDropFiles({folder + "b.mid", folder + "a.mid"}));
  EXPECT_EQ(Tracks(), Names{folder + "b.mid"});
  EXPECT_EQ(sources.OpenDialogDir, folder);

  // A device or a FIFO is no track: the list stays as it is.
  const std::string fifo = app.file("Dropped/pipe.mid");
  // Opening a FIFO for reading waits for a writer, and /dev/zero never ends, so either would hang
  // the program if it were read like a file.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), fifo}) {
    EXPECT_FALSE(sources.WMDropFiles({path})) << path;
    EXPECT_EQ(Tracks(), Names{folder + "b.mid"});
  }

  // A real drop event of a folder, opened once the drop has ended.
  QMimeData data;
  // The events hold only a pointer to the data, which therefore has to live until the drop has
  // been handled.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(app.file("Dropped")))});
  form->show();
  // Qt gives a drop only to a widget that accepted the drag on entry, so acceptance is checked
  // before the drop is sent.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &drop);
  // The drop handler only queues the opening. It runs here, and without this call the list would
  // still hold the single track.
  QCoreApplication::processEvents();
  EXPECT_EQ(Tracks().size(), 2u);
  EXPECT_EQ(recorded.back(), folder);
}

TEST(OpenDialogFilters, ShowTheDesignedTextsAndMatchAnyLetterCase) {
  const QStringList filters = OpenDialogFilters();
  ASSERT_EQ(filters.size(), 4);
  EXPECT_TRUE(filters[0].startsWith(
      QStringLiteral("全ての演奏ファイル(*.mid;*.midi;*.mp3;*.rmi;*.wav) (")));
  EXPECT_TRUE(filters[3].startsWith(QStringLiteral("WAVEファイル(*.wav) (")));
  auto matches = [&](int filter, const QString& name) {
    const QString f = filters[filter];
    // The label has parentheses of its own, so the patterns are taken from the last opening one,
    // and chopped(1) removes the closing one.
    const QString inner = f.mid(f.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
    // The expression is anchored at both ends and case-sensitive. The patterns themselves must
    // therefore cover both letter cases for "e.MiDi" to match, and "x.mid.txt" fails because text
    // follows the extension.
    for (const QString& p : inner.split(QLatin1Char(' ')))
      if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(p))
              .match(name)
              .hasMatch())
        return true;
    return false;
  };
  EXPECT_TRUE(matches(0, "e.MiDi"));
  EXPECT_TRUE(matches(0, "b.MP3"));
  EXPECT_FALSE(matches(0, "x.mid.txt"));
  EXPECT_TRUE(matches(1, "h.RMI"));
  EXPECT_FALSE(matches(2, "a.wav"));
}

}  // namespace
}  // namespace tg::test
