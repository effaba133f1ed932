#pragma once
// The settings dialog without its window: the values of its controls, how
// they are filled when it opens, the rules its controls follow while it is
// open, what its OK writes (in its fixed order) and its two clearing
// buttons. The dialog TForm2 shows a SettingsForm and calls these.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

namespace tg {

class Player;

// The controls of the settings dialog that hold a value.
struct SettingsForm {
  bool CheckBox5 = false;  // use the play-time cache (UseTimeCache)
  QString ComboBox1;       // history entries kept (HistoryMax)
  bool CheckBox2 = false;  // split the track menu (ListBreak)
  QString ComboBox2;       // tracks per column (ListBreakLine)
  bool ComboBox2Enabled = false;
  bool CheckBox1 = false;  // AutoPlay
  bool CheckBox3 = false;  // MoveHistory
  bool CheckBox4 = false;  // TitleStyle
  bool CheckBox6 = false;  // AfterTimeRead
  bool CheckBox8 = false;  // FolderDisplayType
  bool CheckBox7 = false;  // the status bar shows (StatusBarOnOff)
  bool CheckBox9 = false;  // flat buttons (ButtonStyle)
  bool operator==(const SettingsForm&) const = default;
};

// The items of the two combo boxes; ComboBox2's fifth item is empty.
inline constexpr const char* kHistoryMaxItems[] = {"10", "20", "40", "80", "200"};
inline constexpr const char* kListBreakLineItems[] = {"20", "30", "40", "50", ""};

inline constexpr const char* kHistoryCountError = "ヒストリー件数が無効です。20件に設定します。";
inline constexpr const char* kTrackCountError = "曲数が無効です。50件に設定します。";
inline constexpr const char* kCacheCleared = "キャッシュを消去しました。";
inline constexpr const char* kHistoryCleared = "ヒストリーを消去しました。";

// A text read as a count: a decimal whole number with an optional sign
// gives its value, any other text (the empty one too) -1.
int32_t ReadCount(const QString& text);

// The window sizes the status-bar rule needs, in pixels.
struct StatusBarLayout {
  bool visible = true;  // StatusBar1 shows now
  int playBtnTop = 2;
  int playBtnHeight = 22;
  int statusBarHeight = 19;
};

// The dialog's controls when it opens: from the settings file (HistoryMax,
// ListBreak with ListBreakLine, UseTimeCache, AutoPlay, MoveHistory), from
// the player's state (TitleStyle, AfterTimeRead, FolderDisplayType,
// ButtonStyle) and from the window (the status bar's visibility).
SettingsForm FillSettingsForm(Player& player, bool statusBarVisible);

// CheckBox2 changed: ticked enables ComboBox2 and shows ListBreakLine
// (default 50); unticked disables it and keeps its text.
void CheckBox2Click(Player& player, SettingsForm& form);

// The user changed a combo box's text: a text that is no count is emptied.
// Returns true when it was.
bool ComboBoxChange(QString& text);

// OK: validates the entries and writes every option in its fixed order;
// the history is cut or cleared by HistoryMax, the window caption follows
// TitleStyle at once while a track is open or starting. The status bar is
// shown or hidden through showStatusBar(visible, clientHeight) when it
// changes. A failed settings or history write throws WriteError and ends
// it there.
void ApplySettingsForm(Player& player, const SettingsForm& form, const StatusBarLayout& layout,
                       const std::function<void(bool visible, int clientHeight)>& showStatusBar);

// Button1: deletes the play-time cache files, then says so.
void ClearCacheButton(Player& player);
// Button2: deletes the history file, empties the history and its menu,
// then says so.
void ClearHistoryButton(Player& player);

// After the dialog has closed (OK or Cancel): when the device says exactly
// "playing", the status line is written again.
void AfterSettingsClosed(Player& player);

}  // namespace tg
