// libFuzzer target for the INI store: any file text, then a run of writes
// (sections, keys and values from the input). Every key written reads back
// as written (the value cut at its first line break or NUL, and at 2047
// bytes), and every line of the file that is neither a header of a section
// written nor a line of a key written stays as it was, in its place.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ini_store.h"
#include "platform/write_error.h"

#include "fuzz_support.h"

namespace {

using tg::fuzz::Check;
using tg::fuzz::MakeTempFolder;
using tg::fuzz::ReadFile;
using tg::fuzz::WriteFile;

std::string g_dir;  // with a trailing "/"

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The lines of a file: a line ends at CR LF, CR or LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    if (end < text.size())
      end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
    start = end;
  }
  return lines;
}

// A name the store can write and find again: no line break or NUL, none of
// the bytes that would make its line something else, no blanks around it.
std::string Sanitize(std::string s, std::string_view drop, const char* fallback) {
  std::string out;
  for (char c : s)
    if (c != '\r' && c != '\n' && c != '\0' && drop.find(c) == std::string_view::npos) out += c;
  size_t lead = 0;
  while (lead < out.size() && (IsBlank(out[lead]) || out[lead] == ';' || out[lead] == '[')) ++lead;
  out = Trim(std::string_view(out).substr(lead));
  return out.empty() ? fallback : out;
}

// Lines a write may change: headers of the sections written, lines of the
// keys written (in any section).
bool MayChange(const std::string& line, const std::map<std::string, int>& sections,
               const std::map<std::string, int>& keys) {
  const std::string t = Trim(line);
  if (t.size() >= 2 && t.front() == '[') {
    const size_t close = t.find(']');
    if (close != std::string::npos)
      return sections.count(Lower(Trim(std::string_view(t).substr(1, close - 1)))) > 0;
  }
  if (t.empty() || t.front() == ';' || t.front() == '[') return false;
  const size_t eq = line.find('=');
  return eq != std::string::npos &&
         keys.count(Lower(Trim(std::string_view(line).substr(0, eq)))) > 0;
}

std::vector<std::string> Kept(const std::vector<std::string>& lines,
                              const std::map<std::string, int>& sections,
                              const std::map<std::string, int>& keys) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (!MayChange(l, sections, keys)) out.push_back(l);
  return out;
}

struct Written {
  std::string section;
  std::string key;
  std::string value;  // as it reads back
  bool integer = false;
  int32_t number = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tg::fuzz::g_target = "ini_fuzz";
  g_dir = MakeTempFolder("ini-fuzz");
  std::atexit([] {
    ::unlink((g_dir + "Ondrel.ini").c_str());
    ::rmdir(g_dir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string path = g_dir + "Ondrel.ini";
  const std::string original = in.ConsumeRandomLengthString(4096);
  WriteFile(path, original);

  tg::IniStore ini(path);
  std::map<std::pair<std::string, std::string>, Written> written;  // by lower-case names
  std::map<std::string, int> sections, keys;
  for (int i = 0; i < 12 && in.remaining_bytes() > 0; ++i) {
    Written w;
    w.section = Sanitize(in.ConsumeRandomLengthString(24), "]", "S");
    w.key = Sanitize(in.ConsumeRandomLengthString(24), "=", "k");
    if (in.ConsumeBool()) {
      w.integer = true;
      w.number = in.ConsumeIntegral<int32_t>();
      w.value = std::to_string(w.number);
      ini.WriteIniInteger(w.section, w.key, w.number);
    } else {
      const std::string value = in.ConsumeRandomLengthString(2100);
      w.value = value.substr(0, value.find_first_of(std::string("\r\n\0", 3))).substr(0, 2047);
      ini.WriteIniString(w.section, w.key, value);
    }
    ++sections[Lower(w.section)];
    ++keys[Lower(w.key)];
    written[{Lower(w.section), Lower(w.key)}] = w;
  }

  for (const auto& [names, w] : written) {
    // Other spellings of the same names find the same line.
    Check(ini.ReadIniString(Upper(w.section), Lower(w.key), "\x01") == w.value,
          "value does not read back");
    if (w.integer)
      Check(ini.ReadIniInteger(w.section, w.key, 0) == w.number, "integer does not read back");
  }
  const std::string after = ReadFile(path);
  Check(Kept(Lines(after), sections, keys) == Kept(Lines(original), sections, keys),
        "a line that was not written changed");
  return 0;
}
