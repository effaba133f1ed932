#pragma once
// The settings store: one INI file. Sections in brackets, key=value lines,
// names matched without regard to ASCII case, values returned as stored (cut
// at 2047 bytes). New lines end in CR LF; reading accepts CR LF, LF and CR.
// Every other line is kept as it was. Every access sees the file as it is on
// disk and every write reaches the disk at once; the parsed file is kept in
// memory for the whole process (ini_cache.h) while the file stays the same, so
// an IniStore is cheap to make for each access.
#include <cstdint>
#include <string>
#include <string_view>

namespace tg {

// Reads an integer value text: longer than two characters and starting with
// "0x"/"0X": hexadecimal; starting with "$": hexadecimal; otherwise a
// decimal whole number with an optional sign. Anything else (including an
// empty text or a value outside 32 bits) gives def. Hexadecimal values take
// the 32-bit pattern, as Windows reads them: "0xFFFFFFFF" is -1; more than
// 32 bits give def. Decimal values must lie in the int32 range.
int32_t ParseIniInteger(std::string_view text, int32_t def);

class IniStore {
 public:
  explicit IniStore(std::string path);
  const std::string& Path() const { return path_; }

  // Absent file, section or key: the default. A string is everything after
  // the first "=" of the key's line, blanks included (paths may begin or end
  // with one); an integer is read with the blanks around it ignored. Of
  // several lines with the same section or key the first counts.
  int32_t ReadIniInteger(const std::string& section, const std::string& key, int32_t def) const;
  std::string ReadIniString(const std::string& section, const std::string& key,
                            const std::string& def) const;
  // Writes create the file, the section and the key as needed; an empty
  // string is stored as "key=". An existing key keeps its spelling and place;
  // a new key goes after the last non-blank line of its section. A value is
  // cut at its first CR, LF or NUL, which could not be read back. A failed
  // write throws WriteError and leaves the old file as it was; so does a file
  // that exists but cannot be read, rather than losing its other lines.
  void WriteIniInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteIniString(const std::string& section, const std::string& key, const std::string& value);
  // Removes the key's line; an absent key leaves the file untouched.
  void DeleteIniKey(const std::string& section, const std::string& key);

 private:
  std::string path_;
};

}  // namespace tg
