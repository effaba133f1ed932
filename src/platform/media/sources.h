#pragma once
// Decoder factories behind OpenMediaSource(); each takes an open regular
// file (and owns the descriptor from then on).
#include <string>

#include "platform/media/media_source.h"

namespace tg::media {

OpenResult OpenWavSource(int fd);
OpenResult OpenMp3Source(int fd, int64_t fileSize);
OpenResult OpenMidiSource(std::string smf);

}  // namespace tg::media
