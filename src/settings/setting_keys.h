#pragma once
// Names in the settings file: its file name, its one section and every key.
namespace tg::keys {

inline constexpr char kSettingsFileName[] = "Ondrel.ini";  // in AppDir
inline constexpr char kSection[] = "OndrelTG";

inline constexpr char kTgNo[] = "TgNo";  // native id of the running window
inline constexpr char kWindowTop[] = "WindowTop";
inline constexpr char kWindowLeft[] = "WindowLeft";
inline constexpr char kWindowWidth[] = "WindowWidth";
inline constexpr char kWindowHeight[] = "WindowHeight";
inline constexpr char kTitleStyle[] = "TitleStyle";
inline constexpr char kReloadFile[] = "ReloadFile";
inline constexpr char kUseTimeCash[] = "UseTimeCash";  // legacy name of UseTimeCache
inline constexpr char kUseTimeCache[] = "UseTimeCache";
inline constexpr char kStepTime[] = "StepTime";
inline constexpr char kRandomMode[] = "RandomMode";
inline constexpr char kAfterTimeRead[] = "AfterTimeRead";
inline constexpr char kPutMusicNo[] = "PutMusicNo";
inline constexpr char kStatusBarOnOff[] = "StatusBarOnOff";
inline constexpr char kFolderDisplayType[] = "FolderDisplayType";
inline constexpr char kButtonStyle[] = "ButtonStyle";
inline constexpr char kAutoPlay[] = "AutoPlay";
inline constexpr char kHistoryMax[] = "HistoryMax";
inline constexpr char kListBreak[] = "ListBreak";
inline constexpr char kListBreakLine[] = "ListBreakLine";
inline constexpr char kMoveHistory[] = "MoveHistory";
inline constexpr char kSoundFont[] = "SoundFont";  // the user's .sf2/.sf3 for MIDI, or empty

}  // namespace tg::keys
