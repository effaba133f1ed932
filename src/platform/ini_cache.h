#pragma once
// The INI files read by this process, kept parsed in memory for the whole
// run and shared by every IniStore (they are made per access all over the
// program). A file is read and parsed again only when its identity (device,
// inode, size, modification and status-change times) differs from the one
// read, or when the last read came so soon after the file's last change that
// a further change could have kept every field of the identity: then it is
// read again and compared, and parsed only when its bytes differ. Safe to
// use from any thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ini_text.h"

namespace tg {

// The file's text as it is now: empty for a missing file, and for one that
// exists but cannot be read (readable then false).
struct IniSnapshot {
  std::shared_ptr<const IniText> text;
  bool readable = true;
};
IniSnapshot CurrentIniText(const std::string& path);

// Changes the file under its lock, so that changes made by threads of this
// process never overwrite each other: edit gets the text as it is now and
// returns the file's new bytes, or nothing when the file stays as it is. New
// bytes are saved whole (SafeSave) and become the kept text. Throws
// WriteError when the file exists but cannot be read, and when the save
// fails; the file is then as it was. With checkUnchanged, a file that stays
// as it is still throws where a save would have failed (a folder or file
// that may not be written).
void ChangeIniFile(const std::string& path,
                   const std::function<std::optional<std::string>(const IniText&)>& edit,
                   bool checkUnchanged);

// Drops every kept text, as a new process starts: for benchmarks.
void ForgetIniFiles();

}  // namespace tg
