#pragma once
// Long-name expansion of a path named on the command line. Linux names have
// no short forms, so what remains of the expansion is: a relative path is
// made absolute against the current folder, every existing component is
// kept as stored, and missing components are dropped (a missing file in an
// existing folder gives that folder with a trailing "/"). Every input ends.
#include <string>

namespace tg {

// The stored name of the entry path names (its last component), or empty
// when there is no such entry.
std::string FindFirstName(const std::string& path);
// Expands a folder path component by component; the root "/" stays.
std::string LongFolderPath(const std::string& path);
std::string LongPathName(const std::string& path);

}  // namespace tg
