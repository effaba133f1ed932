#include "player/player.h"

#include "platform/ini_store.h"
#include "platform/safe_save.h"
#include "playlist/play_time_cache.h"
#include "playlist/title_reader.h"
#include "settings/cache_folder.h"

namespace tg {

Player::Player(MediaPort& port) : engine(port) {
  engine.hooks.ReadTitle = [](const std::string& path) { return TrackTitleOf(path); };
  engine.hooks.UpdateTimeCache = [this](const std::string& path, const std::string& length) {
    IniStore ini(engine.SettingsPath());
    UpdatePlayTimeCacheAtTrackStart(engine.state.CacheDir, ini, path, length);
  };
  engine.hooks.UpdateHistoryEntry = [this] { return history.UpdateHistoryEntry(); };
  engine.hooks.AdvanceHistory = [this] { return history.AdvanceHistory(); };
  // A built list is recorded in the history; the history's commands build
  // lists (they run inside a command already).
  builder.RecordHistoryFolder = [this](const std::string& folder) {
    history.RecordHistoryFolder(folder);
  };
  history.LoadPlayList = [this](const std::string& folder, const std::string& name) {
    builder.LoadPlayList(folder, name);
  };
}

void Player::Prepare(const std::string& appDir) {
  PlayerState& st = engine.state;
  st.AppDir = appDir;
  st.CacheDir = appDir + "Cache/";
  engine.view.SetApplicationTitle(QStringLiteral("OndrelTG"));

  st.CloseRequested = 0;
  st.PlayState = Fresh;
  st.SelectNamedFile = 0;
  st.RepeatMode = 0;
  st.NextBusy = 0;
  st.PrevBusy = 0;
  st.CurrentTitle.clear();
  st.SeekToStart = 0;
  st.AutoStarting = false;
  st.Building = false;

  // The history keeps its own order.
  st.TrackList.Clear();
  st.LengthList.Clear();
  st.HistoryList.Clear();
  st.HistoryList.SetSorted(false);
}

StartupSettings Player::ReadStartupSettings(uint64_t nativeWindowId) {
  IniStore ini(engine.SettingsPath());
  const StartupSettings s = RunStartupSettings(ini, nativeWindowId);
  // Steps the sequence did not reach (after a failed write) still hold
  // their starting values, so applying everything keeps the design.
  PlayerState& st = engine.state;
  st.TitleStyle = s.titleStyle;
  if (!s.reloadEnabled) engine.view.UpdateControls([](ControlState& c) { c.Reload1 = false; });
  st.StepTime = s.stepTime;
  st.RandomMode = s.randomMode;
  if (st.RandomMode == 1) engine.view.UpdateControls([](ControlState& c) { c.M1 = true; });
  st.AfterTimeRead = s.afterTimeRead;
  st.PutMusicNo = s.putMusicNo;
  st.FolderDisplayType = s.folderDisplayType;
  st.ButtonStyle = s.buttonStyle;
  return s;
}

void Player::PrepareFolders() {
  const PlayerState& st = engine.state;
  PrepareCacheFolder(st.AppDir, st.CacheDir);
  // Temporary files of saves that a crash or a kill interrupted.
  RemoveSaveLeftovers(st.AppDir, {keys::kSettingsFileName});
  RemoveSaveLeftovers(st.CacheDir,
                      {kHistoryFileName, kCacheNameFile, kCacheDateFile, kCacheTimeFile});
  history.LoadHistoryAtStart();
}

void Player::LoadPlayList(const std::string& folder, const std::string& fileName) {
  engine.RunCommand([&] { builder.LoadPlayList(folder, fileName); });
}

}  // namespace tg
