// The listing behind the program's own folder and file choosers: every
// name whatever its bytes, filters, hidden entries, navigation and the
// bytes of the chosen path.
#include "shell/folder_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_url.h"
#include "platform/text_codec.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

using Names = std::vector<std::string>;

// Shift-JIS "テスト.mid" and the folder "ソフト", whose "ソ" ends in 0x5C.
const std::string kSjisFile = "\x83\x65\x83\x58\x83\x67.mid";
const std::string kSjisFolder = "\x83\x5c\x83\x74\x83\x67";

// Each test gets a fresh tree. base ends in "/", so names are appended to it directly, and
// TearDown removes it while app still exists.
class FolderListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base = app.folder("Music/", {kSjisFile, "b.mid", "A.MID", "c.Mp3", "d.wav", "e.RMI", "f.midi",
                                 "notes.txt", ".hidden.mid"});
    app.folder("Music/Sub/");
    app.folder("Music/" + kSjisFolder + "/", {"in.mid"});
    app.folder("Music/.cache/");
    // The FIFO and the dangling link carry .mid names, so the filter would let them through and
    // only a check of what they are can keep them out. Opening a FIFO to read would block until
    // something writes to it.
    ASSERT_EQ(::mkfifo((base + "pipe.mid").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("gone", (base + "broken.mid").c_str()), 0);
  }

  // Names that are not UTF-8 are removed by their bytes.
  void TearDown() override { std::filesystem::remove_all(base); }

  // Takes the stored bytes, not the shown text, so names that are not UTF-8 can be compared
  // exactly.
  static Names NamesOf(const FolderListing& listing) {
    Names names;
    for (const ListingEntry& e : listing.entries()) names.push_back(e.name);
    return names;
  }

  TempAppDir app;
  std::string base;
};

TEST_F(FolderListingTest, ListsEveryNameFoldersFirstShownByTheDisplayRule) {
  FolderListing files(FolderListing::Mode::Files, MusicFileFilters());
  ASSERT_TRUE(files.Open(base));
  // Within the folders and within the files alike, the Shift-JIS name comes last, after the ASCII
  // ones.
  EXPECT_EQ(files.folder(), base);
  // No FIFO, dangling link, hidden entry or other kind of file.
  EXPECT_EQ(NamesOf(files), (Names{"Sub", kSjisFolder, "A.MID", "b.mid", "c.Mp3", "d.wav", "e.RMI",
                                   "f.midi", kSjisFile}));
  for (const ListingEntry& e : files.entries()) {
    EXPECT_EQ(e.shown, DisplayText(e.name));
    EXPECT_EQ(e.folder, e.name == "Sub" || e.name == kSjisFolder);
    // A folder has no size and reports -1; the 1 is the single byte each test file holds.
    EXPECT_EQ(e.size, e.folder ? -1 : 1) << e.name;
    EXPECT_TRUE(e.modified.isValid());
  }
  EXPECT_EQ(files.entries()[1].shown, QStringLiteral("ソフト"));

  FolderListing folders(FolderListing::Mode::Folders);
  ASSERT_TRUE(folders.Open(base.substr(0, base.size() - 1)));  // "/" is added
  EXPECT_EQ(folders.folder(), base);
  EXPECT_EQ(NamesOf(folders), (Names{"Sub", kSjisFolder}));
  // The change shows at once, without another Open.
  folders.SetShowHidden(true);
  EXPECT_EQ(NamesOf(folders), (Names{".cache", "Sub", kSjisFolder}));

  // A relative path is refused, not resolved against the working directory.
  EXPECT_FALSE(folders.Open(base + "missing/"));
  EXPECT_FALSE(folders.Open("relative/"));
  EXPECT_EQ(folders.folder(), base) << "a failed open changes nothing";
}

TEST_F(FolderListingTest, FiltersMatchTheirExtensionsInAnyCase) {
  FolderListing listing(FolderListing::Mode::Files, MusicFileFilters());
  ASSERT_TRUE(listing.Open(base));
  const Names folders{"Sub", kSjisFolder};
  const struct {
    int filter;
    Names files;
  } cases[] = {
      {1, {"A.MID", "b.mid", "e.RMI", "f.midi", kSjisFile}},
      {2, {"c.Mp3"}},
      {3, {"d.wav"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    // A new filter applies to the folder already open. It narrows the files only: folders stay in
    // the list under each filter, so the user can still move around.
    listing.SetFilterIndex(c.filter);
    Names expected = folders;
    expected.insert(expected.end(), c.files.begin(), c.files.end());
    EXPECT_EQ(NamesOf(listing), expected);
  }
  listing.SetShowHidden(true);
  listing.SetFilterIndex(1);
  EXPECT_EQ(listing.IndexOfName(".hidden.mid"), 3);  // after ".cache" and the two folders
  listing.SetFilterIndex(7);                         // no such filter: unchanged
  EXPECT_EQ(listing.filterIndex(), 1);
}

TEST_F(FolderListingTest, EntersAndLeavesFoldersUpToTheRoot) {
  FolderListing listing(FolderListing::Mode::Folders);
  ASSERT_TRUE(listing.Open(base));
  ASSERT_TRUE(listing.Enter(listing.IndexOfName(kSjisFolder)));
  EXPECT_EQ(listing.folder(), base + kSjisFolder + "/");
  // This folder holds just in.mid, which Folders mode leaves out, so the list is empty and index 0
  // is already past its end.
  EXPECT_FALSE(listing.Enter(0)) << "no folder there";

  std::string left;
  // Up hands back the bare name of the folder it came from, without "/", which lets a caller
  // select that row in the parent.
  ASSERT_TRUE(listing.Up(&left));
  EXPECT_EQ(left, kSjisFolder);
  EXPECT_EQ(listing.folder(), base);
  // Up must return false at "/", or this loop would never end.
  while (listing.Up()) {
  }
  EXPECT_EQ(listing.folder(), "/");
}

TEST_F(FolderListingTest, ConfirmedTextGivesTheStoredBytes) {
  FolderListing files(FolderListing::Mode::Files, MusicFileFilters());
  FolderListing folders(FolderListing::Mode::Folders);
  ASSERT_TRUE(files.Open(base));
  ASSERT_TRUE(folders.Open(base));
  using O = FolderListing::Outcome;
  const int sjis = files.IndexOfName(kSjisFile);
  const int sjisFolder = folders.IndexOfName(kSjisFolder);
  // Encoding the typed "テスト.mid" as UTF-8 would not give the bytes on disk, so the text has to be
  // matched against the shown names. Text wins over the selected row (-1 is none), and empty text
  // falls back on it; with neither, Files mode finds nothing while Folders mode takes the open
  // folder itself. A typed folder is entered in Files mode but accepted in Folders mode.
  // "notes.txt" is accepted though the filter hides it.
  const struct {
    FolderListing* listing;
    QString typed;
    int selected;
    O outcome;
    std::string path;
  } cases[] = {
      {&files, QStringLiteral("テスト.mid"), -1, O::Accept, base + kSjisFile},
      {&files, QStringLiteral("テスト.mid"), sjis, O::Accept, base + kSjisFile},
      {&files, QString(), sjis, O::Accept, base + kSjisFile},
      {&files, QStringLiteral("ソフト"), -1, O::Navigate, base + kSjisFolder},
      {&files, QStringLiteral("Sub"), -1, O::Navigate, base + "Sub"},
      {&files, QStringLiteral("notes.txt"), -1, O::Accept, base + "notes.txt"},
      {&files, QStringLiteral("missing.mid"), -1, O::Missing, base + "missing.mid"},
      {&files, QString(), -1, O::Missing, ""},
      {&files, QString::fromStdString(base + "b.mid"), -1, O::Accept, base + "b.mid"},
      {&folders, QString(), -1, O::Accept, base},
      {&folders, QString(), sjisFolder, O::Accept, base + kSjisFolder},
      {&folders, QStringLiteral("ソフト"), -1, O::Accept, base + kSjisFolder},
      {&folders, QStringLiteral("b.mid"), -1, O::Missing, base + "b.mid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString() + " / " + std::to_string(c.selected));
    // Confirm only answers and does not move: the rows after a Navigate still resolve against
    // base.
    const FolderListing::Choice choice = c.listing->Confirm(c.typed, c.selected);
    EXPECT_EQ(choice.outcome, c.outcome);
    EXPECT_EQ(choice.path, c.path);
  }
}

TEST_F(FolderListingTest, DialogsStartWhereTheyLeftOff) {
  const std::string home = app.folder("Home/");
  // Copied into a string, because setenv may overwrite what getenv pointed to. Later checks in
  // this test are EXPECTs, so HOME is put back even when one fails.
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  // The browser opens the parent and selects the last folder in it: ".../Music/" starts one level
  // up with "Music" selected. For "gone/deeper" it climbs to the nearest folder that exists and
  // selects nothing.
  const struct {
    std::string initDir;
    std::string start;
    std::string select;
  } cases[] = {
      {"", home, ""},
      {"/", home, ""},  // shorter than two bytes
      {base, app.path(), "Music"},
      {base + kSjisFolder, base, kSjisFolder},
      {base + "gone/deeper", base, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.initDir);
    // A marker no case expects, so an empty result proves that the function wrote to select.
    std::string select = "<unset>";
    EXPECT_EQ(FolderListing::FolderBrowserStart(c.initDir, &select), c.start);
    EXPECT_EQ(select, c.select);
  }
  // Unlike the folder browser, this one starts inside the given folder.
  EXPECT_EQ(FolderListing::OpenDialogStart(base), base);
  EXPECT_EQ(FolderListing::OpenDialogStart(base + "gone/a.mid"), base);
  // Never the folder the program was started in.
  EXPECT_EQ(FolderListing::OpenDialogStart(""), home);
  setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(FolderListingTest, TypedPlacesNameFoldersAsAShellWould) {
  const std::string home = app.folder("Home/");
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  const std::string sjis = base + kSjisFolder + "/";
  app.folder("Music/" + kSjisFolder + "/Deeper/");
  FolderListing listing(FolderListing::Mode::Folders);
  ASSERT_TRUE(listing.Open(sjis));
  const QString shown = DisplayPath(sjis);  // what the place field shows
  const QString url = FileUrlFromPath(sjis + "Deeper").toString(QUrl::FullyEncoded);
  // Places are worked out as text, each result ending in "/", and need not exist: "~/x/../y" gives
  // "y/" under home though neither is there. In "../../Music/./ソフト//Deeper/" the two ".." climb
  // from the Shift-JIS folder to the one above Music, "." and the doubled "/" drop out, and "ソフト"
  // finds its stored bytes again. An unknown "~user" is taken as an ordinary name.
  const struct {
    QString typed;
    std::string path;
  } cases[] = {
      {QString(), sjis},
      {shown, sjis},
      {shown.chopped(1), sjis},  // the trailing "/" removed
      {shown + QStringLiteral("Deeper"), sjis + "Deeper/"},
      {QStringLiteral("Deeper/."), sjis + "Deeper/"},
      {QStringLiteral(".."), base},
      {QStringLiteral("../../Music/./ソフト//Deeper/"), sjis + "Deeper/"},  // as shown
      {QString::fromStdString(base) + QStringLiteral("ソフト"), sjis},
      {QStringLiteral("~"), home},
      {QStringLiteral("~/"), home},
      {QStringLiteral("~/x/../y"), home + "y/"},
      {QStringLiteral("~root"), "/root/"},
      {QStringLiteral("~no-such-user-here/a"), sjis + "~no-such-user-here/a/"},
      {QStringLiteral("/.."), "/"},
      {url, sjis + "Deeper/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    EXPECT_EQ(listing.PlacePath(c.typed), c.path);
  }
  setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(FolderListingTest, GoingToATypedPlaceShowsOnlyAFolder) {
  FolderListing listing(FolderListing::Mode::Files, MusicFileFilters());
  ASSERT_TRUE(listing.Open(base));
  using P = FolderListing::Place;
  // The row that succeeds stands last, since it moves the listing and the relative names before it
  // count from base. A path that was not shown comes back without the trailing "/".
  const struct {
    QString typed;
    P outcome;
    std::string path;
  } cases[] = {
      {QStringLiteral("b.mid"), P::NotFolder, base + "b.mid"},
      {QStringLiteral("missing"), P::Missing, base + "missing"},
      {QStringLiteral("/no/such/folder/"), P::Missing, "/no/such/folder"},
      {QStringLiteral("ソフト"), P::Shown, base + kSjisFolder + "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const std::string before = listing.folder();
    const FolderListing::PlaceResult result = listing.GoToPlace(c.typed);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.path, c.path);
    EXPECT_EQ(listing.folder(), c.outcome == P::Shown ? c.path : before);
  }
  if (::geteuid() != 0) {  // root reads any folder
    const std::string locked = app.folder("Locked/");
    // With mode 0 the folder can be found but not read, which must be told apart from Missing. The
    // mode is restored afterwards so that the folder can be removed.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const FolderListing::PlaceResult result = listing.GoToPlace(QString::fromStdString(locked));
    EXPECT_EQ(result.outcome, P::Unreadable);
    ::chmod(locked.c_str(), 0700);
  }
}

}  // namespace
}  // namespace tg::test
