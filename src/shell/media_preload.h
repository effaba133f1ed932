#pragma once
// Loads the media device in the background once the window is on screen, so
// that neither the first window nor a later start waits for the sound
// libraries, and the first sound command finds them ready.
class QWidget;

namespace tg {

// Call after window.show(): the load starts when the window is first
// exposed and painted. A command sent before then loads the device itself.
void LoadMediaDeviceWhenShown(QWidget& window);

}  // namespace tg
