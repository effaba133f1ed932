#include "shell/mpris/track_artists.h"

#include <taglib/id3v1tag.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfilestream.h>
#include <unistd.h>
#include <QString>

#include "platform/file_system.h"

namespace tg {
namespace {

// The device plays everything but MIDI and RIFF files as MPEG audio.
bool PlayedAsMpeg(int fd) {
  char head[4] = {};
  const ssize_t n = ::pread(fd, head, sizeof head, 0);
  if (n < 0) return false;
  const std::string_view first(head, static_cast<size_t>(n));
  return first != "MThd" && first != "RIFF";
}

// As UTF-8, with anything that is no character replaced.
std::string Utf8(const TagLib::String& text) {
  return QString::fromUtf8(text.toCString(true)).toUtf8().toStdString();
}

void AddValue(std::vector<std::string>& out, const TagLib::String& value) {
  const std::string text = Utf8(value.stripWhiteSpace());
  if (!text.empty()) out.push_back(text);
}

}  // namespace

std::vector<std::string> TrackArtists(const std::string& path) {
  std::vector<std::string> artists;
  const int fd = OpenRegularFile(path);
  if (fd < 0) return artists;
  if (!PlayedAsMpeg(fd)) {
    ::close(fd);
    return artists;
  }
  // The stream owns the descriptor from now on, once it has opened it.
  TagLib::FileStream stream(fd, true);
  if (!stream.isOpen()) {
    ::close(fd);
    return artists;
  }
  TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
  if (!file.isValid()) return artists;
  if (file.hasID3v2Tag()) {
    for (const TagLib::ID3v2::Frame* frame : file.ID3v2Tag()->frameListMap()["TPE1"]) {
      if (const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frame))
        for (const TagLib::String& value : text->fieldList()) AddValue(artists, value);
      if (!artists.empty()) return artists;
    }
  }
  if (file.hasID3v1Tag()) AddValue(artists, file.ID3v1Tag()->artist());
  return artists;
}

}  // namespace tg
