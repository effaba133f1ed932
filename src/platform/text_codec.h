#pragma once
// Showing byte strings: valid UTF-8 as such; else valid CP932 (Shift-JIS)
// decoded as CP932; else UTF-8 with the bad bytes replaced.
#include <QString>
#include <string>

namespace tg {

QString DisplayText(const std::string& bytes);
// A path shown: each "/"-separated part by the rule above on its own, so a
// Shift-JIS folder does not change how the UTF-8 names in it are shown.
QString DisplayPath(const std::string& path);
// A path as it is shown, in UTF-8 bytes, to be joined with the program's
// own words in a message.
std::string PathForText(const std::string& path);
// The program's own texts (UTF-8 in the source) as bytes.
std::string ToBytes(const QString& text);

}  // namespace tg
