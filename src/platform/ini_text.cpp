/*
 * Indexes the bytes of an INI text and builds edited copies of them. The constructor finds the
 * section headers and hashes their names; Locate looks a section up there, gets its lines from
 * BodyOf, which splits them on first use, and then finds the key. Find, WithValue and WithoutKey
 * all start from Locate. Lines and sections hold offsets into data_, which stays unchanged after
 * construction, so an edit returns a new string.
 */
#include "platform/ini_text.h"

#include "platform/large_buffer.h"

#include <atomic>
#include <cstring>

namespace tg {
namespace {

std::atomic<uint64_t> parses{0};
std::atomic<uint64_t> linesSplit{0};

constexpr uint32_t kNone = UINT32_MAX;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsBreak(char c) { return c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Bytes outside A to Z pass through, so names that differ in the case of a non-ASCII letter count
// as different.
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
  // Whatever follows the first "]" is ignored: "[ Main ] x" gives "Main", and "[]" gives an empty
  // name.
  name = Trim(t.substr(1, close - 1));
  return true;
}

// The key name of a key line; its value is everything after the first "=".
std::string_view KeyName(std::string_view text) { return Trim(text.substr(0, text.find('='))); }

uint32_t HashOf(std::string_view name) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (char c : name) {
    // Folded as in SameName: names that match must hash alike, or a look-up would probe from the
    // wrong slot.
    h ^= static_cast<uint8_t>(AsciiLower(c));
    h *= 1099511628211ull;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// A slot: the name's hash above, the id + 1 below (0: free).
uint64_t SlotOf(uint32_t hash, uint32_t id) { return uint64_t{hash} << 32 | (id + 1); }
uint32_t HashIn(uint64_t slot) { return static_cast<uint32_t>(slot >> 32); }
uint32_t IdIn(uint64_t slot) { return static_cast<uint32_t>(slot) - 1; }

// The ids go in in file order: the first of a name keeps its slot.
template <class NameOf>
IniText::Slots IndexOf(const std::vector<uint32_t>& ids, NameOf nameOf) {
  // A power of two, so that the mask can replace a modulo, and at least twice the ids, so that a
  // free slot always ends the probing: 20 ids get 64 slots.
  size_t capacity = 16;
  while (capacity < 2 * ids.size()) capacity *= 2;
  IniText::Slots slots(capacity, 0);
  const size_t mask = capacity - 1;
  for (const uint32_t id : ids) {
    const std::string_view name = nameOf(id);
    const uint32_t hash = HashOf(name);
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      if (slots[at] == 0) {
        slots[at] = SlotOf(hash, id);
        break;
      }
      // A later duplicate gets no slot of its own, so look-ups find the first one.
      if (HashIn(slots[at]) == hash && SameName(nameOf(IdIn(slots[at])), name)) break;
    }
  }
  return slots;
}

template <class NameOf>
uint32_t Lookup(const IniText::Slots& slots, std::string_view name, NameOf nameOf) {
  // A default-made text has no slots at all; without this check the mask would wrap round and the
  // loop would read past the vector.
  if (slots.empty()) return kNone;
  const uint32_t hash = HashOf(name);
  const size_t mask = slots.size() - 1;
  for (size_t at = hash & mask; slots[at] != 0; at = (at + 1) & mask)
    if (HashIn(slots[at]) == hash && SameName(nameOf(IdIn(slots[at])), name))
      return IdIn(slots[at]);
  return kNone;
}

// Sections up to this many lines are searched line by line.
constexpr size_t kScannedLines = 64;

}  // namespace

uint64_t IniText::ParseCount() { return parses.load(); }
uint64_t IniText::LinesSplit() { return linesSplit.load(); }

IniText::IniText(std::string data) : data_(std::move(data)) {
  parses.fetch_add(1);
  // A line ends at the first CR or LF (a CR LF pair ends it together). A
  // header is a line whose first byte but blanks is "[", so only the "["
  // bytes are visited.
  const char* const bytes = data_.data();
  const size_t size = data_.size();
  size_t from = 0;
  while (from < size) {
    const auto* open = static_cast<const char*>(std::memchr(bytes + from, '[', size - from));
    if (!open) break;
    const size_t at = static_cast<size_t>(open - bytes);
    // Back over the blanks to where the line begins if "[" leads it; the check below then drops a
    // "[" inside a line, as in "a=[b".
    size_t start = at;
    while (start > 0 && IsBlank(bytes[start - 1])) --start;
    size_t end = at + 1;
    while (end < size && !IsBreak(bytes[end])) ++end;
    from = end;
    if (start > 0 && !IsBreak(bytes[start - 1])) continue;  // not the line's lead
    Line line;
    line.offset = start;
    line.length = static_cast<uint32_t>(end - start);
    if (end < size) line.endLength = (bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n') ? 2 : 1;
    std::string_view name;
    if (!SectionHeader(Text(line), name)) continue;
    // A section runs up to the next header's line, the last one to the end of the data. Lines
    // before the first header belong to no section, so look-ups never see them.
    if (!sections_.empty()) sections_.back().end = start;
    sections_.push_back({line, size});
  }
  std::vector<uint32_t> ids(sections_.size());
  for (uint32_t i = 0; i < ids.size(); ++i) ids[i] = i;
  headers_ = IndexOf(ids, [this](uint32_t s) {
    std::string_view name;
    SectionHeader(Text(sections_[s].header), name);
    return name;
  });
  bodies_.resize(sections_.size());
}

std::string_view IniText::Text(const Line& line) const {
  return std::string_view(data_).substr(line.offset, line.length);
}

const IniText::Body& IniText::BodyOf(uint32_t s) const {
  // Held while splitting, so that two threads do not split one section twice. The returned
  // reference outlives the lock, as a stored body is not replaced while the text lives.
  std::lock_guard lock(bodiesMutex_);
  if (bodies_[s]) return *bodies_[s];
  auto body = std::make_unique<Body>();
  const char* const bytes = data_.data();
  const Section& sec = sections_[s];
  const size_t size = sec.end;
  size_t start = sec.header.offset + sec.header.length + sec.header.endLength;
  std::vector<uint32_t> keys;
  while (start < size) {
    size_t end = start;
    while (end < size && !IsBreak(bytes[end])) ++end;
    Line line;
    line.offset = start;
    line.length = static_cast<uint32_t>(end - start);
    if (end < data_.size())
      line.endLength = (bytes[end] == '\r' && end + 1 < data_.size() && bytes[end + 1] == '\n') ? 2 : 1;
    const std::string_view text = Text(line);
    size_t lead = 0;
    while (lead < text.size() && IsBlank(text[lead])) ++lead;
    // Blank lines, comments and bracketed lines that are no header are no keys.
    line.key = lead < text.size() && text[lead] != ';' && text[lead] != '[' &&
               text.find('=', lead) != std::string_view::npos;
    if (line.key) keys.push_back(static_cast<uint32_t>(body->lines.size()));
    // Lines that are no keys are kept too: WithValue needs them to find the section's last line
    // that is not blank.
    body->lines.push_back(line);
    start = end + line.endLength;
  }
  linesSplit.fetch_add(body->lines.size());
  // From 65 lines on the keys get an index; otherwise body->keys stays empty, which tells Locate
  // to scan. A large section without keys still gets 16 free slots.
  if (body->lines.size() > kScannedLines) {
    const std::vector<Line>& lines = body->lines;
    body->keys = IndexOf(keys, [&](uint32_t i) { return KeyName(Text(lines[i])); });
  }
  bodies_[s] = std::move(body);
  return *bodies_[s];
}

IniText::Found IniText::Locate(std::string_view section, std::string_view key) const {
  const uint32_t s = Lookup(headers_, section, [this](uint32_t i) {
    std::string_view name;
    SectionHeader(Text(sections_[i].header), name);
    return name;
  });
  if (s == kNone) return {kNone, nullptr, nullptr};
  const Body& body = BodyOf(s);
  if (body.keys.empty()) {
    for (const Line& line : body.lines)
      if (line.key && SameName(KeyName(Text(line)), key)) return {s, &body, &line};
    // The section is returned even without the key, so that WithValue can add the key there.
    return {s, &body, nullptr};
  }
  const uint32_t i = Lookup(body.keys, key, [&](uint32_t k) { return KeyName(Text(body.lines[k])); });
  return {s, &body, i == kNone ? nullptr : &body.lines[i]};
}

std::optional<std::string_view> IniText::Find(std::string_view section,
                                              std::string_view key) const {
  const Found found = Locate(section, key);
  if (!found.line) return std::nullopt;
  const std::string_view text = Text(*found.line);
  // A key line is known to hold "=", so find cannot fail here. The view points into data_ and must
  // not outlive this text.
  return text.substr(text.find('=') + 1);
}

namespace {
size_t EndOf(size_t offset, uint32_t length, uint8_t endLength) { return offset + length + endLength; }
}  // namespace

std::optional<std::string> IniText::WithValue(std::string_view section, std::string_view key,
                                              std::string_view value) const {
  const Found found = Locate(section, key);
  const std::string_view data = data_;
  std::string out;
  if (const Line* line = found.line) {
    const std::string_view text = Text(*line);
    // An equal value still means a rewrite when the line ends in a lone LF or CR, which becomes CR
    // LF; an unended last line is left alone.
    const size_t end = line->offset + line->length;
    if (text.substr(text.find('=') + 1) == value &&
        (line->endLength == 0 || data.substr(end, 2) == "\r\n"))
      return std::nullopt;
    // The key keeps its spelling; only the value changes.
    ReserveLarge(out, data.size() + value.size() + 2);
    out.append(data.substr(0, line->offset));
    out.append(text.substr(0, text.find('=') + 1));
    out.append(value);
    if (line->endLength != 0) out.append("\r\n");
    out.append(data.substr(EndOf(line->offset, line->length, line->endLength)));
    return out;
  }
  ReserveLarge(out, data.size() + section.size() + key.size() + value.size() + 8);
  if (found.section != kNone) {
    // After the section's last line that is not blank, else its header.
    const Line* after = &sections_[found.section].header;
    const std::vector<Line>& lines = found.body->lines;
    // Searched from the end, so that blank lines before the next header stay below the new key;
    // with no other lines it goes right after the header.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (!Trim(Text(*it)).empty()) {
        after = &*it;
        break;
      }
    const size_t pos = EndOf(after->offset, after->length, after->endLength);
    out.append(data.substr(0, pos));
    // Only the last line of the data can lack an end; without this break the new key would be
    // joined to it.
    if (after->endLength == 0) out.append("\r\n");
    out.append(key).append("=").append(value).append("\r\n");
    out.append(data.substr(pos));
    return out;
  }
  out.append(data);
  if (!data.empty() && !IsBreak(data.back())) out.append("\r\n");
  out.append("[").append(section).append("]\r\n");
  out.append(key).append("=").append(value).append("\r\n");
  return out;
}

std::optional<std::string> IniText::WithoutKey(std::string_view section,
                                               std::string_view key) const {
  // Takes out the first matching line alone: with "a=1" and "a=2" in one section, "a" reads "2"
  // afterwards.
  const Line* line = Locate(section, key).line;
  if (!line) return std::nullopt;
  std::string out;
  ReserveLarge(out, data_.size() - line->length);
  out.append(std::string_view(data_).substr(0, line->offset));
  out.append(std::string_view(data_).substr(EndOf(line->offset, line->length, line->endLength)));
  return out;
}

}  // namespace tg
