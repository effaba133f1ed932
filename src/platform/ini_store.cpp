#include "platform/ini_store.h"

#include "platform/decimal.h"
#include "platform/ini_cache.h"

namespace tg {
namespace {

constexpr size_t kMaxValueBytes = 2047;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the value; false when the file, section or key is absent.
bool ReadValue(const std::string& path, const std::string& section, const std::string& key,
               std::string& value) {
  const IniSnapshot snapshot = CurrentIniText(path);
  const std::optional<std::string_view> found = snapshot.text->Find(section, key);
  if (!found) return false;
  value.assign(found->substr(0, kMaxValueBytes));
  return true;
}

}  // namespace

int32_t ParseIniInteger(std::string_view text, int32_t def) {
  bool hex = false;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    hex = true;
  } else if (!text.empty() && text[0] == '$') {
    text.remove_prefix(1);
    hex = true;
  }
  if (hex) {
    // Up to 32 bits, taken as the bit pattern: 0xFFFFFFFF is -1.
    if (text.empty()) return def;
    uint64_t v = 0;
    for (char c : text) {
      const int d = HexDigit(c);
      if (d < 0) return def;
      v = v * 16 + static_cast<uint64_t>(d);
      if (v > 0xFFFFFFFFu) return def;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(v));
  }
  return ParseDecimalInteger(text).value_or(def);
}

IniStore::IniStore(std::string path) : path_(std::move(path)) {}

int32_t IniStore::ReadIniInteger(const std::string& section, const std::string& key,
                                 int32_t def) const {
  std::string value;
  if (!ReadValue(path_, section, key, value)) return def;
  return ParseIniInteger(Trim(value), def);
}

std::string IniStore::ReadIniString(const std::string& section, const std::string& key,
                                    const std::string& def) const {
  std::string value;
  if (!ReadValue(path_, section, key, value)) return def;
  return value;
}

void IniStore::WriteIniInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteIniString(section, key, std::to_string(value));
}

void IniStore::WriteIniString(const std::string& section, const std::string& key,
                              const std::string& value) {
  // A line break or NUL inside the value would end the line early and the
  // rest would be read as lines of their own: the value is cut there.
  const std::string stored = value.substr(0, value.find_first_of(std::string("\r\n\0", 3)));
  // A value written as it is stored changes nothing, but fails as a save
  // would where the file may not be written.
  ChangeIniFile(
      path_, [&](const IniText& text) { return text.WithValue(section, key, stored); }, true);
}

void IniStore::DeleteIniKey(const std::string& section, const std::string& key) {
  // An absent key leaves the file untouched.
  ChangeIniFile(
      path_, [&](const IniText& text) { return text.WithoutKey(section, key); }, false);
}

}  // namespace tg
