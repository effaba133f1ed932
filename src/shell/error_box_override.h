#pragma once
// Tests replace the main window's error box before the window is made, so
// that an error shown while it is being created is seen without a modal box.
#include <functional>
#include <string>

namespace tg {

using ErrorBox = std::function<void(const std::string& text)>;

// Empty: the real message box. Read when a main window is created.
ErrorBox& ErrorBoxOverride();

}  // namespace tg
