#pragma once
// The settings store: one INI file, opened for each access. Sections in
// brackets, key=value lines, names matched without regard to ASCII case,
// values returned as stored (cut at 2047 bytes). New lines end in CR LF;
// reading accepts CR LF, LF and CR. Every other line is kept as it was.
#include <cstdint>
#include <string>
#include <string_view>

namespace tg {

// Reads an integer value text: longer than two characters and starting with
// "0x"/"0X": hexadecimal; starting with "$": hexadecimal; otherwise a
// decimal whole number with an optional sign. Anything else (including an
// empty text or a value outside 32 bits) gives def.
int32_t ParseIniInteger(std::string_view text, int32_t def);

class IniStore {
 public:
  explicit IniStore(std::string path);
  const std::string& Path() const { return path_; }

  // Absent file, section or key: the default.
  int32_t ReadIniInteger(const std::string& section, const std::string& key,
                         int32_t def) const;
  std::string ReadIniString(const std::string& section, const std::string& key,
                            const std::string& def) const;
  // Writes create the file, the section and the key as needed; an empty
  // string is stored as "key=". A failed write throws WriteError and leaves
  // the old file as it was.
  void WriteIniInteger(const std::string& section, const std::string& key,
                       int32_t value);
  void WriteIniString(const std::string& section, const std::string& key,
                      const std::string& value);
  void DeleteIniKey(const std::string& section, const std::string& key);

 private:
  std::string path_;
};

}  // namespace tg
