// libFuzzer target for the title reader: the title read from a .mid or .mp3
// file equals the scan of the file's whole bytes (the MIDI track name, the
// ID3v1 title), and the ID3v1 tag of any 128 bytes holds exactly those bytes.
//
// Input: one flag byte, then the file's bytes. Flag bit 0 puts filler in
// front so that the bytes lie across the reader's 64 KiB block boundary
// (bit 1: the second boundary); bits 2-3 pick the file name.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "playlist/title_reader.h"

#include "fuzz_support.h"

namespace {

using tg::fuzz::Check;
using tg::fuzz::MakeTempFolder;
using tg::fuzz::ReadFile;
using tg::fuzz::WriteFile;

std::string g_dir;  // with a trailing "/"

bool IsTrimmed(const std::string& s) {
  return s.empty() ||
         (static_cast<unsigned char>(s.front()) > 32 && static_cast<unsigned char>(s.back()) > 32);
}

// The tag of 128 bytes is those bytes, field by field; anything not
// starting with "TAG" leaves every field empty.
void CheckTag(std::string_view block) {
  tg::TID3Tag tag;
  tag.title = "stale";
  tag.genre = 9;
  const bool ok = tg::ParseID3v1Tag(block, tag);
  Check(ok == (block.size() == 128 && block.substr(0, 3) == "TAG"), "tag marker");
  if (ok) {
    const std::string whole =
        tag.header + tag.title + tag.artist + tag.album + tag.year + tag.comment + char(tag.genre);
    Check(whole == block, "tag fields are not the block's bytes");
    Check(tag.title.size() == 30 && tag.year.size() == 4 && tag.comment.size() == 30,
          "tag field sizes");
  } else {
    Check(tag.header.empty() && tag.title.empty() && tag.artist.empty() && tag.album.empty() &&
              tag.year.empty() && tag.comment.empty() && tag.genre == 0,
          "refused tag keeps fields");
  }
}

const char* const kNames[][2] = {
    {"t.mid", "t.mp3"},
    {"T\xFF\xFE.MiD", "T\xFF\xFE.Mp3"},
    {"a b.MID", "a b.MP3"},
    {".x.mid", "\x81\x40.mp3"},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tg::fuzz::g_target = "title_fuzz";
  g_dir = MakeTempFolder("title-fuzz");
  // A missing file and another extension give the file name.
  Check(tg::TrackTitleOf(g_dir + "none.mid") == "none.mid", "missing file");
  WriteFile(g_dir + "x.wav", std::string("\xFF\x03\x03"
                                         "abc",
                                         6));
  Check(tg::TrackTitleOf(g_dir + "x.wav") == "x.wav", "other extension");
  ::unlink((g_dir + "x.wav").c_str());
  std::atexit([] {
    for (const auto& pair : kNames)
      for (const char* name : pair) ::unlink((g_dir + name).c_str());
    ::rmdir(g_dir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (flags & 1) {
    const size_t boundary = flags & 2 ? 128 * 1024 : 64 * 1024;
    const size_t wiggle =
        bytes.size() >= 2 ? (uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8) % 1200 : 0;
    const char filler = bytes.size() >= 3 ? bytes[2] : '\0';
    bytes.insert(0, boundary - 600 + wiggle, filler);
  }
  const std::string_view all(bytes);

  // The scans on their own.
  const std::string name = tg::ScanMidiTrackName(all);
  Check(name.size() <= 255 && name.find('\0') == std::string::npos && IsTrimmed(name),
        "track name is not a trimmed name");
  const std::string trimmed = tg::TrimControlBytes(all.substr(0, 64));
  Check(IsTrimmed(trimmed) && all.substr(0, 64).find(trimmed) != std::string_view::npos &&
            tg::TrimControlBytes(trimmed) == trimmed,
        "trimming");
  CheckTag(all.substr(0, 128));
  if (all.size() > 128) CheckTag(all.substr(all.size() - 128));
  if (all.size() > 128) CheckTag(all.substr(1, 127));

  // The files.
  const auto& names = kNames[(flags >> 2) & 3];
  const std::string midPath = g_dir + names[0];
  WriteFile(midPath, bytes);
  Check(tg::TrackTitleOf(midPath) == (name.empty() ? std::string(names[0]) : name),
        "MIDI file title differs from the scan of its bytes");

  std::string title;
  if (all.size() >= 128) {
    tg::TID3Tag tag;
    if (tg::ParseID3v1Tag(all.substr(all.size() - 128), tag))
      title = tg::TrimControlBytes(tag.title);
  }
  const std::string mp3Path = g_dir + names[1];
  WriteFile(mp3Path, bytes);
  Check(tg::TrackTitleOf(mp3Path) == (title.empty() ? std::string(names[1]) : title),
        "MP3 file title differs from the tag of its last 128 bytes");
  return 0;
}
