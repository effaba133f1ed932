// The play-time cache as a build uses it: loading, look-ups, bookkeeping,
// saving, and the update when a postponed track starts.
#include <chrono>
#include <filesystem>

#include "playlist/builder_fixture.h"

namespace tg::test {
namespace {

using Names = std::vector<std::string>;

// Three files with three different lengths, so a time taken from the wrong entry or given to the
// wrong track shows up. The paths are in name order, which is also the track order of a build, so
// line i of a cache file can be compared with paths[i].
class BuildCacheTest : public BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    folder = MakeFolder({"a.mid", "b.mid", "c.mid"});
    for (const char* n : {"a.mid", "b.mid", "c.mid"}) paths.push_back(folder + n);
    device.lengths[paths[0]] = "1000";
    device.lengths[paths[1]] = "2000";
    device.lengths[paths[2]] = "3000";
  }
  // Reads the stamps from the files at each call, in the order of paths, so the result can serve
  // as the date column of WriteCache. A case that needs a stale entry alters its own copy.
  Names Stamps() {
    Names s;
    for (const auto& p : paths) s.push_back(Stamp(p));
    return s;
  }
  std::string folder;
  Names paths;
};

TEST_F(BuildCacheTest, InconsistentOrIncompleteFilesAreRewrittenWithThisFolderOnly) {
  Names others, dates, times;
  for (int i = 0; i < 10; ++i) {
    others.push_back(app.file("Other/" + std::to_string(i) + ".mid"));
    dates.push_back("1");
    times.push_back("100");
  }
  struct Case {
    const char* what;
    std::function<void()> prepare;
  };
  // The three cache files belong together line by line. Counts that differ (10, 10 and 9) or an
  // absent file make the whole cache unusable, and the ten foreign entries are then dropped
  // instead of being carried over.
  const std::vector<Case> cases = {
      {"10, 10 and 9 lines",
       [&] { WriteCache(others, dates, Names(times.begin(), times.end() - 1)); }},
      {"no date file",
       [&] {
         WriteCache(others, dates, times);
         DeleteFileAt(app.file("Cache/TGDate.dat"));
       }},
  };
  for (const Case& c : cases) {
    c.prepare();
    // commandsAtHistory is a position in device.log, taken when the folder is recorded and before
    // the first track starts. Opens(0, commandsAtHistory) therefore counts measurements alone, as
    // long as the log is emptied before each build.
    device.log.clear();
    Load(folder, "");
    EXPECT_EQ(device.Opens(0, commandsAtHistory), 3) << c.what;
    EXPECT_EQ(CacheLines("TGName.dat"), paths) << c.what;
    EXPECT_EQ(CacheLines("TGDate.dat"), Stamps()) << c.what;
    EXPECT_EQ(CacheLines("TGTime.dat"), (Names{"1000", "2000", "3000"})) << c.what;
  }
}

TEST_F(BuildCacheTest, UsableEntriesSpareTheDevice) {
  // The cache says 61000 where the device would answer 1000, so the caption 01:01 can come only
  // from the cache.
  WriteCache(paths, Stamps(), {"61000", "2000", "3000"});
  const std::string before = app.read("Cache/TGTime.dat");
  // Files that already hold every entry are not written again.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  // A rewrite with the same bytes would pass a comparison of contents. With the files dated 400
  // days back, a write shows in the time as well.
  for (const char* f : {"Cache/TGName.dat", "Cache/TGDate.dat", "Cache/TGTime.dat"})
    std::filesystem::last_write_time(app.file(f), old);
  Load(folder, "");
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 0);
  EXPECT_EQ(Captions(), (Names{"a.mid　01:01", "b.mid　00:02", "c.mid　00:03"}));
  EXPECT_EQ(app.read("Cache/TGTime.dat"), before);
  for (const char* f : {"Cache/TGName.dat", "Cache/TGDate.dat", "Cache/TGTime.dat"})
    EXPECT_EQ(std::filesystem::last_write_time(app.file(f)), old) << f;

  // Other line ends, or bytes after a NUL, are read as well but rewritten
  // in the saved form.
  const Names stamps = Stamps();
  app.write("Cache/TGName.dat", paths[0] + "\n" + paths[1] + "\r" + paths[2] + "\r\n");
  app.write("Cache/TGDate.dat", stamps[0] + "\r\n" + stamps[1] + "\r\n" + stamps[2]);
  // The count 22 is needed because the literal holds a NUL: 19 bytes make the three lines, then
  // come the NUL and two bytes after it.
  app.write("Cache/TGTime.dat", std::string("61000\r\n2000\r\n3000\r\n\0junk", 22));
  device.log.clear();
  Load(folder, "");
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 0);
  EXPECT_EQ(app.read("Cache/TGName.dat"),
            paths[0] + "\r\n" + paths[1] + "\r\n" + paths[2] + "\r\n");
  EXPECT_EQ(app.read("Cache/TGDate.dat"),
            stamps[0] + "\r\n" + stamps[1] + "\r\n" + stamps[2] + "\r\n");
  EXPECT_EQ(app.read("Cache/TGTime.dat"), before);

  // A last line ended by LF and a NUL has the size of one ended by CR LF;
  // it is rewritten all the same.
  app.write("Cache/TGName.dat",
            paths[0] + "\r\n" + paths[1] + "\r\n" + paths[2] + std::string("\n\0", 2));
  Load(folder, "");
  EXPECT_EQ(app.read("Cache/TGName.dat"),
            paths[0] + "\r\n" + paths[1] + "\r\n" + paths[2] + "\r\n");
}

TEST_F(BuildCacheTest, ASignedTimeIsALength) {
  // The look-up takes "+1000" as a number; the build must too.
  WriteCache(paths, Stamps(), {"+1000", "2000", "3000"});
  Load(folder, "");
  EXPECT_EQ(errors(), Names{});
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 0);
  EXPECT_EQ(Captions(), (Names{"a.mid　00:01", "b.mid　00:02", "c.mid　00:03"}));
  EXPECT_EQ(st().PlayState, tg::Playing);
}

TEST_F(BuildCacheTest, AChangedStampAppendsAnEntryAtEveryBuild) {
  Names stamps = Stamps();
  stamps[1] = "12345";  // b.mid changed since it was cached
  WriteCache(paths, stamps, {"1000", "9999", "3000"});

  Load(folder, "");
  // Only b.mid is opened. Its stale 9999 stays out of the list, and the measured 2000 is appended
  // as a fourth entry while the old line is left where it was.
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 1);
  EXPECT_EQ(Lengths(), (Names{"1000", "2000", "3000"}));
  EXPECT_EQ(CacheLines("TGName.dat"), (Names{paths[0], paths[1], paths[2], paths[1]}));
  EXPECT_EQ(CacheLines("TGTime.dat"), (Names{"1000", "9999", "3000", "2000"}));

  // The stale entry still comes first: measured again, one more entry.
  device.log.clear();
  Load(folder, "");
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 1);
  EXPECT_EQ(CacheLines("TGName.dat").size(), 5u);
}

TEST_F(BuildCacheTest, APostponedEntryIsUpdatedInPlace) {
  // "-1" marks a length not measured yet. Name and stamp both fit, so the measured time replaces
  // it on its own line and no second entry for b.mid appears.
  WriteCache(paths, Stamps(), {"1000", "-1", "3000"});
  Load(folder, "");
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 1);
  EXPECT_EQ(CacheLines("TGName.dat"), paths);
  EXPECT_EQ(CacheLines("TGTime.dat"), (Names{"1000", "2000", "3000"}));

  // Postponed again: stays "-1" in place.
  WriteCache(paths, Stamps(), {"1000", "-1", "3000"});
  // With this on, the build measures nothing. The track that then starts is a.mid, so b.mid gets
  // no length afterwards either.
  st().AfterTimeRead = 1;
  Load(folder, "");
  EXPECT_EQ(CacheLines("TGTime.dat"), (Names{"1000", "-1", "3000"}));
}

TEST_F(BuildCacheTest, AnEmptyTimeLineStopsTheBuildAtThatTrack) {
  // An empty time is not handled like "-1" or "2s", which lead to a new measurement: here the
  // track counts as one that cannot be opened, the list is emptied and the cache is not saved.
  WriteCache(paths, Stamps(), {"1000", "", "3000"});
  const std::string before = app.read("Cache/TGTime.dat");
  Load(folder, "");
  EXPECT_EQ(errors(), Names{paths[1] + "が開けません。"});
  EXPECT_TRUE(st().TrackList.Empty());
  EXPECT_EQ(app.read("Cache/TGTime.dat"), before);
}

TEST_F(BuildCacheTest, EntriesThatAreNoNumbersNeverStopTheBuild) {
  // The bad date spoils the entry of a.mid and the bad time that of b.mid. Both count as misses
  // and are measured, which gives two opens; c.mid still comes from the cache.
  WriteCache(paths, {"x", Stamps()[1], Stamps()[2]}, {"1000", "2s", "3000"});
  Load(folder, "");
  EXPECT_EQ(errors(), Names{});
  EXPECT_EQ(Lengths(), (Names{"1000", "2000", "3000"}));
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 2);
}

TEST_F(BuildCacheTest, UseTimeCacheZeroNeitherReadsNorWrites) {
  Set("UseTimeCache", 0);
  // The stamps are valid, so a look-up would bring in 99999. Lengths of 1000 and 3000 show that
  // none took place.
  WriteCache(paths, Stamps(), {"99999", "-1", "99999"});
  const std::string names = app.read("Cache/TGName.dat");
  const std::string times = app.read("Cache/TGTime.dat");
  const std::string dates = app.read("Cache/TGDate.dat");
  st().AfterTimeRead = 1;  // the first track is measured when it starts
  Load(folder, "");
  EXPECT_EQ(Lengths()[0], "1000");
  st().AfterTimeRead = 0;
  Load(folder, "");
  EXPECT_EQ(Lengths(), (Names{"1000", "2000", "3000"}));
  EXPECT_EQ(app.read("Cache/TGName.dat"), names);
  EXPECT_EQ(app.read("Cache/TGTime.dat"), times);
  EXPECT_EQ(app.read("Cache/TGDate.dat"), dates);
}

TEST_F(BuildCacheTest, UseTimeCacheOtherThanZeroOrOneIsTakenAsOneAndRewritten) {
  Set("UseTimeCache", 5);
  WriteCache(paths, Stamps(), {"1000", "2000", "3000"});
  Load(folder, "");
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 0);
  EXPECT_EQ(IniStore(app.file("Ondrel.ini")).ReadIniString("OndrelTG", "UseTimeCache", ""), "1");
}

TEST_F(BuildCacheTest, APostponedTrackMeasuredAtItsStartIsServedFromTheCacheNextTime) {
  st().AfterTimeRead = 1;
  Load(folder, "");
  EXPECT_EQ(Lengths(), (Names{"1000", "-1", "-1"})) << "track 0 measured when it started";
  EXPECT_EQ(CacheLines("TGTime.dat"), (Names{"1000", "-1", "-1"}));
  EXPECT_EQ(CacheLines("TGName.dat"), paths);

  st().AfterTimeRead = 0;
  device.log.clear();
  Load(folder, "");
  // The entry of a.mid was filled in when it started, so only the two tracks still at "-1" are
  // measured.
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 2);
  EXPECT_EQ(device.log[2], "open " + paths[1] + " type MPEGVideo alias midifile")
      << "after the stop and close of the playing track";
  EXPECT_EQ(CacheLines("TGTime.dat"), (Names{"1000", "2000", "3000"}));
  EXPECT_EQ(CacheLines("TGName.dat").size(), 3u);
}

TEST_F(BuildCacheTest, AMissingCacheFolderFailsTheSaveSilently) {
  // The cache only saves time: the lengths of this build are already in the list, so playing goes
  // on without it.
  std::filesystem::remove_all(app.file("Cache"));
  Load(folder, "");
  EXPECT_EQ(errors(), Names{});
  EXPECT_EQ(st().TrackList.Count(), 3);
  EXPECT_EQ(st().PlayState, tg::Playing);
}

}  // namespace
}  // namespace tg::test
