#pragma once
// A main window on the scripted fake device in a temporary program folder,
// with a play list loaded the way the list builder leaves it.
#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/status_line.h"
#include "engine/track_bar.h"
#include "platform/ini_store.h"
#include "shell/form1.h"
#include "support/fake_media_port.h"
#include "support/temp_app_dir.h"

namespace tg::test {

using Commands = std::vector<std::string>;

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device.TimeFormat("milliseconds");
    form = std::make_unique<TForm1>(device);
    engine().hooks.ShowError = [this](const std::string& text) { errors.push_back(text); };
    // The engine on its own: the history steps succeed and never move on.
    engine().hooks.UpdateHistoryEntry = [] { return true; };
    engine().hooks.AdvanceHistory = nullptr;
    engine().hooks.ProcessMessages = [this] {
      ++messageLoops;
      if (duringMessages) duringMessages();
    };
  }

  // The window goes first: its shutdown may still report through errors.
  void TearDown() override { form.reset(); }

  Engine& engine() { return form->engine(); }
  PlayerState& st() { return form->engine().state; }

  // Creates a track file under app/folder and returns its full path.
  std::string MakeTrack(const std::string& name, const std::string& folder = "My Music/") {
    app.write(folder + name, "track");
    return app.file(folder + name);
  }

  // Loads the list: paths with their length texts, List1 items, and the
  // controls a finished build enables.
  void LoadList(const std::vector<std::pair<std::string, std::string>>& tracks) {
    for (size_t i = 0; i < tracks.size(); ++i) {
      st().TrackList.Add(tracks[i].first);
      st().LengthList.Add(tracks[i].second);
      engine().AddPlayFileItem(static_cast<int>(i), QString::fromStdString(tracks[i].first));
    }
    form->TrackBar1->setEnabled(true);
    form->Close1->setEnabled(true);
    form->Property1->setEnabled(true);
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
    return IniStore(app.file("Ondrel.ini")).ReadIniString("OndrelTG", key, "<none>");
  }

  std::string OpenOf(const std::string& path) {
    return "open " + path + " type MPEGVideo alias midifile";
  }

  QString StatusText() { return form->StatusBar1->SimpleText(); }

  // The text shown in the shortcut column of a menu item.
  static QString ShortcutColumn(const QAction* item) {
    const QString text = item->text();
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) return text.mid(tab + 1);
    return item->shortcut().toString();
  }

  TempAppDir app;
  FakeMediaPort device;
  std::unique_ptr<TForm1> form;
  std::vector<std::string> errors;
  int messageLoops = 0;
  std::function<void()> duringMessages;
};

}  // namespace tg::test
