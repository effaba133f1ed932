#pragma once
// The user's soundfont for MIDI: the settings' "SoundFont", handed to the
// media device.
#include <string>

#include "engine/media_port.h"

namespace tg {

// True for a soundfont's name: ".sf2" or ".sf3" in any case.
bool IsSoundFontFileName(const std::string& name);

// Reads "SoundFont" from the settings file of appDir and gives it to the
// device (an empty value leaves the device's own search).
void ApplySoundFontSetting(MediaPort& port, const std::string& appDir);

// ApplySoundFontSetting, then the soundfont starts loading in the
// background: the MIDI file midiPath is about to be played.
void PreloadSoundFontFor(MediaPort& port, const std::string& appDir, const std::string& midiPath);

// Stores path as "SoundFont" in the settings file of appDir and gives it to
// the device, for the next MIDI track on. A failed write throws WriteError
// and changes nothing.
void StoreSoundFontSetting(MediaPort& port, const std::string& appDir, const std::string& path);

// The question a dropped soundfont asks: "<name> をMIDIの音色に使いますか？".
std::string SoundFontQuestion(const std::string& path);

}  // namespace tg
