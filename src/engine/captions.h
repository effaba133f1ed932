#pragma once
// The texts made from a track's name: the window caption and application
// title, and the caption of its List1 item.
#include <QString>
#include <cstdint>
#include <string>

namespace tg {

// name (bytes, shown readably) followed by " - OndrelTG": the window
// caption and the application title of a track.
QString TitledCaption(const std::string& name);

// The window caption's name by TitleStyle: the title read from the track
// for 1, its file name for any other value.
const std::string& CaptionName(int32_t titleStyle, const std::string& title,
                               const std::string& fileName);

// A List1 item: the file name of path, and when the length is known
// (lengthMs not -1), "　" and the length as FormatMinSec.
QString TrackItemCaption(const std::string& path, int32_t lengthMs);

}  // namespace tg
