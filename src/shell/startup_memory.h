#pragma once
// Start-up leaves freed memory behind (settings, menus, the first paint's
// temporaries). Once the window has been painted the first time, it is given
// back to the system, so that a player that sits idle stays small.
class QWidget;

namespace tg {

// Call after window.show().
void ReleaseStartupMemoryWhenShown(QWidget& window);

}  // namespace tg
