#pragma once
// The bytes of an INI file, indexed by section and key, so that a look-up
// costs the same in a file of ten lines or of a million. Knows nothing of
// files. Sections in brackets, key=value lines, names matched without regard
// to ASCII case; of several sections or keys of one name the first counts,
// and a key belongs to the section whose header precedes it. Lines end in
// CR LF, LF or CR; new lines are written with CR LF.
//
// Only the section headers are found when the text is made: a section's
// lines are split at its first look-up, as most sections of a large file
// (another program's) are never looked into.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tg {

class IniText {
 public:
  IniText() = default;
  explicit IniText(std::string data);

  const std::string& Data() const { return data_; }

  // The value of key in section: everything after the first "=" of the
  // key's line, as stored. Nothing when the section or key is absent.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

  // The file's bytes with key set to value (which holds no line break): an
  // existing key keeps its spelling and place (its line end becomes CR LF);
  // a new key goes after the last non-blank line of its section; a new
  // section goes at the end. Nothing when the bytes would stay as they are.
  std::optional<std::string> WithValue(std::string_view section, std::string_view key,
                                       std::string_view value) const;
  // The file's bytes without the key's line; nothing when the key is absent.
  std::optional<std::string> WithoutKey(std::string_view section, std::string_view key) const;

  // How many texts were indexed in this process (for tests and benchmarks
  // that count the work done).
  static uint64_t ParseCount();
  // How many lines of sections were split in this process.
  static uint64_t LinesSplit();

  // Open addressing over names: each slot holds a name's hash and an id + 1
  // (0 is free).
  using Slots = std::vector<uint64_t>;

 private:
  struct Line {
    size_t offset = 0;      // of its first byte in data_
    uint32_t length = 0;    // without the line end
    uint8_t endLength = 0;  // 0 (the last line, unended), 1 or 2
    bool key = false;
  };
  struct Section {
    Line header;
    size_t end = 0;  // where the next header's line starts, or the data's end
  };
  // A section's lines after its header, and for a large section its keys.
  struct Body {
    std::vector<Line> lines;
    Slots keys;  // ids: indices into lines
  };
  struct Found {
    uint32_t section;   // UINT32_MAX when absent
    const Body* body;   // of that section
    const Line* line;   // the key's line; null when absent
  };

  std::string_view Text(const Line& line) const;
  const Body& BodyOf(uint32_t s) const;
  Found Locate(std::string_view section, std::string_view key) const;

  std::string data_;
  std::vector<Section> sections_;
  Slots headers_;  // ids: indices into sections_
  mutable std::mutex bodiesMutex_;
  mutable std::vector<std::unique_ptr<const Body>> bodies_;
};

}  // namespace tg
