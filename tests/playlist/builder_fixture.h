#pragma once
// A main window on a scripted device that answers each file's length, in a
// temporary program folder, with the list builder's dialogs and the ESC key
// replaced by scripts.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/media_port.h"
#include "engine/status_line.h"
#include "platform/file_system.h"
#include "platform/ini_store.h"
#include "platform/string_list.h"
#include "playlist/play_list_builder.h"
#include "shell/form1.h"
#include "shell/track_menu_view.h"
#include "support/temp_app_dir.h"

namespace tg::test {

// Records every command; "status midifile length" answers the length of
// the file opened last (lengths[path], else "5000"); an open of a path in
// unopenable, of an empty path or while a file is open fails.
class TrackDevice : public MediaPort {
 public:
  int32_t Send(const std::string& command, char* reply, unsigned replySize) override {
    log.push_back(command);
    if (failing.count(command)) return 263;
    if (reply && replySize) std::memset(reply, 0, replySize);
    auto answer = [&](const std::string& text) {
      if (reply && replySize)
        std::memcpy(reply, text.data(), std::min<size_t>(text.size(), replySize - 1));
    };
    const std::string open = "open ", tail = " type MPEGVideo alias midifile";
    if (command.rfind(open, 0) == 0) {
      const std::string path =
          command.substr(open.size(), command.size() - open.size() - tail.size());
      if (!open_.empty() || path.empty() || unopenable.count(path)) return 263;
      open_ = path;
      return 0;
    }
    if (open_.empty()) return 263;
    if (command == "status midifile length") {
      auto it = lengths.find(open_);
      answer(it == lengths.end() ? "5000" : it->second);
    } else if (command == "status midifile time format") {
      answer("milliseconds");
    } else if (command == "status midifile mode") {
      answer("playing");
    } else if (command == "close midifile") {
      open_.clear();
    }
    return 0;
  }
  int Opens(size_t from = 0, size_t to = SIZE_MAX) const {
    int n = 0;
    for (size_t i = from; i < std::min(to, log.size()); ++i) n += log[i].rfind("open ", 0) == 0;
    return n;
  }
  bool Sent(const std::string& command) const {
    return std::find(log.begin(), log.end(), command) != log.end();
  }

  std::map<std::string, std::string> lengths;
  std::set<std::string> unopenable;
  std::set<std::string> failing;  // commands that fail
  std::vector<std::string> log;

 private:
  std::string open_;
};

class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.write("Cache/.keep", "");
    form = std::make_unique<TForm1>(device);
    Engine& e = form->engine();
    e.hooks.ShowError = [this](const std::string& text) { errors.push_back(text); };
    // The folder history is not part of these tests.
    e.hooks.UpdateHistoryEntry = [] { return true; };
    e.hooks.AdvanceHistory = [] { return false; };
    e.hooks.ProcessMessages = [this] {
      pumpTitles.push_back(form->windowTitle().toStdString());
      pumpStatus.push_back(form->StatusBar1 ? StatusText() : std::string());
      if (duringMessages) duringMessages();
    };
    PlayListBuilder& b = form->builder();
    b.RecordHistoryFolder = [this](const std::string& folder) {
      recorded.push_back(folder);
      commandsAtHistory = device.log.size();
    };
    b.IsEscapeDown = [this] {
      ++escapeTests;
      escapeStatus.push_back(StatusText());
      return escapeFrom >= 0 && escapeTests >= escapeFrom;
    };
    b.ConfirmQuit = [this] {
      ++questions;
      return quitAnswer;
    };
    b.Terminate = [this] { ++terminations; };
  }

  PlayerState& st() { return form->engine().state; }
  PlayListBuilder& builder() { return form->builder(); }
  std::string StatusText() { return form->StatusBar1->SimpleText().toStdString(); }

  void Set(const std::string& key, int32_t value) {
    IniStore(app.file("Ondrel.ini")).WriteIniInteger("OndrelTG", key, value);
  }
  void SetText(const std::string& key, const std::string& value) {
    IniStore(app.file("Ondrel.ini")).WriteIniString("OndrelTG", key, value);
  }

  // Creates files (content "x") in app/Music/ and returns that folder.
  std::string MakeFolder(const std::vector<std::string>& names, const std::string& sub = "Music/") {
    app.write(sub + ".keep-folder", "");
    DeleteFileAt(app.file(sub + ".keep-folder"));
    for (const auto& n : names) app.write(sub + n, "x");
    return app.file(sub);
  }
  // Names "t00.mid" .. of n tracks.
  static std::vector<std::string> Numbered(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "t%02d.mid", i);
      names.push_back(buf);
    }
    return names;
  }

  std::vector<std::string> Tracks() { return st().TrackList.Items(); }
  std::vector<std::string> Lengths() { return st().LengthList.Items(); }
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (int i = 0; i < st().TrackList.Count(); ++i) {
      QAction* item = form->engine().PlayFileItem(i);
      out.push_back(item ? item->text().toStdString() : "<none>");
    }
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
  std::unique_ptr<TForm1> form;
  std::vector<std::string> errors;
  std::vector<std::string> pumpTitles;
  std::vector<std::string> pumpStatus;
  std::function<void()> duringMessages;
  std::vector<std::string> recorded;
  size_t commandsAtHistory = SIZE_MAX;
  int escapeTests = 0;
  std::vector<std::string> escapeStatus;  // the status line at each test
  int escapeFrom = -1;                    // the ESC test (1-based) from which the key is down
  int questions = 0;
  bool quitAnswer = false;
  int terminations = 0;
};

}  // namespace tg::test
