#pragma once
// Showing byte strings: valid UTF-8 as such; else valid CP932 (Shift-JIS)
// decoded as CP932; else UTF-8 with the bad bytes replaced.
#include <QString>
#include <string>

namespace tg {

QString DisplayText(const std::string& bytes);
// The program's own texts (UTF-8 in the source) as bytes.
std::string ToBytes(const QString& text);

}  // namespace tg
