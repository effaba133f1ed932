/*
 * Runs command texts through ParseMciCommand and compares the verb, alias, name, type and
 * arguments it finds, or expects no result for a malformed text. Only the parsing is checked here:
 * no device is opened and the files named need not exist. Verbs, aliases and argument words come
 * back in lower case, while file names and types keep the spelling they were given.
 */
#include "platform/media/mci_command.h"

#include <gtest/gtest.h>

namespace tg::media {
namespace {

// The defaults let a refused row give just its text and false. In an accepted row a field left out
// is still compared, and must be empty.
struct Case {
  const char* text;
  bool ok;
  const char* verb = "";
  const char* alias = "";
  const char* name = "";
  const char* type = "";
  std::vector<std::string> args = {};
};

TEST(MciCommand, Table) {
  // An unquoted name may hold spaces and even the word "type": only the options at the end are
  // split off. Without an alias the name serves as one.
  const Case cases[] = {
      {"open /m/a.mid type MPEGVideo alias midifile", true, "open", "midifile", "/m/a.mid",
       "MPEGVideo"},
      {"open /m/my song type 2.mp3 type MPEGVideo alias midifile", true, "open", "midifile",
       "/m/my song type 2.mp3", "MPEGVideo"},
      {"open \"/m/a b.wav\" type MPEGVideo alias x", true, "open", "x", "/m/a b.wav", "MPEGVideo"},
      {"OPEN /m/a.wav ALIAS Midifile TYPE mpegvideo", true, "open", "midifile", "/m/a.wav",
       "mpegvideo"},
      {"open  /m/a.wav   alias  a  ", true, "open", "a", "/m/a.wav"},
      {"open /m/\xe6\x9b\xb2 \x83\x5c.mid alias a", true, "open", "a",
       "/m/\xe6\x9b\xb2 \x83\x5c.mid"},
      {"open /m/a.wav", true, "open", "/m/a.wav", "/m/a.wav"},
      {"open  type MPEGVideo alias midifile", false},
      {"open \"/m/a.wav type MPEGVideo alias a", false},
      {"open \"/m/a.wav\"x alias a", false},
      {"open \"\" alias a", false},
      {"open \"/a\" alias a alias b", false},
      {"open \"/a\" alias", false},
      {"open \"/a\" colour red", false},
      {"set midifile time format milliseconds",
       true,
       "set",
       "midifile",
       "",
       "",
       {"time", "format", "milliseconds"}},
      {"Status MidiFile Length", true, "status", "midifile", "", "", {"length"}},
      {"play midifile from 95000", true, "play", "midifile", "", "", {"from", "95000"}},
      {"  close\tmidifile\r\n", true, "close", "midifile"},
      {"play", false},
      {"", false},
      {"   ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto cmd = ParseMciCommand(c.text);
    // Stops the whole table at the first row whose acceptance is wrong; the field checks below let
    // later rows run.
    ASSERT_EQ(cmd.has_value(), c.ok);
    if (!cmd) continue;
    EXPECT_EQ(cmd->verb, c.verb);
    EXPECT_EQ(cmd->alias, c.alias);
    EXPECT_EQ(cmd->name, c.name);
    EXPECT_EQ(cmd->type, c.type);
    EXPECT_EQ(cmd->args, c.args);
  }
}

}  // namespace
}  // namespace tg::media
