/*
 * Exercises the play time cache on real files in a temporary program folder. The cache is three
 * parallel text lists on disk (names, dates, times), where line n of each describes one track.
 * Most tests follow a build: Load reads the lists, LookUp compares a path and its file's stamp
 * with the first entry of that name, Bookkeep takes the index from that look-up, and Save writes
 * the lists back. An index of -1 appends an entry, any other overwrites that entry's time. Later
 * tests cover the number parser, the on/off setting, the update at track start and the clearing of
 * the files.
 */
#include "playlist/play_time_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/decimal.h"
#include "platform/file_system.h"
#include "platform/ini_store.h"
#include "support/temp_app_dir.h"

namespace tg {
namespace {

using Found = PlayTimeCache::Found;
using Lines = std::vector<std::string>;

// Ends every line, the last one too, with CR LF. An empty list therefore gives an empty text,
// while a list holding one empty string gives "\r\n", which counts as one entry.
std::string CrLf(const Lines& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// A program folder with a cache folder and a music folder of real files.
class PlayTimeCacheTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for every test, so these folders start out empty each time.
  PlayTimeCacheTest() {
    std::filesystem::create_directories(cacheDir);
    std::filesystem::create_directories(dir.path() + "music");
  }

  // Creates a track file and returns its full path.
  std::string Track(const std::string& name) const {
    // The content is no playable media. The cache tests need only a path that exists and has a
    // file time.
    dir.write("music/" + name, "data");
    return dir.file("music/" + name);
  }
  // The date line that matches the file as it is now. Writing the track again may change its time,
  // so take the stamp after the last write.
  std::string Stamp(const std::string& path) const { return std::to_string(FileAgeDos(path)); }
  // Does not check that the lists are equally long, so that tests can write caches that contradict
  // themselves.
  void WriteCache(const Lines& names, const Lines& dates, const Lines& times) const {
    dir.write("Cache/TGName.dat", CrLf(names));
    dir.write("Cache/TGDate.dat", CrLf(dates));
    dir.write("Cache/TGTime.dat", CrLf(times));
  }
  std::string Read(const char* file) const { return dir.read(std::string("Cache/") + file); }

  test::TempAppDir dir;
  // Initialised from dir, so it must stay declared after it.
  const std::string cacheDir = dir.path() + "Cache/";
};

TEST_F(PlayTimeCacheTest, LoadAcceptsOnlyThreeFilesOfEqualLength) {
  const Lines ten = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  const Lines nine(ten.begin(), ten.end() - 1);
  // Rows shorten or remove one list at a time, at the front and at the back of the trio. A count
  // of 0 is expected of all three lists: a partly accepted cache would pair names with the wrong
  // times.
  const struct {
    const char* what;
    Lines names, dates, times;
    const char* removed;
    int count;
  } cases[] = {
      {"10/10/10", ten, ten, ten, nullptr, 10},
      {"10/10/9", ten, ten, nine, nullptr, 0},
      {"9/10/10", nine, ten, ten, nullptr, 0},
      {"date file missing", ten, ten, ten, kCacheDateFile, 0},
      {"time file missing", ten, ten, ten, kCacheTimeFile, 0},
      {"all empty", {}, {}, {}, nullptr, 0},
  };
  for (const auto& c : cases) {
    WriteCache(c.names, c.dates, c.times);
    // The next row's WriteCache puts the removed file back, so rows do not affect each other.
    if (c.removed) DeleteFileAt(cacheDir + c.removed);
    PlayTimeCache cache;
    cache.Load(cacheDir);
    EXPECT_EQ(cache.Count(), c.count) << c.what;
    EXPECT_EQ(static_cast<int>(cache.Dates().size()), c.count) << c.what;
    EXPECT_EQ(static_cast<int>(cache.Times().size()), c.count) << c.what;
  }
}

TEST_F(PlayTimeCacheTest, UnreadableFileGivesAnEmptyCache) {
  WriteCache({"a"}, {"1"}, {"2"});
  // mkfifo fails on a path that exists, so the regular file has to go first. A plain blocking open
  // of a FIFO for reading would wait for a writer that never comes.
  DeleteFileAt(cacheDir + kCacheNameFile);
  ASSERT_EQ(mkfifo((cacheDir + kCacheNameFile).c_str(), 0600), 0);
  PlayTimeCache cache;
  cache.Load(cacheDir);  // must neither block nor keep the other two lists
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(static_cast<int>(cache.Times().size()), 0);
}

TEST_F(PlayTimeCacheTest, InconsistentCacheIsRewrittenWithThisBuildOnly) {
  const std::string a = Track("a.mid"), b = Track("b.mp3");
  // Three names and three dates against two times. The right names and stamps of a and b do not
  // save them: the whole load is dropped, both miss, and "/old/x.mid" is gone after Save.
  WriteCache({"/old/x.mid", a, b}, {"1", Stamp(a), Stamp(b)}, {"10", "20"});
  PlayTimeCache cache;
  cache.Load(cacheDir);
  for (const auto& [path, length] : {std::pair{a, "1000"}, std::pair{b, "-1"}}) {
    const auto hit = cache.LookUp(path);
    EXPECT_EQ(hit.found, Found::Miss);
    cache.Bookkeep(path, hit.index, length);
  }
  ASSERT_TRUE(cache.Save(cacheDir));
  EXPECT_EQ(Read(kCacheNameFile), CrLf({a, b}));
  EXPECT_EQ(Read(kCacheDateFile), CrLf({Stamp(a), Stamp(b)}));
  EXPECT_EQ(Read(kCacheTimeFile), "1000\r\n-1\r\n");
}

TEST_F(PlayTimeCacheTest, UsableEntryServesItsTimeText) {
  const std::string a = Track("a.mid");
  // The first entry has the same file name and the same stamp but another folder, so only a
  // comparison of full paths reaches index 1.
  WriteCache({"/elsewhere/a.mid", a}, {Stamp(a), Stamp(a)}, {"1", "183000"});
  PlayTimeCache cache;
  cache.Load(cacheDir);
  const auto hit = cache.LookUp(a);
  EXPECT_EQ(hit.found, Found::Usable);
  EXPECT_EQ(hit.lengthText, "183000");
  EXPECT_EQ(hit.index, 1);
}

// Many names, entered during a build and loaded again: every look-up
// finds its name's first entry, however the name index grows.
TEST_F(PlayTimeCacheTest, ManyNamesFindTheirFirstEntries) {
  std::vector<std::string> tracks;
  for (int i = 0; i < 80; ++i) tracks.push_back(Track("t" + std::to_string(i) + ".mid"));
  PlayTimeCache cache;
  cache.Load(cacheDir);  // no files: empty
  // Look-ups alternate with additions, so the index is queried at every size from 0 to 79 entries.
  for (int i = 0; i < 80; ++i) {
    ASSERT_EQ(cache.LookUp(tracks[i]).found, Found::Miss) << i;
    cache.Bookkeep(tracks[i], -1, std::to_string(1000 + i));
  }
  // Adds 27 duplicates (0, 3, ... 78), for 107 entries in all. A look-up that landed on one would
  // show an index of 80 or more and the text "1".
  for (int i = 0; i < 80; i += 3) cache.Bookkeep(tracks[i], -1, "1");  // later entries
  ASSERT_TRUE(cache.Save(cacheDir));
  PlayTimeCache loaded;
  loaded.Load(cacheDir);
  ASSERT_EQ(loaded.Count(), cache.Count());
  // The same checks run on the index grown entry by entry and on the one made by Load, which must
  // agree about duplicates.
  for (const PlayTimeCache* c : {&cache, &loaded}) {
    for (int i = 0; i < 80; ++i) {
      const auto hit = c->LookUp(tracks[i]);
      EXPECT_EQ(hit.found, Found::Usable) << i;
      EXPECT_EQ(hit.index, i) << i;
      EXPECT_EQ(hit.lengthText, std::to_string(1000 + i)) << i;
    }
    EXPECT_EQ(c->LookUp(dir.file("music/t80.mid")).found, Found::Miss);
    EXPECT_EQ(c->LookUp(dir.file("music/T0.mid")).found, Found::Miss);
  }
}

// One cache object serves build after build: nothing of an earlier load or
// of its bookkeeping may show through a later load.
TEST_F(PlayTimeCacheTest, ReloadingForgetsTheEarlierLoad) {
  const std::string a = Track("a.mid"), b = Track("b.mid"), c = Track("c.mid");
  WriteCache({a, b}, {Stamp(a), Stamp(b)}, {"1000", "2000"});
  PlayTimeCache cache;
  cache.Load(cacheDir);
  // One append and one overwrite, so both kinds of bookkeeping are there to be forgotten.
  cache.Bookkeep(c, -1, "3000");
  cache.Bookkeep(b, 1, "2500");
  ASSERT_EQ(cache.Count(), 3);

  WriteCache({c}, {Stamp(c)}, {"7"});  // shorter files, other names
  cache.Load(cacheDir);
  ASSERT_EQ(cache.Count(), 1);
  EXPECT_EQ(cache.LookUp(a).found, Found::Miss);
  EXPECT_EQ(cache.LookUp(b).found, Found::Miss);
  EXPECT_EQ(cache.LookUp(c).lengthText, "7");

  // The name file still lists c, but without the dates the load is rejected. The cache must then
  // be empty yet usable: the entry for a becomes the only one saved.
  DeleteFileAt(cacheDir + kCacheDateFile);
  cache.Load(cacheDir);
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(cache.LookUp(c).found, Found::Miss);
  cache.Bookkeep(a, -1, "5");
  ASSERT_TRUE(cache.Save(cacheDir));
  EXPECT_EQ(Read(kCacheNameFile), CrLf({a}));
  EXPECT_EQ(Read(kCacheTimeFile), "5\r\n");
}

TEST_F(PlayTimeCacheTest, ChangedStampAppendsAndTheOldEntryStaysFirst) {
  const std::string a = Track("a.mid");
  // A well-formed number that differs from the file's present stamp, so the miss comes from the
  // comparison and not from the parsing.
  const std::string stale = std::to_string(FileAgeDos(a) - 2);
  WriteCache({a}, {stale}, {"5000"});
  // Each turn loads what the turn before saved. The stale first entry hides the good one behind
  // it, so the track misses again and one more entry is appended: 1 entry grows to 2, then to 3.
  for (int build = 1; build <= 2; ++build) {
    PlayTimeCache cache;
    cache.Load(cacheDir);
    const auto hit = cache.LookUp(a);
    EXPECT_EQ(hit.found, Found::Miss) << build;
    EXPECT_EQ(hit.index, -1) << build;
    cache.Bookkeep(a, hit.index, "6000");
    // Within the build too, the first entry still answers.
    EXPECT_EQ(cache.LookUp(a).found, Found::Miss) << build;
    ASSERT_TRUE(cache.Save(cacheDir));
    EXPECT_EQ(cache.Count(), 1 + build);
  }
  EXPECT_EQ(Read(kCacheNameFile), CrLf({a, a, a}));
  EXPECT_EQ(Read(kCacheDateFile), CrLf({stale, Stamp(a), Stamp(a)}));
  EXPECT_EQ(Read(kCacheTimeFile), CrLf({"5000", "6000", "6000"}));
}

TEST_F(PlayTimeCacheTest, PostponedEntryIsUpdatedInPlace) {
  const std::string a = Track("a.mid"), b = Track("b.mid");
  // A time of "-1" under a matching date is Remembered: the entry is valid but has no length yet.
  // Its index is handed out so that the measured length replaces "-1" instead of adding a second
  // entry.
  WriteCache({a, b}, {Stamp(a), Stamp(b)}, {"-1", "700"});
  PlayTimeCache cache;
  cache.Load(cacheDir);
  const auto hit = cache.LookUp(a);
  ASSERT_EQ(hit.found, Found::Remembered);
  EXPECT_EQ(hit.index, 0);
  cache.Bookkeep(a, hit.index, "4321");
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.LookUp(a).lengthText, "4321");
  ASSERT_TRUE(cache.Save(cacheDir));
  EXPECT_EQ(Read(kCacheTimeFile), "4321\r\n700\r\n");
  EXPECT_EQ(Read(kCacheNameFile), CrLf({a, b}));
}

TEST_F(PlayTimeCacheTest, NamesCompareAsExactBytes) {
  // Both files exist, so the miss for the lower-case name comes from the name itself and not from
  // an absent file.
  const std::string lower = Track("song.mid"), upper = Track("Song.mid");
  WriteCache({upper}, {Stamp(upper)}, {"1000"});
  PlayTimeCache cache;
  cache.Load(cacheDir);
  EXPECT_EQ(cache.LookUp(upper).found, Found::Usable);
  EXPECT_EQ(cache.LookUp(lower).found, Found::Miss);
  EXPECT_EQ(cache.LookUp(dir.file("music/song.mid ")).found, Found::Miss);
}

TEST_F(PlayTimeCacheTest, EmptyTimeLineIsUsableAndGivesEmptyText) {
  const std::string a = Track("a.mid");
  // Written as "\r\n", one empty line, so all three lists have length 1. Empty text counts as
  // usable, unlike text such as "12x".
  WriteCache({a}, {Stamp(a)}, {""});
  PlayTimeCache cache;
  cache.Load(cacheDir);
  ASSERT_EQ(cache.Count(), 1);
  const auto hit = cache.LookUp(a);
  EXPECT_EQ(hit.found, Found::Usable);
  EXPECT_EQ(hit.lengthText, "");
}

// A date that is no number is a plain miss (a new entry follows); a time
// that is no length is measured again into the same entry.
TEST_F(PlayTimeCacheTest, GarbageDatesAndTimes) {
  const std::string a = Track("a.mid");
  // Dates are compared as numbers: "+" before the stamp still matches, while a trailing space,
  // "0x" or a value beyond 32 bits does not parse. Among times, 3000000000 exceeds 2147483647 and
  // negatives are no lengths, but "0" is one.
  const struct {
    std::string date, time;
    Found found;
    const char* lengthText;
  } cases[] = {
      {"abc", "1000", Found::Miss, ""},           {"", "1000", Found::Miss, ""},
      {Stamp(a) + " ", "1000", Found::Miss, ""},  {"99999999999", "1000", Found::Miss, ""},
      {"0x" + Stamp(a), "1000", Found::Miss, ""}, {"+" + Stamp(a), "1000", Found::Usable, "1000"},
      {Stamp(a), "12x", Found::Remembered, ""},   {Stamp(a), " 12", Found::Remembered, ""},
      {Stamp(a), "-5", Found::Remembered, ""},    {Stamp(a), "3000000000", Found::Remembered, ""},
      {Stamp(a), "-1", Found::Remembered, ""},    {Stamp(a), "0", Found::Usable, "0"},
  };
  for (const auto& c : cases) {
    WriteCache({a}, {c.date}, {c.time});
    PlayTimeCache cache;
    cache.Load(cacheDir);
    const auto hit = cache.LookUp(a);
    EXPECT_EQ(hit.found, c.found) << c.date << " / " << c.time;
    EXPECT_EQ(hit.lengthText, c.lengthText) << c.date << " / " << c.time;
    // A usable entry gets -1 here, so its good time is not overwritten. A Remembered one passes
    // its own index, and the checks below show that the count stays 1.
    cache.Bookkeep(a, hit.found == Found::Usable ? -1 : hit.index, "2000");
    if (hit.found == Found::Remembered) {
      EXPECT_EQ(cache.Count(), 1);
      EXPECT_EQ(cache.Times()[0], "2000");
    }
  }
}

TEST_F(PlayTimeCacheTest, DecimalIntegerHelper) {
  // Covers both ends of the 32-bit range. Leading zeros are accepted because the value is limited,
  // not the number of digits; one past the maximum, hex forms and blanks on either side are
  // refused.
  EXPECT_EQ(ParseDecimalInteger("183000"), 183000);
  EXPECT_EQ(ParseDecimalInteger("-1"), -1);
  EXPECT_EQ(ParseDecimalInteger("+7"), 7);
  EXPECT_EQ(ParseDecimalInteger("2147483647"), 2147483647);
  EXPECT_EQ(ParseDecimalInteger("-2147483648"), INT32_MIN);
  EXPECT_EQ(ParseDecimalInteger("000000000001"), 1);
  for (const char* bad :
       {"", "-", "+", "2147483648", "1.5", "1e3", " 1", "1 ", "$10", "0x10", "--1", "1-"})
    EXPECT_FALSE(IsDecimalInteger(bad)) << bad;
}

TEST_F(PlayTimeCacheTest, EmptyCacheSavesZeroByteFiles) {
  WriteCache({}, {}, {});
  PlayTimeCache cache;
  cache.Load(cacheDir);
  EXPECT_EQ(cache.Count(), 0);
  // Put there after Load, so the cache knows nothing of it. Save must cut the file to zero bytes
  // even with no entries to write.
  dir.write("Cache/TGTime.dat", "stale\r\n");
  ASSERT_TRUE(cache.Save(cacheDir));
  for (const char* f : {kCacheNameFile, kCacheDateFile, kCacheTimeFile})
    EXPECT_EQ(Read(f), "") << f;
}

TEST_F(PlayTimeCacheTest, FailedSaveStopsAtTheFirstFileAndKeepsTheOldOnes) {
  // A folder in the place of the date file makes its save fail; the name
  // and time files must then be left as they were.
  WriteCache({"old"}, {"1"}, {"2"});
  DeleteFileAt(cacheDir + kCacheDateFile);
  std::filesystem::create_directory(cacheDir + kCacheDateFile);
  const std::string a = Track("a.mid");
  PlayTimeCache cache;
  // No Load comes first: a new cache is empty and can take entries at once.
  cache.Bookkeep(a, -1, "1000");
  EXPECT_FALSE(cache.Save(cacheDir));
  // Nothing stands in the way of the name file itself, yet it must keep its old line: new names
  // beside old times would no longer belong together.
  EXPECT_EQ(Read(kCacheNameFile), "old\r\n");
  EXPECT_EQ(Read(kCacheTimeFile), "2\r\n");

  // No cache folder at all: silent failure, nothing created.
  EXPECT_FALSE(cache.Save(dir.path() + "NoCache/"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "NoCache"));
}

TEST_F(PlayTimeCacheTest, FailedSaveInReadOnlyFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  WriteCache({"old"}, {"1"}, {"2"});
  const std::string a = Track("a.mid");
  PlayTimeCache cache;
  cache.Bookkeep(a, -1, "1000");
  // Mode 0555 forbids creating, renaming or deleting entries in the folder, but not overwriting a
  // file already in it.
  ASSERT_EQ(chmod(cacheDir.c_str(), 0555), 0);
  EXPECT_FALSE(cache.Save(cacheDir));
  // Restored before the fixture goes, since removing the files needs write access to their folder.
  // The check above is an EXPECT so that this line is reached even when it fails.
  chmod(cacheDir.c_str(), 0755);
  EXPECT_EQ(Read(kCacheNameFile), "old\r\n");
  EXPECT_EQ(Read(kCacheDateFile), "1\r\n");
  EXPECT_EQ(Read(kCacheTimeFile), "2\r\n");
}

TEST_F(PlayTimeCacheTest, NonUtf8PathRoundTripsByteForByte) {
  // "テスト" in CP932, and bytes valid in no encoding.
  const std::string sjis = Track("\x83\x65\x83\x58\x83\x67.mid");
  const std::string junk = Track("\xff\xfe\x80.mp3");
  PlayTimeCache first;
  first.Load(cacheDir);
  first.Bookkeep(sjis, -1, "1000");
  first.Bookkeep(junk, -1, "2000");
  ASSERT_TRUE(first.Save(cacheDir));
  EXPECT_EQ(Read(kCacheNameFile), sjis + "\r\n" + junk + "\r\n");

  PlayTimeCache second;
  second.Load(cacheDir);
  EXPECT_EQ(second.LookUp(sjis).lengthText, "1000");
  EXPECT_EQ(second.LookUp(junk).lengthText, "2000");
  // The temporary folder is removed through Qt, which cannot name these.
  DeleteFileAt(sjis);
  DeleteFileAt(junk);
}

TEST_F(PlayTimeCacheTest, ReadUseTimeCacheNormalises) {
  // Only "0" switches the cache off. A missing key, another number or a word all read as 1.
  const struct {
    const char* stored;  // nullptr: no key
    int32_t result;
    const char* after;  // the stored value afterwards
  } cases[] = {
      {nullptr, 1, "1"}, {"0", 0, "0"},  {"1", 1, "1"},
      {"5", 1, "1"},     {"-1", 1, "1"}, {"yes", 1, "1"},
  };
  for (const auto& c : cases) {
    const std::string iniPath = dir.file("Ondrel.ini");
    // Removes the key left by the row before, and does so before the store is built on that path.
    DeleteFileAt(iniPath);
    IniStore ini(iniPath);
    if (c.stored) ini.WriteIniString("OndrelTG", "UseTimeCache", c.stored);
    EXPECT_EQ(ReadUseTimeCache(ini), c.result) << (c.stored ? c.stored : "none");
    // Must follow the call above, which writes the cleaned value back. The default "?" would show
    // up if the key had not been written.
    EXPECT_EQ(ini.ReadIniString("OndrelTG", "UseTimeCache", "?"), c.after)
        << (c.stored ? c.stored : "none");
  }
}

class UpdateAtTrackStartTest : public PlayTimeCacheTest {
 protected:
  void Update(const std::string& path, const std::string& length) {
    UpdatePlayTimeCacheAtTrackStart(cacheDir, ini, path, length);
  }
  // A member of the derived class, so dir in the base is already built when its path is needed.
  IniStore ini{dir.file("Ondrel.ini")};
};

TEST_F(UpdateAtTrackStartTest, WritesOnlyTheTimeOfTheFirstEntry) {
  const std::string a = Track("a.mid"), b = Track("b.mid");
  // The first entry of a is stale: it gets the length all the same.
  WriteCache({b, a, a}, {Stamp(b), "12345", Stamp(a)}, {"700", "-1", "-1"});
  const std::string names = Read(kCacheNameFile), dates = Read(kCacheDateFile);
  Update(a, "4321");
  // The entries are b, a, a: only index 1 changes, and the later duplicate keeps "-1" although its
  // date is the one that matches.
  EXPECT_EQ(Read(kCacheTimeFile), "700\r\n4321\r\n-1\r\n");
  EXPECT_EQ(Read(kCacheNameFile), names);
  EXPECT_EQ(Read(kCacheDateFile), dates);
  // The store began without this key. Getting 1 and not the default -7 shows that the update also
  // wrote the setting back.
  EXPECT_EQ(ini.ReadIniInteger("OndrelTG", "UseTimeCache", -7), 1);
}

TEST_F(UpdateAtTrackStartTest, WritesNothingWhenItCannot) {
  const std::string a = Track("a.mid");
  // Each row breaks one condition. In the last, the path is at index 1 but the time list has just
  // one line, so there is no line to replace.
  const struct {
    const char* what;
    bool nameFile;
    Lines names, times;
    const char* useCache;
  } cases[] = {
      {"cache off", true, {a}, {"-1"}, "0"},
      {"no name file", false, {a}, {"-1"}, "1"},
      {"path not cached", true, {"/x/a.mid"}, {"-1"}, "1"},
      {"other case", true, {dir.file("music/A.mid")}, {"-1"}, "1"},
      {"time list too short", true, {"/x", a}, {"-1"}, "1"},
  };
  for (const auto& c : cases) {
    // Dates of "0" do not cause the refusals: the update ignores dates, as the stale entry in the
    // test before shows.
    WriteCache(c.names, Lines(c.names.size(), "0"), c.times);
    if (!c.nameFile) DeleteFileAt(cacheDir + kCacheNameFile);
    ini.WriteIniString("OndrelTG", "UseTimeCache", c.useCache);
    const std::string before = Read(kCacheTimeFile);
    Update(a, "4321");
    EXPECT_EQ(Read(kCacheTimeFile), before) << c.what;
  }
  // No time file: none is created.
  DeleteFileAt(cacheDir + kCacheTimeFile);
  WriteCache({a}, {"0"}, {"-1"});
  // The path is cached, and the last row left the setting at "1", so the absent time file is the
  // one reason not to write.
  DeleteFileAt(cacheDir + kCacheTimeFile);
  Update(a, "4321");
  EXPECT_FALSE(FileExists(cacheDir + kCacheTimeFile));
}

TEST_F(PlayTimeCacheTest, ClearDeletesTheThreeFilesOnly) {
  WriteCache({"a"}, {"1"}, {"2"});
  // Another file in the same folder, to show that clearing goes by the three names and does not
  // empty the folder.
  dir.write("Cache/TGHistory.dat", "/music/a.mid\r\n");
  DeleteFileAt(cacheDir + kCacheNameFile);  // a missing one does not matter
  ClearPlayTimeCache(cacheDir);
  for (const char* f : {kCacheNameFile, kCacheDateFile, kCacheTimeFile})
    EXPECT_FALSE(PathExists(cacheDir + f)) << f;
  EXPECT_TRUE(FileExists(cacheDir + "TGHistory.dat"));
}

}  // namespace
}  // namespace tg
