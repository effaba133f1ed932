/*
 * Moves the soundfont path between the settings file and the media device, and recognises
 * soundfont files by their extension.
 */
#include "engine/sound_font_setting.h"

#include "platform/ini_store.h"
#include "platform/path_words.h"
#include "settings/settings_file.h"

namespace tg {

bool IsSoundFontFileName(const std::string& name) {
  std::string ext = ExtractFileExt(name);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return ext == ".sf2" || ext == ".sf3";
}

void ApplySoundFontSetting(MediaPort& port, const std::string& appDir) {
  port.UseSoundFont(
      IniStore(SettingsFilePath(appDir)).ReadIniString(keys::kSection, keys::kSoundFont, ""));
}

void PreloadSoundFontFor(MediaPort& port, const std::string& appDir, const std::string& midiPath) {
  // The path must reach the device before loading starts, or the preload would not use the current
  // setting.
  ApplySoundFontSetting(port, appDir);
  port.PreloadSoundFont(midiPath);
}

void StoreSoundFontSetting(MediaPort& port, const std::string& appDir, const std::string& path) {
  // Written first: a WriteError leaves here, before the device is given the new path.
  IniStore(SettingsFilePath(appDir)).WriteIniString(keys::kSection, keys::kSoundFont, path);
  port.UseSoundFont(path);
}

std::string SoundFontQuestion(const std::string& path) {
  return ExtractFileName(path) + " をMIDIの音色に使いますか？";
}

}  // namespace tg
