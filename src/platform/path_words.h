#pragma once
// Path words for Linux paths held as byte strings. The separator is "/" and
// only "/"; no multi-byte character in UTF-8 or CP932 contains that byte.
#include <string>

namespace tg {

// Up to and including the last "/"; empty when there is none.
std::string ExtractFilePath(const std::string& path);
// The rest after the last "/".
std::string ExtractFileName(const std::string& path);
// From the last "." of the file-name part on (dot included); empty if none.
std::string ExtractFileExt(const std::string& path);
// The folder part of path without its trailing "/", except the root "/",
// which keeps it.
std::string ParentFolder(const std::string& path);
// Appends "/" unless the text already ends with one.
std::string IncludeTrailingPathDelimiter(const std::string& path);
// The last component of a folder path, ignoring one trailing "/"; empty for
// the root "/".
std::string LastComponent(const std::string& folder);
// The same path in its plain form, by its text alone: no repeated "/", no
// "." component, each ".." taking away the component before it (at the
// root it stays at the root). A path that ended in "/", "." or ".." ends in
// "/"; an empty one stays empty.
std::string NormalPath(const std::string& path);
// ASCII upper case, bytes >= 0x80 untouched (for extension tests).
std::string AsciiUpper(std::string text);

}  // namespace tg
