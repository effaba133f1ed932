#pragma once
// The one whole-file save of the program: the data goes to a temporary file
// in the same folder, every write is checked, the file is flushed to disk
// and renamed over the old one only when all bytes were written. A crash or
// a full disk leaves either the old file or the new one, never a mix.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tg {

struct SaveOptions {
  // False: the caller knows that data differs from the file's bytes, so the
  // old file is not read to compare.
  bool compare = true;
  // When given, receives the identity of the file saved (or left as it was);
  // left as it was given when that is not known for sure.
  FileIdentity* identity = nullptr;
};

// Data equal to the file's bytes writes nothing (the file keeps its inode
// and modification time) and succeeds, unless the save could not have been
// made. A file that exists but may not be written (read-only for this user) is
// not replaced: that is a failure too, as writing it in place would be.
// True on success. On failure the old file is byte-identical, the temporary
// file is removed, and *error (when given) says why.
bool SafeSave(const std::string& path, std::string_view data, std::string* error = nullptr,
              const SaveOptions& options = {});

// The checks a save of data equal to the file's bytes makes: false (and
// *error) when the file exists but may not be written, or the folder may not
// be written.
bool SaveAllowed(const std::string& path, std::string* error = nullptr);

// Removes the temporary files that saves of the given file names in folder
// (with its trailing "/") left when they were interrupted (a crash, a kill):
// regular files "." + name + "." + six characters. Returns how many went.
int RemoveSaveLeftovers(const std::string& folder, std::initializer_list<std::string_view> names);

}  // namespace tg
