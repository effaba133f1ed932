#pragma once
// The main window on the fake device with its folder history, real history
// and settings files in a temporary program folder, and a small list
// builder standing in for the real one: it lists the folder's files in
// byte order, honours SelectNamedFile and random play, records the folder
// and starts the current track.
#include <QCoreApplication>
#include <algorithm>
#include <string>
#include <vector>

#include "engine/player_fixture.h"
#include "history/folder_history.h"
#include "platform/file_system.h"
#include "platform/path_words.h"
#include "platform/string_list.h"

namespace tg::test {

class HistoryTest : public PlayerTest {
 protected:
  struct Build {
    std::string folder;
    std::string name;
    int32_t selectNamed;
    bool operator==(const Build&) const = default;
  };

  void SetUp() override {
    PlayerTest::SetUp();
    device.Length("5000");
    app.write("Cache/.keep", "");
    WireHistory(*form);
  }

  void WireHistory(TForm1& f) {
    f.engine().hooks.ShowError = [this](const std::string& text) { errors.push_back(text); };
    f.engine().hooks.ProcessMessages = [] {};
    f.engine().hooks.UpdateHistoryEntry = [&f] { return f.history().UpdateHistoryEntry(); };
    f.engine().hooks.AdvanceHistory = [&f] { return f.history().AdvanceHistory(); };
    f.history().LoadPlayList = [this, &f](const std::string& folder, const std::string& name) {
      StandInBuild(f, folder, name);
    };
  }

  FolderHistory& history() { return form->history(); }

  void StandInBuild(TForm1& f, const std::string& folder, const std::string& name) {
    PlayerState& s = f.engine().state;
    builds.push_back({folder, name, s.SelectNamedFile});
    f.engine().Close1Click();
    std::vector<DirEntry> entries;
    ListFolder(folder, entries);
    std::vector<std::string> names;
    for (const DirEntry& e : entries)
      if (e.kind == EntryKind::RegularFile) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    if (s.SelectNamedFile == 0 && !name.empty()) names = {name};
    if (names.empty()) {
      errors.push_back("no music in " + folder);
      return;
    }
    for (size_t i = 0; i < names.size(); ++i) {
      s.TrackList.Add(folder + names[i]);
      s.LengthList.Add("5000");
      f.engine().AddPlayFileItem(static_cast<int>(i), QString::fromStdString(names[i]));
    }
    s.CurrentIndex = 0;
    if (s.SelectNamedFile == 1) {
      const int at = s.TrackList.IndexOf(folder + name);
      s.CurrentIndex = at < 0 ? 0 : at;
      s.SelectNamedFile = 0;
    }
    if (s.RandomMode == 1) {
      f.engine().MakeShuffleOrder();
      s.CurrentIndex = s.ShuffleOrder[0];
    }
    f.history().RecordHistoryFolder(folder);
    f.engine().StartCurrentTrack();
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

  // The History1 items: name, tag and caption each, in menu order.
  static std::vector<std::string> MenuOf(TForm1& f) {
    std::vector<std::string> out;
    for (QAction* a : f.History1->actions())
      out.push_back(a->objectName().toStdString() + "|" + std::to_string(a->data().toInt()) + "|" +
                    a->text().toStdString());
    return out;
  }

  // The menu the entries must give.
  static std::vector<std::string> MenuFor(const std::vector<std::string>& entries) {
    std::vector<std::string> out;
    for (size_t i = 0; i < entries.size(); ++i)
      out.push_back("HistoryPlay" + std::to_string(i) + "|" + std::to_string(i) + "|" + entries[i]);
    return out;
  }

  QAction* Item(TForm1& f, int index) {
    return f.History1->findChild<QAction*>(QStringLiteral("HistoryPlay%1").arg(index));
  }

  std::vector<Build> builds;
};

}  // namespace tg::test
