#pragma once
// Whether the Escape key is held down at this moment, as seen by the
// application: an application-wide event filter follows its presses and
// releases (auto-repeats ignored). When the application loses the keyboard
// the key counts as released, since its release would not be seen.
namespace tg {

// Installs the watcher on first use (a QApplication must exist).
bool IsEscapeKeyDown();

}  // namespace tg
