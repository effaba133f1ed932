// tgmci says on standard error why an open failed, one line each, and its
// standard output stays "<code>\t<reply>".
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "media/tgmci_child.h"
#include "support/media_fixtures.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

// One child meets a file of an unknown format, a good file and a missing one, so a failed open
// must also leave the process able to serve the next command.
TEST(TgmciError, RefusedOpenSaysWhyOnStandardError) {
  TempAppDir dir;
  ASSERT_TRUE(WriteBytes(dir.file("junk.wav"), std::string(4096, 'x')));
  ASSERT_TRUE(WriteWav(dir.file("ok.wav"), 100));
  const std::string errPath = dir.file("stderr.txt");
  {
    TgmciChild child(errPath);
    ASSERT_TRUE(child.running());
    EXPECT_EQ(child.send("open \"" + dir.file("junk.wav") + "\" alias j"), "296\t");
    EXPECT_EQ(child.send("open \"" + dir.file("ok.wav") + "\" alias k"), "0\t");
    EXPECT_EQ(child.send("open \"" + dir.file("missing.mid") + "\" alias m"), "275\t");
    EXPECT_EQ(child.send("play nothing"), "263\t");  // no open: nothing said
    EXPECT_EQ(child.send("status k length"), "0\t100");
    // The child must have exited before its standard error is read back, or the file could still
    // be incomplete.
    child.finish();
  }
  std::ifstream err(errPath);
  std::stringstream text;
  text << err.rdbuf();
  // Comparing the whole text also proves that the good open, the play and the status wrote
  // nothing.
  EXPECT_EQ(text.str(), "tgmci: " + dir.file("junk.wav") +
                            ": unknown format (libsndfile: Format not recognised; not MPEG audio)\n"
                            "tgmci: " + dir.file("missing.mid") + ": no such file\n");
}

}  // namespace
}  // namespace tg::test
