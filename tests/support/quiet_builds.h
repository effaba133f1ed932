#pragma once
// The main window set up for list builds in tests: the folder history and
// the ESC key are left out, and waiting messages run only where a test runs
// them. Only the window tests include this.
#include "shell/form1.h"

namespace tg::test {

inline void QuietBuilds(TForm1& form) {
  Engine& e = form.engine();
  e.hooks.UpdateHistoryEntry = [] { return true; };
  e.hooks.AdvanceHistory = [] { return false; };
  e.hooks.ProcessMessages = [] {};
  form.builder().RecordHistoryFolder = [](const std::string&) {};
  form.builder().IsEscapeDown = [] { return false; };
}

}  // namespace tg::test
