#pragma once
// The player on the fake device with its folder history, real history and
// settings files in a temporary program folder.
//
// HistoryFixture starts the player as the program starts it, with its own
// wiring (the real list builder records each built folder, the history
// builds lists, every track start updates the history).
//
// HistoryTest replaces the list builder by a small stand-in: it lists the
// folder's files in byte order, honours SelectNamedFile and random play,
// enables the controls a finished build enables, records the folder and
// starts the current track. Every build it is asked for is remembered.
#include <QString>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/player_fixture.h"
#include "history/folder_history.h"
#include "platform/file_system.h"
#include "platform/ini_store.h"
#include "platform/string_list.h"

namespace tg::test {

class HistoryFixture : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    app.write("Cache/.keep", "");
  }

  // A new player in place of the old one, started as the program starts
  // it: settings, cache folder, history file. Waiting messages are not run.
  void RestartPlayer() {
    player.reset();
    player = std::make_unique<Player>(device);
    engine().SetPrompts(prompts);
    player->Prepare(app.path());
    player->ReadStartupSettings(0);
    player->PrepareFolders();
    engine().hooks.ProcessMessages = [] {};
  }

  FolderHistory& history() { return player->history; }

  // Runs a history command as the window runs it (a failed write shows the
  // error box).
  void ChooseHistory(int index) {
    engine().RunCommand([&] { history().HistoryPlay1Click(index); });
  }
  void Reload() {
    engine().RunCommand([&] { history().Reload1Click(); });
  }
  // The start-up without a command line: reopens "ReloadFile" when AutoPlay
  // is wanted (the window shows itself first). True when it was.
  bool AutoPlayAtStart() {
    if (!history().AutoPlayWanted()) return false;
    Reload();
    return true;
  }

  // A folder under the program folder with the given files.
  std::string MakeFolder(const std::string& folder, const std::vector<std::string>& names) {
    for (const std::string& n : names) app.write(folder + n, "track");
    return app.file(folder);
  }

  std::string HistoryFile() { return app.file("Cache/TGHistory.dat"); }

  void WriteHistory(const std::vector<std::string>& entries) {
    app.write("Cache/TGHistory.dat", JoinTextLines(entries));
  }

  std::vector<std::string> FileEntries() {
    StringList list;
    if (!FileExists(HistoryFile())) return {};
    list.LoadFromFile(HistoryFile());
    return list.Items();
  }

  void SetInt(const std::string& key, int32_t value) {
    IniStore(app.file("Ondrel.ini")).WriteIniInteger("OndrelTG", key, value);
  }
  void SetString(const std::string& key, const std::string& value) {
    IniStore(app.file("Ondrel.ini")).WriteIniString("OndrelTG", key, value);
  }

  // The History1 items the entries must give: each entry as it is, "&"
  // included.
  static std::vector<QString> MenuFor(const std::vector<std::string>& entries) {
    std::vector<QString> out;
    for (const std::string& e : entries) out.push_back(QString::fromStdString(e));
    return out;
  }
};

class HistoryTest : public HistoryFixture {
 protected:
  struct Build {
    std::string folder;
    std::string name;
    int32_t selectNamed;
    bool operator==(const Build&) const = default;
  };

  void SetUp() override {
    HistoryFixture::SetUp();
    device.Length("5000");
    Restart();
  }

  // A new player with the stand-in builder.
  void Restart() {
    RestartPlayer();
    history().LoadPlayList = [this](const std::string& folder, const std::string& name) {
      StandInBuild(folder, name);
    };
  }

  void StandInBuild(const std::string& folder, const std::string& name) {
    PlayerState& s = st();
    builds.push_back({folder, name, s.SelectNamedFile});
    engine().Close1Click();
    std::vector<DirEntry> entries;
    ListFolder(folder, entries);
    std::vector<std::string> names;
    for (const DirEntry& e : entries)
      if (e.kind == EntryKind::RegularFile) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    if (s.SelectNamedFile == 0 && !name.empty()) names = {name};
    if (names.empty()) {
      errors().push_back("no music in " + folder);
      return;
    }
    for (const std::string& n : names) {
      s.TrackList.Add(folder + n);
      s.LengthList.Add("5000");
      view().AddList1Item(QString::fromStdString(n), MenuBreak::None);
    }
    s.CurrentIndex = 0;
    if (s.SelectNamedFile == 1) {
      const int at = s.TrackList.IndexOf(folder + name);
      s.CurrentIndex = at < 0 ? 0 : at;
      s.SelectNamedFile = 0;
    }
    if (s.RandomMode == 1) {
      engine().MakeShuffleOrder();
      s.CurrentIndex = s.ShuffleOrder[0];
    }
    view().UpdateControls([](ControlState& c) {
      c.PlayBtn = c.PlayMenu = c.Property1 = c.TrackBar1 = c.Close1 = true;
    });
    history().RecordHistoryFolder(folder);
    engine().StartCurrentTrack();
  }

  std::vector<Build> builds;
};

}  // namespace tg::test
