#pragma once
// The bytes of an INI file, split into lines once and indexed by section and
// key, so that a look-up costs the same in a file of ten lines or of a
// million. Knows nothing of files. Sections in brackets, key=value lines,
// names matched without regard to ASCII case; of several sections or keys of
// one name the first counts, and a key belongs to the section whose header
// precedes it. Lines end in CR LF, LF or CR; new lines are written with CR LF.
#include <cstdint>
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

  // How many texts were split and indexed in this process (for tests and
  // benchmarks that count the work done).
  static uint64_t ParseCount();

 private:
  enum class Kind : uint8_t { Other, Header, Key };

  struct Line {
    size_t offset = 0;      // of its first byte in data_
    uint32_t length = 0;    // without the line end
    uint8_t endLength = 0;  // 0 (the last line, unended), 1 or 2
    Kind kind = Kind::Other;
  };
  struct Section {
    uint32_t header = 0;  // line of the header
    uint32_t end = 0;     // the line after its last one
  };
  // Open addressing: each slot holds a name's hash and its line + 1 (0 is
  // free); the first line of each name is kept.
  using Slots = std::vector<uint64_t>;

  std::string_view Text(uint32_t line) const;
  std::string_view NameOf(uint32_t line) const;
  Slots IndexOf(uint32_t first, uint32_t end, Kind kind) const;
  uint32_t Lookup(const Slots& slots, Kind kind, std::string_view name) const;
  // The first key named key in section s; UINT32_MAX when there is none.
  uint32_t FindKey(uint32_t s, std::string_view key) const;
  // The key's section (UINT32_MAX when absent) and its line (UINT32_MAX).
  std::pair<uint32_t, uint32_t> Locate(std::string_view section, std::string_view key) const;
  size_t EndOf(uint32_t line) const;

  std::string data_;
  std::vector<Line> lines_;
  std::vector<Section> sections_;
  Slots headers_;
  // The keys of each large section, indexed at its first look-up: most
  // sections of a large file (another program's) are never looked into.
  mutable std::mutex keysMutex_;
  mutable std::vector<Slots> keys_;
};

}  // namespace tg
