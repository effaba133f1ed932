/*
 * Turns one command text into an MciCommand without touching shared state. ParseMciCommand trims
 * the text and cuts off the first word as the verb. An open goes on to ParseOpen, which has to
 * find where a name with blanks ends; for other verbs the rest is split at blanks into alias and
 * arguments. Verbs are not checked against a list here, so the caller must reject unknown ones.
 */
#include "platform/media/mci_command.h"

#include <algorithm>

namespace tg::media {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Changes ASCII letters alone, whatever the locale, so the bytes of multi-byte characters in an
// alias stay intact.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
  });
  return s;
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Splits the words after the open name: pairs "type X" and "alias Y".
bool TakeOpenOptions(const std::vector<std::string>& words, MciCommand& cmd) {
  if (words.size() % 2) return false;
  for (size_t i = 0; i < words.size(); i += 2) {
    const std::string key = Lower(words[i]);
    // An unknown key is pointed at cmd.verb, which serves here as a marker: the address test below
    // refuses it before anything is written. A slot already filled means a repeated key.
    std::string& slot = key == "type" ? cmd.type : key == "alias" ? cmd.alias : cmd.verb;
    if (&slot == &cmd.verb || !slot.empty()) return false;
    slot = key == "alias" ? Lower(words[i + 1]) : words[i + 1];
  }
  return true;
}

std::optional<MciCommand> ParseOpen(const std::string& rest) {
  MciCommand cmd;
  std::string tail;
  if (!rest.empty() && rest[0] == '"') {
    const size_t close = rest.find('"', 1);
    if (close == std::string::npos) return std::nullopt;
    cmd.name = rest.substr(1, close - 1);
    tail = rest.substr(close + 1);
    // The closing quote must end the word: "a.mid"alias x is refused.
    if (!tail.empty() && !IsBlank(tail[0])) return std::nullopt;
    if (!TakeOpenOptions(Words(tail), cmd)) return std::nullopt;
  } else {
    // From the right: trailing "type X" / "alias Y" pairs; the rest is the name.
    std::string name = Trim(rest);
    // Two rounds suffice, as each key may occur once. For my song.mid alias Bgm, the first round
    // takes bgm as the alias and leaves my song.mid, whose last word but one is no key, so the
    // second stops.
    for (int pairs = 0; pairs < 2; ++pairs) {
      const std::vector<std::string> words = Words(name);
      if (words.size() < 2) break;
      const std::string key = Lower(words[words.size() - 2]);
      if (key != "type" && key != "alias") break;
      std::string& slot = key == "type" ? cmd.type : cmd.alias;
      if (!slot.empty()) return std::nullopt;
      slot = key == "alias" ? Lower(words.back()) : words.back();
      // Cut the two words off the end of the text.
      size_t e = name.size();
      // Cutting the text itself, rather than joining the words again, keeps runs of blanks inside
      // the name as they were.
      for (int w = 0; w < 2; ++w) {
        while (e > 0 && !IsBlank(name[e - 1])) --e;
        while (e > 0 && IsBlank(name[e - 1])) --e;
      }
      name.resize(e);
    }
    cmd.name = name;
  }
  if (cmd.name.empty()) return std::nullopt;
  if (cmd.alias.empty())
    cmd.alias = Lower(cmd.name);  // MCI names an unaliased device by its element
  cmd.verb = "open";
  return cmd;
}

}  // namespace

std::optional<MciCommand> ParseMciCommand(const std::string& text) {
  const std::string t = Trim(text);
  size_t i = 0;
  while (i < t.size() && !IsBlank(t[i])) ++i;
  const std::string verb = Lower(t.substr(0, i));
  if (verb.empty()) return std::nullopt;
  const std::string rest = Trim(t.substr(i));
  if (verb == "open") return ParseOpen(rest);
  std::vector<std::string> words = Words(rest);
  if (words.empty()) return std::nullopt;
  MciCommand cmd;
  cmd.verb = verb;
  cmd.alias = Lower(words[0]);
  for (size_t w = 1; w < words.size(); ++w) cmd.args.push_back(Lower(words[w]));
  return cmd;
}

}  // namespace tg::media
