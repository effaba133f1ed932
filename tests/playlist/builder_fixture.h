#pragma once
// The player on a scripted device that answers each file's length, in a
// temporary program folder, started as the program starts it. The list
// builder's ESC key, its end of the program and the folder history are
// replaced by scripts; boxes and the quit question are recorded.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/file_system.h"
#include "platform/ini_store.h"
#include "platform/string_list.h"
#include "player/player.h"
#include "playlist/play_list_builder.h"
#include "playlist/track_device.h"
#include "support/control_rows.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {

class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A player that has played before: Reload1 is on from the start, so
    // the controls show the common rows.
    SetText("ReloadFile", app.file("Before/last.mid"));
    player = std::make_unique<Player>(device);
    Engine& e = engine();
    e.SetPrompts(prompts);
    player->Prepare(app.path());
    player->ReadStartupSettings(0);
    player->PrepareFolders();
    // The folder history is not part of these tests.
    e.hooks.UpdateHistoryEntry = [] { return true; };
    e.hooks.AdvanceHistory = [] { return false; };
    e.hooks.ProcessMessages = [this] {
      pumpTitles.push_back(view().Caption().toStdString());
      pumpStatus.push_back(StatusText());
      pumpControls.push_back(controls());
      if (duringMessages) duringMessages();
    };
    PlayListBuilder& b = builder();
    b.RecordHistoryFolder = [this](const std::string& folder) {
      recorded.push_back(folder);
      commandsAtHistory = device.log.size();
    };
    b.IsEscapeDown = [this] {
      ++escapeTests;
      escapeStatus.push_back(StatusText());
      return escapeFrom >= 0 && escapeTests >= escapeFrom;
    };
    b.Terminate = [this] { ++terminations; };
  }

  Engine& engine() { return player->engine; }
  PlayerState& st() { return player->engine.state; }
  PlayerView& view() { return player->engine.view; }
  const ControlState& controls() { return view().Controls(); }
  PlayListBuilder& builder() { return player->builder; }
  std::vector<std::string>& errors() { return prompts.errors; }
  std::string StatusText() { return view().StatusText().toStdString(); }

  // Builds a list as one command, as the window does.
  void Load(const std::string& folder, const std::string& fileName = "") {
    player->LoadPlayList(folder, fileName);
  }

  void Set(const std::string& key, int32_t value) { app.setting(key, value); }
  void SetText(const std::string& key, const std::string& value) { app.setting(key, value); }

  // Creates files (content "x") in app/Music/ and returns that folder.
  std::string MakeFolder(const std::vector<std::string>& names, const std::string& sub = "Music/") {
    return app.folder(sub, names);
  }
  // Names "t00.mid" .. of n tracks.
  static std::vector<std::string> Numbered(int n) { return NumberedTracks(n); }

  std::vector<std::string> Tracks() { return st().TrackList.Items(); }
  std::vector<std::string> Lengths() { return st().LengthList.Items(); }
  // The captions of every List1 item.
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (const List1Item& item : view().List1()) out.push_back(item.caption.toStdString());
    return out;
  }
  // The cache file's lines.
  std::vector<std::string> CacheLines(const std::string& name) {
    return SplitTextLines(app.read("Cache/" + name));
  }
  void WriteCache(const std::vector<std::string>& names, const std::vector<std::string>& dates,
                  const std::vector<std::string>& times) {
    app.write("Cache/TGName.dat", JoinTextLines(names));
    app.write("Cache/TGDate.dat", JoinTextLines(dates));
    app.write("Cache/TGTime.dat", JoinTextLines(times));
  }
  static std::string Stamp(const std::string& path) { return std::to_string(FileAgeDos(path)); }

  TempAppDir app;
  TrackDevice device;
  RecordingPrompts prompts;  // quitAnswer answers the quit question
  std::unique_ptr<Player> player;
  // At each message pump: the caption, the status line and the controls.
  std::vector<std::string> pumpTitles;
  std::vector<std::string> pumpStatus;
  std::vector<ControlState> pumpControls;
  std::function<void()> duringMessages;
  std::vector<std::string> recorded;
  size_t commandsAtHistory = SIZE_MAX;
  int escapeTests = 0;
  std::vector<std::string> escapeStatus;  // the status line at each test
  int escapeFrom = -1;                    // the ESC test (1-based) from which the key is down
  int terminations = 0;
};

}  // namespace tg::test
