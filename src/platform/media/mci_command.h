#pragma once
// Tokenizer for media command strings: a pure function from text to verb,
// alias and arguments.
//
//   open <name> [type <type>] [alias <alias>]   name may hold blanks (taken
//                                               from the right) or be quoted
//   <verb> <alias> [<word>...]                  every other verb
//
// Keywords and aliases are case-insensitive and returned in lower case;
// the element name keeps its bytes.
#include <optional>
#include <string>
#include <vector>

namespace tg::media {

struct MciCommand {
  std::string verb;
  std::string alias;
  std::vector<std::string> args;  // the words after the alias (lower case)
  std::string name;               // open: the element name
  std::string type;               // open: the device type, if given
};

// Empty when the text has no verb, no alias, or a malformed open.
std::optional<MciCommand> ParseMciCommand(const std::string& text);

}  // namespace tg::media
