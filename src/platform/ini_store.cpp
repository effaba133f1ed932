#include "platform/ini_store.h"

#include "platform/decimal.h"

#include <cerrno>
#include <limits>
#include <vector>

#include "platform/file_system.h"
#include "platform/safe_save.h"
#include "platform/write_error.h"

namespace tg {
namespace {

constexpr size_t kMaxValueBytes = 2047;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One line of the file with the line end it had ("" for a last line
// without one).
struct Line {
  std::string text;
  std::string end;
};

std::vector<Line> SplitLines(const std::string& data) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = start;
    while (end < data.size() && data[end] != '\r' && data[end] != '\n') ++end;
    Line line{data.substr(start, end - start), {}};
    if (end < data.size()) {
      const size_t len =
          (data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n') ? 2 : 1;
      line.end = data.substr(end, len);
      end += len;
    }
    lines.push_back(std::move(line));
    start = end;
  }
  return lines;
}

// The section name when the line is a section header.
bool SectionHeader(const std::string& text, std::string_view& name) {
  const std::string_view t = Trim(text);
  if (t.size() < 2 || t.front() != '[') return false;
  const auto close = t.find(']');
  if (close == std::string_view::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// The key name and value when the line is a key line. The value is
// everything after the first "=" as stored.
bool KeyLine(const std::string& text, std::string_view& key, std::string_view& value) {
  const std::string_view t = text;
  const std::string_view lead = Trim(t);
  if (lead.empty() || lead.front() == ';' || lead.front() == '[') return false;
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(t.substr(0, eq));
  value = t.substr(eq + 1);
  return true;
}

// Where a section's lines are: [header, end) with header == npos when
// the section is absent; key is the index of the key's line or npos.
struct Place {
  size_t header = std::string::npos;
  size_t end = 0;
  size_t key = std::string::npos;
};

Place Locate(const std::vector<Line>& lines, const std::string& section, const std::string& key) {
  Place p;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view name;
    if (SectionHeader(lines[i].text, name)) {
      if (p.header != std::string::npos) {
        p.end = i;
        return p;
      }
      if (SameName(name, section)) p.header = i;
      continue;
    }
    if (p.header == std::string::npos || p.key != std::string::npos) continue;
    std::string_view k, v;
    if (KeyLine(lines[i].text, k, v) && SameName(k, key)) p.key = i;
  }
  p.end = lines.size();
  return p;
}

// Reads the value; false when the file, section or key is absent.
bool ReadValue(const std::string& path, const std::string& section, const std::string& key,
               std::string& value) {
  std::string data;
  if (!ReadWholeFile(path, data)) return false;
  const std::vector<Line> lines = SplitLines(data);
  const Place p = Locate(lines, section, key);
  if (p.key == std::string::npos) return false;
  std::string_view k, v;
  KeyLine(lines[p.key].text, k, v);
  value.assign(v.substr(0, kMaxValueBytes));
  return true;
}

std::string Join(const std::vector<Line>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l.text;
    out += l.end;
  }
  return out;
}

// Reads the file for a change; a file that exists but cannot be read must
// not be replaced by one that lacks its other lines.
std::vector<Line> LoadForChange(const std::string& path) {
  std::string data;
  if (!ReadWholeFile(path, data) && PathExists(path)) throw WriteError(path);
  return SplitLines(data);
}

void Store(const std::string& path, const std::vector<Line>& lines) {
  if (!SafeSave(path, Join(lines))) throw WriteError(path);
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
  std::vector<Line> lines = LoadForChange(path_);
  const Place p = Locate(lines, section, key);
  Line line{key + "=" + stored, "\r\n"};
  if (p.key != std::string::npos) {
    // The key keeps its spelling; only the value changes.
    Line& old = lines[p.key];
    old.text = old.text.substr(0, old.text.find('=') + 1) + stored;
    if (!old.end.empty()) old.end = "\r\n";
  } else if (p.header != std::string::npos) {
    // After the section's last line that is not blank.
    size_t at = p.header + 1;
    for (size_t i = p.header + 1; i < p.end; ++i)
      if (!Trim(lines[i].text).empty()) at = i + 1;
    if (lines[at - 1].end.empty()) lines[at - 1].end = "\r\n";
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  } else {
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = "\r\n";
    lines.push_back({"[" + section + "]", "\r\n"});
    lines.push_back(std::move(line));
  }
  Store(path_, lines);
}

void IniStore::DeleteIniKey(const std::string& section, const std::string& key) {
  std::vector<Line> lines = LoadForChange(path_);
  const Place p = Locate(lines, section, key);
  if (p.key == std::string::npos) return;  // nothing to remove: file untouched
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(p.key));
  Store(path_, lines);
}

}  // namespace tg
