#pragma once
// The whole player without a window: the engine with its state and view,
// the play list builder and the folder history, wired to each other. A
// front end (the main window, a test) owns one Player, shows its view and
// calls its commands.
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "history/folder_history.h"
#include "playlist/play_list_builder.h"
#include "settings/startup_settings.h"

namespace tg {

class Player {
 public:
  explicit Player(MediaPort& port);
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  Engine engine;
  PlayListBuilder builder{engine};
  FolderHistory history{engine};

  PlayerState& state() { return engine.state; }
  PlayerView& view() { return engine.view; }

  // The program folder (with its trailing "/") and its cache folder; the
  // player starts with no list, nothing playing, no guard set and empty
  // lists, and the task-bar text "OndrelTG".
  void Prepare(const std::string& appDir);
  // The start-up sequence of the settings file ("TgNo" first, see
  // RunStartupSettings); the options read are kept in the state (a random
  // mode of 1 ticks M1, an empty "ReloadFile" disables Reload1). The window
  // applies the rest: geometry, status bar, button style, the error.
  StartupSettings ReadStartupSettings(uint64_t nativeWindowId);
  // "Cash" becomes "Cache", the cache folder is made, temporary files left
  // by interrupted saves are removed, and the folder history is loaded when
  // its file exists.
  void PrepareFolders();

  // Builds the play list of a folder (with "/"), or of one file in it, as
  // one command.
  void LoadPlayList(const std::string& folder, const std::string& fileName);
};

}  // namespace tg
