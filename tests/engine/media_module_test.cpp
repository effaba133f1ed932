// The media device loaded as a module at run time.
#include "engine/media_module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QtGlobal>

#include <string>
#include <vector>

#include "platform/media/mci_errors.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

TEST(MediaModule, TheBuiltModuleIsFoundFromTheBuildTreesProgramsAndAnswers) {
  // This test program lies in a subfolder of the build tree.
  MediaModule module(MediaModuleCandidates(TG_BINARY_DIR "/tests/"));
  module.StartLoading();  // a command during the load waits for it
  char reply[64] = "junk";
  EXPECT_EQ(module.Send("status nothing mode", reply, sizeof reply), media::kMciInvalidDeviceName);
  EXPECT_STREQ(reply, "");
  EXPECT_EQ(module.Error(), "");
  module.StartLoading();  // loaded already: nothing more happens
  EXPECT_EQ(module.Send("frobnicate x", nullptr, 0), media::kMciUnrecognizedCommand);
}

TEST(MediaModule, AModuleThatCannotBeLoadedFailsEveryCommandAndSaysSoOnce) {
  TempAppDir app;
  app.write("tg_mediadev.so", "not a shared object");
  // A library that loads but holds no device: Qt's own.
  Dl_info qt{};
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&qVersion), &qt), 0);
  struct Case {
    const char* what;
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {"missing", {app.file("none/tg_mediadev.so")}},
      {"not a library", {app.file("tg_mediadev.so")}},
      {"a library that is no media device", {app.file("none.so"), qt.dli_fname}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MediaModule module(c.candidates);
    testing::internal::CaptureStderr();
    char reply[16] = "junk";
    EXPECT_EQ(module.Send("status midifile mode", reply, sizeof reply),
              media::kMciCannotLoadDriver);
    EXPECT_STREQ(reply, "");
    EXPECT_EQ(module.Send("play midifile", nullptr, 0), media::kMciCannotLoadDriver);
    module.CloseAll();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("cannot load the media device"),
              said.rfind("cannot load the media device"));
    EXPECT_NE(said.find("OndrelTG: cannot load the media device"), std::string::npos) << said;
    EXPECT_NE(module.Error(), "");
  }
}

}  // namespace
}  // namespace tg::test
