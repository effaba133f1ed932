/*
 * Checks that PrepareCacheFolder gives a program folder its cache folder without losing what is
 * there. Each test lays out files in its own temporary folder, calls the function once and reads
 * the files back. An old folder moves only when nothing named Cache is in the way.
 */
#include "settings/cache_folder.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/temp_app_dir.h"

namespace tg {
namespace {

using test::TempAppDir;

TEST(CacheFolder, LegacyCashFolderBecomesCache) {
  TempAppDir app;
  app.write("Cash/TGHistory.dat", "/music/\r\n");
  PrepareCacheFolder(app.path(), app.file("Cache/"));
  EXPECT_FALSE(PathExists(app.file("Cash")));
  EXPECT_EQ(app.read("Cache/TGHistory.dat"), "/music/\r\n");
}

TEST(CacheFolder, BothFoldersPresentAreLeftAlone) {
  TempAppDir app;
  app.write("Cash/TGName.dat", "old");
  app.write("Cache/TGName.dat", "new");
  PrepareCacheFolder(app.path(), app.file("Cache/"));
  EXPECT_EQ(app.read("Cash/TGName.dat"), "old");
  EXPECT_EQ(app.read("Cache/TGName.dat"), "new");
}

TEST(CacheFolder, MissingCacheIsCreated) {
  TempAppDir app;
  // A plain file under the old name is not taken for the old cache: it stays, and Cache is made
  // beside it.
  app.write("Cash", "a file, not a folder");
  PrepareCacheFolder(app.path(), app.file("Cache/"));
  EXPECT_TRUE(DirectoryExists(app.file("Cache")));
  EXPECT_EQ(app.read("Cash"), "a file, not a folder");
}

TEST(CacheFolder, FileNamedCacheIsNeitherReplacedNorAnError) {
  TempAppDir app;
  app.write("Cache", "x");
  app.write("Cash/TGName.dat", "old");
  PrepareCacheFolder(app.path(), app.file("Cache/"));
  EXPECT_EQ(app.read("Cache"), "x");
  EXPECT_EQ(app.read("Cash/TGName.dat"), "old");
}

}  // namespace
}  // namespace tg
