#include "platform/ini_text.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace tg {
namespace {

std::atomic<uint64_t> parses{0};

constexpr uint32_t kNone = UINT32_MAX;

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

// The section name when the line is a section header.
bool SectionHeader(std::string_view text, std::string_view& name) {
  const std::string_view t = Trim(text);
  if (t.size() < 2 || t.front() != '[') return false;
  const auto close = t.find(']');
  if (close == std::string_view::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// The key name when the line is a key line; its value is everything after
// the first "=".
bool KeyLine(std::string_view text, std::string_view& key) {
  const std::string_view lead = Trim(text);
  if (lead.empty() || lead.front() == ';' || lead.front() == '[') return false;
  const auto eq = text.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(text.substr(0, eq));
  return true;
}

uint32_t HashOf(std::string_view name) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (char c : name) {
    h ^= static_cast<uint8_t>(AsciiLower(c));
    h *= 1099511628211ull;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// A slot: the name's hash above, the line index + 1 below (0: free).
uint64_t SlotOf(uint32_t hash, uint32_t line) { return uint64_t{hash} << 32 | (line + 1); }
uint32_t HashIn(uint64_t slot) { return static_cast<uint32_t>(slot >> 32); }
uint32_t LineIn(uint64_t slot) { return static_cast<uint32_t>(slot) - 1; }

// Sections up to this many lines are searched line by line.
constexpr uint32_t kScannedLines = 64;

}  // namespace

uint64_t IniText::ParseCount() { return parses.load(); }

IniText::IniText(std::string data) : data_(std::move(data)) {
  parses.fetch_add(1);
  const char* const bytes = data_.data();
  const size_t size = data_.size();
  size_t breaks = 0;  // LFs: the lines but for those ended by a lone CR
  for (const char* p = bytes;
       (p = static_cast<const char*>(std::memchr(p, '\n', bytes + size - p))); ++p)
    ++breaks;
  lines_.reserve(breaks + 1);
  bool inSection = false;
  size_t start = 0;
  size_t limit = 0;  // the next LF (or the end), found again once passed
  while (start < size) {
    // The line ends at the first CR or LF: the next LF, or a CR before it.
    if (start > limit || limit == 0) {
      const auto* lf = static_cast<const char*>(std::memchr(bytes + start, '\n', size - start));
      limit = lf ? static_cast<size_t>(lf - bytes) : size;
    }
    const auto* cr = static_cast<const char*>(std::memchr(bytes + start, '\r', limit - start));
    const size_t end = cr ? static_cast<size_t>(cr - bytes) : limit;
    Line line;
    line.offset = start;
    line.length = static_cast<uint32_t>(end - start);
    if (end < size)
      line.endLength = (bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n') ? 2 : 1;
    const std::string_view text(data_.data() + start, end - start);
    size_t lead = 0;
    while (lead < text.size() && IsBlank(text[lead])) ++lead;
    std::string_view name;
    if (lead == text.size() || text[lead] == ';') {
      // blank or a comment
    } else if (text[lead] == '[') {
      if (SectionHeader(text, name)) {
        if (!sections_.empty()) sections_.back().end = static_cast<uint32_t>(lines_.size());
        sections_.push_back({static_cast<uint32_t>(lines_.size()), 0});
        line.kind = Kind::Header;
        inSection = true;
      }
    } else if (inSection && text.find('=', lead) != std::string_view::npos) {
      line.kind = Kind::Key;  // key lines before the first section never count
    }
    lines_.push_back(line);
    start = end + line.endLength;
  }
  if (!sections_.empty()) sections_.back().end = static_cast<uint32_t>(lines_.size());
  headers_ = IndexOf(0, static_cast<uint32_t>(lines_.size()), Kind::Header);
  keys_.resize(sections_.size());
}

std::string_view IniText::Text(uint32_t line) const {
  return std::string_view(data_).substr(lines_[line].offset, lines_[line].length);
}

std::string_view IniText::NameOf(uint32_t line) const {
  std::string_view name;
  if (lines_[line].kind == Kind::Header)
    SectionHeader(Text(line), name);
  else
    KeyLine(Text(line), name);
  return name;
}

IniText::Slots IniText::IndexOf(uint32_t first, uint32_t end, Kind kind) const {
  size_t named = 0;
  for (uint32_t i = first; i < end; ++i) named += lines_[i].kind == kind;
  size_t capacity = 16;
  while (capacity < 2 * named) capacity *= 2;
  Slots slots(capacity, 0);
  const size_t mask = capacity - 1;
  for (uint32_t i = first; i < end; ++i) {
    if (lines_[i].kind != kind) continue;
    const std::string_view name = NameOf(i);
    const uint32_t hash = HashOf(name);
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      if (slots[at] == 0) {
        slots[at] = SlotOf(hash, i);
        break;
      }
      // Lines go in in file order: the first of a name keeps its slot.
      if (HashIn(slots[at]) == hash && SameName(NameOf(LineIn(slots[at])), name)) break;
    }
  }
  return slots;
}

uint32_t IniText::Lookup(const Slots& slots, Kind kind, std::string_view name) const {
  if (slots.empty()) return kNone;
  const uint32_t hash = HashOf(name);
  const size_t mask = slots.size() - 1;
  for (size_t at = hash & mask; slots[at] != 0; at = (at + 1) & mask)
    if (HashIn(slots[at]) == hash && lines_[LineIn(slots[at])].kind == kind &&
        SameName(NameOf(LineIn(slots[at])), name))
      return LineIn(slots[at]);
  return kNone;
}

uint32_t IniText::FindKey(uint32_t s, std::string_view key) const {
  const Section& sec = sections_[s];
  if (sec.end - sec.header <= kScannedLines) {
    for (uint32_t i = sec.header + 1; i < sec.end; ++i)
      if (lines_[i].kind == Kind::Key && SameName(NameOf(i), key)) return i;
    return kNone;
  }
  std::lock_guard lock(keysMutex_);
  if (keys_[s].empty()) keys_[s] = IndexOf(sec.header + 1, sec.end, Kind::Key);
  return Lookup(keys_[s], Kind::Key, key);
}

std::pair<uint32_t, uint32_t> IniText::Locate(std::string_view section,
                                              std::string_view key) const {
  const uint32_t header = Lookup(headers_, Kind::Header, section);
  if (header == kNone) return {kNone, kNone};
  // The section whose header that is.
  const auto it = std::lower_bound(sections_.begin(), sections_.end(), header,
                                   [](const Section& sec, uint32_t h) { return sec.header < h; });
  const uint32_t s = static_cast<uint32_t>(it - sections_.begin());
  return {s, FindKey(s, key)};
}

size_t IniText::EndOf(uint32_t line) const {
  return lines_[line].offset + lines_[line].length + lines_[line].endLength;
}

std::optional<std::string_view> IniText::Find(std::string_view section,
                                              std::string_view key) const {
  const auto [s, line] = Locate(section, key);
  if (line == kNone) return std::nullopt;
  const std::string_view text = Text(line);
  return text.substr(text.find('=') + 1);
}

std::optional<std::string> IniText::WithValue(std::string_view section, std::string_view key,
                                              std::string_view value) const {
  const auto [s, line] = Locate(section, key);
  const std::string_view data = data_;
  if (line != kNone) {
    const std::string_view text = Text(line);
    const size_t end = lines_[line].offset + lines_[line].length;
    if (text.substr(text.find('=') + 1) == value &&
        (lines_[line].endLength == 0 || data.substr(end, 2) == "\r\n"))
      return std::nullopt;
  }
  std::string out;
  out.reserve(data_.size() + section.size() + key.size() + value.size() + 8);
  if (line != kNone) {
    // The key keeps its spelling; only the value changes.
    const std::string_view text = Text(line);
    out.append(data.substr(0, lines_[line].offset));
    out.append(text.substr(0, text.find('=') + 1));
    out.append(value);
    if (lines_[line].endLength != 0) out.append("\r\n");
    out.append(data.substr(EndOf(line)));
    return out;
  }
  if (s != kNone) {
    // After the section's last line that is not blank.
    const Section& sec = sections_[s];
    uint32_t at = sec.header + 1;
    for (uint32_t i = sec.end; i > sec.header + 1; --i)
      if (!Trim(Text(i - 1)).empty()) {
        at = i;
        break;
      }
    const size_t pos = at < lines_.size() ? lines_[at].offset : data.size();
    out.append(data.substr(0, pos));
    if (lines_[at - 1].endLength == 0) out.append("\r\n");
    out.append(key).append("=").append(value).append("\r\n");
    out.append(data.substr(pos));
    return out;
  }
  out.append(data);
  if (!lines_.empty() && lines_.back().endLength == 0) out.append("\r\n");
  out.append("[").append(section).append("]\r\n");
  out.append(key).append("=").append(value).append("\r\n");
  return out;
}

std::optional<std::string> IniText::WithoutKey(std::string_view section,
                                               std::string_view key) const {
  const uint32_t line = Locate(section, key).second;
  if (line == kNone) return std::nullopt;
  std::string out(std::string_view(data_).substr(0, lines_[line].offset));
  out.append(std::string_view(data_).substr(EndOf(line)));
  return out;
}

}  // namespace tg
