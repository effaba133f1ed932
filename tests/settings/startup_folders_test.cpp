// At start the program removes what interrupted saves of its own files left.
#include "engine/player_fixture.h"
#include "platform/file_system.h"

namespace tg::test {
namespace {

// A leftover is a dot, the name of one of the program's own files, another dot and exactly six
// letters or digits. "tmp" is too short, ".bak" adds to the end and notes.txt has no such form, so
// these three must survive.
TEST_F(PlayerTest, StartRemovesLeftoversOfInterruptedSaves) {
  const char* leftovers[] = {".Ondrel.ini.Ab12Cd", "Cache/.TGHistory.dat.x1y2z3",
                             "Cache/.TGName.dat.000000", "Cache/.TGDate.dat.aaaaaa",
                             "Cache/.TGTime.dat.ZZZZZZ"};
  const char* kept[] = {"Cache/.TGHistory.dat.tmp", ".Ondrel.ini.Ab12Cd.bak", "Cache/notes.txt"};
  for (const char* name : leftovers) app.write(name, "partial");
  for (const char* name : kept) app.write(name, "mine");
  player->PrepareFolders();
  for (const char* name : leftovers) EXPECT_FALSE(FileExists(app.file(name))) << name;
  for (const char* name : kept) EXPECT_EQ(app.read(name), "mine") << name;
}

}  // namespace
}  // namespace tg::test
