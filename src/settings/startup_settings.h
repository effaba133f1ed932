#pragma once
// The options block of the main window's creation, and the geometry written
// when it is destroyed.
#include <cstdint>
#include <string>

#include "platform/ini_store.h"

namespace tg {

// What the main window applies after RunStartupSettings. Every value read is
// here, even when its write-back failed; the fields of steps the sequence did
// not reach keep these initial values.
struct StartupSettings {
  // Outer geometry from the file; -1 keeps the designed value.
  int32_t windowTop = -1;
  int32_t windowLeft = -1;
  int32_t windowWidth = -1;
  int32_t windowHeight = -1;
  // WindowHeight was read as -1: the client height becomes
  // DefaultClientHeight(FolderBtn height, StatusBar1 height).
  bool useDefaultClientHeight = false;

  int32_t titleStyle = 1;
  bool reloadEnabled = true;  // false: "ReloadFile" is empty, disable Reload1
  int32_t stepTime = 5;
  int32_t randomMode = 0;  // 1: RandomBtn shows RandomOnGlyph, M1 is ticked
  int32_t afterTimeRead = 0;
  int32_t putMusicNo = 1;
  int32_t statusBarOnOff = 1;  // 0: hide StatusBar1 (client height unchanged)
  int32_t folderDisplayType = 0;
  int32_t buttonStyle = 0;  // handed to SetButtonsFlat

  // Empty, or the text of the write failure that ended the sequence
  // ("<path> に書き込めません"); the window shows it and still comes up.
  std::string error;
};

inline int DefaultClientHeight(int folderBtnHeight, int statusBarHeight) {
  return folderBtnHeight + 4 + statusBarHeight;
}

// Runs the start-up sequence on the settings file, in its fixed order:
// writes "TgNo" first, reads the geometry, reads, normalises and writes back
// the options, and moves the legacy "UseTimeCash" to "UseTimeCache".
// `nativeWindowId` is stored as its low 32 bits (an X11 window id fits).
// A failed write ends the sequence: the later steps are skipped and the
// message is returned in `error`.
StartupSettings RunStartupSettings(IniStore& store, uint64_t nativeWindowId);

// Shutdown: writes WindowLeft, WindowTop, WindowWidth and WindowHeight, in
// this order. A failed write throws WriteError.
void WriteWindowGeometry(IniStore& store, int32_t left, int32_t top, int32_t width, int32_t height);

// "AutoPlay": only the value 1 counts; the key is neither normalised nor
// written.
bool ReadAutoPlay(const IniStore& store);

}  // namespace tg
