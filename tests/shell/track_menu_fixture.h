#pragma once
// A window over a device that plays any track, for tests of the track menu
// (List1): builds are quiet and no time cache is used.
#include <gtest/gtest.h>

#include <memory>

#include "playlist/track_device.h"
#include "shell/form1.h"
#include "shell/track_menu_view.h"
#include "shell/view_binder.h"
#include "support/quiet_builds.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {

class TrackMenuFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm1>(device, &prompts);
    QuietBuilds(*form);
    app.setting("UseTimeCache", 0);
  }

  TrackMenuView& menuView() { return form->binder().menuView(); }

  TempAppDir app;
  TrackDevice device;
  RecordingPrompts prompts;
  std::unique_ptr<TForm1> form;
};

}  // namespace tg::test
