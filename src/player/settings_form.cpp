/*
 * Carries the options between the settings file, the player's state and a plain SettingsForm, in
 * both directions. FillSettingsForm reads them when the dialog opens, CheckBox2Click and
 * ComboBoxChange adjust the form during editing, and ApplySettingsForm stores the result. Four
 * options are shown from the state, not the file; applying sets the state first and then writes
 * that same value.
 */
#include "player/settings_form.h"

#include "engine/mci_commands.h"
#include "platform/decimal.h"
#include "platform/ini_store.h"
#include "player/player.h"
#include "playlist/play_list_builder.h"
#include "playlist/play_time_cache.h"
#include "settings/setting_keys.h"
#include "settings/settings_file.h"

namespace tg {

namespace {

constexpr int32_t kDefaultHistoryMax = 20;
constexpr int32_t kDefaultTrackCount = 50;

QString Decimal(int32_t value) { return QString::number(value); }

int32_t Flag(bool ticked) { return ticked ? 1 : 0; }

}  // namespace

// A negative number comes back as it is, so callers test for below zero, not for -1: "-5" gives
// -5, "abc" gives -1.
int32_t ReadCount(const QString& text) {
  return ParseDecimalInteger(text.toStdString()).value_or(-1);
}

SettingsForm FillSettingsForm(Player& player, bool statusBarVisible) {
  const PlayerState& st = player.state();
  IniStore ini(player.engine.SettingsPath());
  SettingsForm form;
  form.ComboBox1 =
      Decimal(ini.ReadIniInteger(keys::kSection, keys::kHistoryMax, kDefaultHistoryMax));

  const std::string listBreak = ini.ReadIniString(keys::kSection, keys::kListBreak, "None");
  // Here -1 stands for a missing key: with ListBreak set but no ListBreakLine, the box stays
  // unticked.
  const int32_t listBreakLine = ini.ReadIniInteger(keys::kSection, keys::kListBreakLine, -1);
  if (BreakKindOf(listBreak) != MenuBreak::None && listBreakLine != -1) {
    // Ticking the box fills the combo box as a click does; then it shows
    // the count just read.
    form.CheckBox2 = true;
    CheckBox2Click(player, form);
    form.ComboBox2 = Decimal(listBreakLine);
  }

  // Only a stored 1 ticks these boxes; a 2 shows as unticked. A missing key counts as on for the
  // cache and off for the other two.
  form.CheckBox5 = ini.ReadIniInteger(keys::kSection, keys::kUseTimeCache, 1) == 1;
  form.CheckBox1 = ini.ReadIniInteger(keys::kSection, keys::kAutoPlay, 0) == 1;
  form.CheckBox3 = ini.ReadIniInteger(keys::kSection, keys::kMoveHistory, 0) == 1;

  form.CheckBox4 = st.TitleStyle == 1;
  form.CheckBox6 = st.AfterTimeRead == 1;
  form.CheckBox8 = st.FolderDisplayType == 1;
  form.CheckBox9 = st.ButtonStyle == 1;
  form.CheckBox7 = statusBarVisible;
  return form;
}

void CheckBox2Click(Player& player, SettingsForm& form) {
  form.ComboBox2Enabled = form.CheckBox2;
  if (!form.CheckBox2) return;
  // Text typed before the box was unticked is lost on ticking again, because the count is read
  // back from the file.
  form.ComboBox2 =
      Decimal(IniStore(player.engine.SettingsPath())
                  .ReadIniInteger(keys::kSection, keys::kListBreakLine, kDefaultTrackCount));
}

// Negative numbers are emptied just like letters, since both read below zero; 0 is kept.
bool ComboBoxChange(QString& text) {
  // Emptying an empty text changes nothing, so this never runs without end.
  if (text.isEmpty() || ReadCount(text) >= 0) return false;
  text.clear();
  return true;
}

void ApplySettingsForm(Player& player, const SettingsForm& form, const StatusBarLayout& layout,
                       const std::function<void(bool visible, int clientHeight)>& showStatusBar) {
  Engine& engine = player.engine;
  PlayerState& st = engine.state;
  IniStore ini(engine.SettingsPath());
  const std::string section = keys::kSection;

  ini.WriteIniInteger(section, keys::kUseTimeCache, Flag(form.CheckBox5));

  int32_t newMax = ReadCount(form.ComboBox1);
  if (newMax < 0) {
    engine.ShowError(kHistoryCountError);
    newMax = kDefaultHistoryMax;
  }
  // Must be read before the new limit is written, or the comparison below would see the new value
  // twice. Going from 40 to 20 trims the history, from 20 to 40 leaves it alone, and 0 clears it
  // whatever the old limit was.
  const int32_t oldMax = ini.ReadIniInteger(section, keys::kHistoryMax, kDefaultHistoryMax);
  ini.WriteIniInteger(section, keys::kHistoryMax, newMax);
  if (newMax == 0)
    player.history.ClearHistory();
  else if (newMax < oldMax)
    player.history.TrimHistory(newMax);

  const bool split = form.CheckBox2;
  ini.WriteIniString(section, keys::kListBreak, split ? "BarBreak" : "None");
  // When the box is unticked, ListBreakLine is not written, so the earlier count stays for the
  // next time it is ticked.
  if (split) {
    int32_t count = ReadCount(form.ComboBox2);
    if (count < 0) {
      engine.ShowError(kTrackCountError);
      count = kDefaultTrackCount;
    }
    ini.WriteIniInteger(section, keys::kListBreakLine, count);
  }

  ini.WriteIniInteger(section, keys::kAutoPlay, Flag(form.CheckBox1));
  ini.WriteIniInteger(section, keys::kMoveHistory, Flag(form.CheckBox3));

  // Set before the caption call below, so that the caption is made with the new style.
  st.TitleStyle = Flag(form.CheckBox4);
  ini.WriteIniInteger(section, keys::kTitleStyle, st.TitleStyle);
  if (st.PlayState != Fresh || st.AutoStarting) engine.ApplyWindowCaption();

  st.AfterTimeRead = Flag(form.CheckBox6);
  ini.WriteIniInteger(section, keys::kAfterTimeRead, st.AfterTimeRead);

  const int32_t stored = NormaliseFlag(ini.ReadIniInteger(section, keys::kStatusBarOnOff, 1), 1);
  bool visible = layout.visible;
  // Client height without the status bar: with the default layout 2 + 22 + 2 = 26, and 26 + 19 =
  // 45 with it.
  const int barless = layout.playBtnTop + layout.playBtnHeight + 2;
  if (stored == 1 && !form.CheckBox7) {
    visible = false;
    showStatusBar(false, barless);
  } else if (stored == 0 && form.CheckBox7) {
    visible = true;
    showStatusBar(true, barless + layout.statusBarHeight);
  }
  // Stores the resulting visibility, not the tick: when neither branch ran, this is layout.visible
  // as passed in.
  ini.WriteIniInteger(section, keys::kStatusBarOnOff, Flag(visible));

  st.FolderDisplayType = Flag(form.CheckBox8);
  ini.WriteIniInteger(section, keys::kFolderDisplayType, st.FolderDisplayType);
  st.ButtonStyle = Flag(form.CheckBox9);
  ini.WriteIniInteger(section, keys::kButtonStyle, st.ButtonStyle);
}

void ClearCacheButton(Player& player) {
  ClearPlayTimeCache(player.state().CacheDir);
  player.engine.prompts().ShowInformation(kCacheCleared);
}

void ClearHistoryButton(Player& player) {
  player.history.ClearHistory();
  player.engine.prompts().ShowInformation(kHistoryCleared);
}

// Asks the device for its mode and does not consult PlayState; in any other mode the status line
// is left alone.
void AfterSettingsClosed(Player& player) {
  if (QueryMode(player.engine.port()) == "playing") player.engine.ShowPlayingStatus();
}

}  // namespace tg
