#include "settings/startup_settings.h"

#include "platform/write_error.h"
#include "settings/settings_file.h"

namespace tg {
namespace {

// Reads a flag into `field`, applies the flag test (the default is also the
// replacement) and writes the result back. `field` is set before the write,
// so a failed write-back still leaves the value read.
void ReadFlagWithWriteBack(IniStore& store, const char* key, int32_t def, int32_t& field) {
  field = NormaliseFlag(store.ReadIniInteger(keys::kSection, key, def), def);
  store.WriteIniInteger(keys::kSection, key, field);
}

void RunSteps(IniStore& store, uint64_t nativeWindowId, StartupSettings& s) {
  const std::string section = keys::kSection;

  // First, so that a second instance finds it from now on.
  store.WriteIniInteger(section, keys::kTgNo,
                        static_cast<int32_t>(static_cast<uint32_t>(nativeWindowId)));

  s.windowTop = store.ReadIniInteger(section, keys::kWindowTop, -1);
  s.windowLeft = store.ReadIniInteger(section, keys::kWindowLeft, -1);
  s.windowWidth = store.ReadIniInteger(section, keys::kWindowWidth, -1);
  s.windowHeight = store.ReadIniInteger(section, keys::kWindowHeight, -1);
  s.useDefaultClientHeight = s.windowHeight == -1;

  ReadFlagWithWriteBack(store, keys::kTitleStyle, 1, s.titleStyle);

  s.reloadEnabled = !store.ReadIniString(section, keys::kReloadFile, "").empty();

  // The legacy value is copied as it is; the list builder normalises it later.
  const int32_t legacy = store.ReadIniInteger(section, keys::kUseTimeCash, -1);
  if (legacy != -1) {
    store.WriteIniInteger(section, keys::kUseTimeCache, legacy);
    store.DeleteIniKey(section, keys::kUseTimeCash);
  }

  s.stepTime = store.ReadIniInteger(section, keys::kStepTime, 5);
  if (s.stepTime < 1) s.stepTime = 5;
  store.WriteIniInteger(section, keys::kStepTime, s.stepTime);

  ReadFlagWithWriteBack(store, keys::kRandomMode, 0, s.randomMode);
  ReadFlagWithWriteBack(store, keys::kAfterTimeRead, 0, s.afterTimeRead);
  ReadFlagWithWriteBack(store, keys::kPutMusicNo, 1, s.putMusicNo);
  ReadFlagWithWriteBack(store, keys::kStatusBarOnOff, 1, s.statusBarOnOff);
  ReadFlagWithWriteBack(store, keys::kFolderDisplayType, 0, s.folderDisplayType);
  ReadFlagWithWriteBack(store, keys::kButtonStyle, 0, s.buttonStyle);
}

}  // namespace

StartupSettings RunStartupSettings(IniStore& store, uint64_t nativeWindowId) {
  StartupSettings s;
  try {
    RunSteps(store, nativeWindowId, s);
  } catch (const WriteError& e) {
    // The sequence ends here; what was read so far stays in `s`.
    s.error = e.what();
  }
  return s;
}

void WriteWindowGeometry(IniStore& store, int32_t left, int32_t top, int32_t width,
                         int32_t height) {
  store.WriteIniInteger(keys::kSection, keys::kWindowLeft, left);
  store.WriteIniInteger(keys::kSection, keys::kWindowTop, top);
  store.WriteIniInteger(keys::kSection, keys::kWindowWidth, width);
  store.WriteIniInteger(keys::kSection, keys::kWindowHeight, height);
}

bool ReadAutoPlay(const IniStore& store) {
  return store.ReadIniInteger(keys::kSection, keys::kAutoPlay, 0) == 1;
}

}  // namespace tg
