#pragma once
// The player without a window, on the scripted fake device in a temporary
// program folder, started as the program starts it, with a play list loaded
// the way the list builder leaves it. Boxes are recorded.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "platform/ini_store.h"
#include "player/player.h"
#include "settings/setting_keys.h"
#include "support/control_rows.h"
#include "support/fake_media_port.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {

using Commands = std::vector<std::string>;

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device.TimeFormat("milliseconds");
    player = std::make_unique<Player>(device);
    engine().SetPrompts(prompts);
    player->Prepare(app.path());
    player->ReadStartupSettings(0);
    player->PrepareFolders();
    // The engine on its own: the history steps succeed and never move on.
    engine().hooks.UpdateHistoryEntry = [] { return true; };
    engine().hooks.AdvanceHistory = nullptr;
    engine().hooks.ProcessMessages = [this] {
      ++messageLoops;
      if (duringMessages) duringMessages();
    };
  }

  Engine& engine() { return player->engine; }
  PlayerState& st() { return player->engine.state; }
  PlayerView& view() { return player->engine.view; }
  const ControlState& controls() { return view().Controls(); }
  std::vector<std::string>& errors() { return prompts.errors; }

  // Runs a command as the window runs it (a failed write shows the error).
  void Run(void (Engine::*command)()) {
    engine().RunCommand([&] { (engine().*command)(); });
  }

  // Creates a track file under app/folder and returns its full path.
  std::string MakeTrack(const std::string& name, const std::string& folder = "My Music/") {
    app.write(folder + name, "track");
    return app.file(folder + name);
  }

  // Loads the list as a finished build leaves it: paths with their length
  // texts, List1 items, and the controls a build enables.
  void LoadList(const std::vector<std::pair<std::string, std::string>>& tracks) {
    for (const auto& [path, length] : tracks) {
      st().TrackList.Add(path);
      st().LengthList.Add(length);
      view().AddList1Item(QString::fromStdString(path), MenuBreak::None);
    }
    view().UpdateControls([](ControlState& c) { c = Listed(); });
  }

  // n tracks "01.mid", "02.mid"... of the given length in "My Music/".
  std::vector<std::string> LoadTracks(int n, const std::string& length = "5000") {
    std::vector<std::pair<std::string, std::string>> tracks;
    std::vector<std::string> paths;
    for (int i = 1; i <= n; ++i) {
      paths.push_back(MakeTrack((i < 10 ? "0" : "") + std::to_string(i) + ".mid"));
      tracks.emplace_back(paths.back(), length);
    }
    LoadList(tracks);
    return paths;
  }

  // Starts track index on the fake device and forgets the commands so far.
  void StartTrack(int index) {
    st().CurrentIndex = index;
    ASSERT_TRUE(engine().StartCurrentTrack());
    device.ClearLog();
  }

  std::string Setting(const std::string& key) {
    return IniStore(app.file(keys::kSettingsFileName)).ReadIniString(keys::kSection, key, "<none>");
  }

  std::string OpenOf(const std::string& path) {
    return "open " + path + " type MPEGVideo alias midifile";
  }

  TempAppDir app;
  FakeMediaPort device;
  RecordingPrompts prompts;
  std::unique_ptr<Player> player;
  int messageLoops = 0;
  std::function<void()> duringMessages;
};

}  // namespace tg::test
