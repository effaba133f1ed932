// The media command interpreter: tokenizer, then one table of verbs, one
// device slot per alias, and a table of status getters.
#include "platform/media/mci.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/decimal.h"
#include "platform/media/audio_output.h"
#include "platform/media/mci_command.h"
#include "platform/media/mci_errors.h"
#include "platform/media/media_source.h"

namespace tg {

namespace {

using media::MciCommand;

// One open alias: the source it owns and the voice that plays it. The output holds a pointer to
// voice once attached, so a Device must stay at one address.
struct Device {
  std::string path;
  std::unique_ptr<media::MediaSource> source;
  media::Voice voice;  // attached to the output from the first play on
  bool attached = false;
  bool paused = false;  // guarded by the output lock, like voice
  std::string timeFormat = "milliseconds";

  // Detaching takes the output lock and so waits out a running callback. It has to come before the
  // members go, since the callback reads both voice and source.
  ~Device() {
    if (attached) media::DetachVoice(&voice);
  }
  int rate() const { return source->sampleRate(); }
  // Cuts down to a whole frame, while frameToMs rounds to the nearest millisecond, so a start
  // given in ms reads back unchanged. At 44100 Hz, 1 ms becomes frame 44, and 44 becomes (44000 +
  // 22050) / 44100 = 1; cutting both ways would give 0.
  int64_t msToFrame(int64_t ms) const { return ms * rate() / 1000; }
  int64_t frameToMs(int64_t frame) const { return (frame * 1000 + rate() / 2) / rate(); }
};

std::mutex g_mutex;  // one command at a time
std::map<std::string, std::unique_ptr<Device>> g_devices;

struct Reply {
  char* buf;
  unsigned size;
  // Keeps one byte for the NUL: with size 4, "playing" becomes "pla". A zero size must return
  // early, as size - 1 would wrap around.
  void set(const std::string& text) const {
    if (!buf || !size) return;
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
  }
};

std::optional<int64_t> ParseMs(const std::string& s) {
  return ParseDecimal(s, 0, std::numeric_limits<int64_t>::max());
}

std::string JoinArgs(const std::vector<std::string>& args, size_t from) {
  std::string out;
  for (size_t i = from; i < args.size(); ++i) out += (out.empty() ? "" : " ") + args[i];
  return out;
}

// ---- status getters ----

struct Getter {
  const char* item;
  bool (*get)(Device&, std::string&);
};

// At the end of a voice the callback clears active, and paused is already false from the play, so
// a finished device reads as stopped.
std::string Mode(Device& d) {
  media::OutputLock lock;
  if (d.voice.active) return "playing";
  if (d.paused) return "paused";
  return "stopped";
}

int64_t PositionFrame(Device& d) {
  media::OutputLock lock;
  return d.voice.frame;
}

const Getter kGetters[] = {
    {"time format",
     [](Device& d, std::string& out) {
       out = d.timeFormat;
       return true;
     }},
    {"length",
     [](Device& d, std::string& out) {
       out = std::to_string(d.source->lengthMs());
       return true;
     }},
    {"mode",
     [](Device& d, std::string& out) {
       out = Mode(d);
       return true;
     }},
    {"position",
     [](Device& d, std::string& out) {
       out = std::to_string(d.frameToMs(PositionFrame(d)));
       return true;
     }},
};

// ---- verbs ----

std::string g_lastError;  // of the latest open, guarded by g_mutex

int32_t Open(const MciCommand& c, const Reply&) {
  auto refuse = [](int32_t code, std::string why) {
    g_lastError = std::move(why);
    return code;
  };
  g_lastError.clear();
  if (!c.args.empty()) return refuse(media::kMciUnrecognizedCommand, "unknown open option");
  if (!c.type.empty()) {
    std::string t = c.type;
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char ch) { return char(std::tolower(ch)); });
    if (t != "mpegvideo" && t != "sequencer" && t != "waveaudio")
      return refuse(media::kMciInvalidDeviceName, "unknown device type " + c.type);
  }
  // "all" is refused because close takes it to mean every device. Testing before the file is
  // opened leaves the device under a taken alias untouched.
  if (c.alias == "all" || g_devices.count(c.alias))
    return refuse(media::kMciDuplicateAlias, "alias " + c.alias + " already in use");
  media::OpenResult r = media::OpenMediaSource(c.name);
  if (!r.source)
    return refuse(r.code ? r.code : media::kMciInvalidFile,
                  c.name + ": " + (r.message.empty() ? "cannot open" : r.message));
  auto d = std::make_unique<Device>();
  d->path = c.name;
  d->source = std::move(r.source);
  g_devices[c.alias] = std::move(d);
  return media::kMciOk;
}

int32_t Set(Device& d, const MciCommand& c, const Reply&) {
  if (c.args.size() < 2 || c.args[0] != "time" || c.args[1] != "format")
    return media::kMciUnrecognizedCommand;
  const std::string format = JoinArgs(c.args, 2);
  if (format == "milliseconds" || format == "ms") {
    d.timeFormat = "milliseconds";
    return media::kMciOk;
  }
  return format.empty() ? media::kMciMissingParameter : media::kMciBadTimeFormat;
}

int32_t Status(Device& d, const MciCommand& c, const Reply& reply) {
  const std::string item = JoinArgs(c.args, 0);
  for (const Getter& g : kGetters) {
    if (item != g.item) continue;
    std::string out;
    if (!g.get(d, out)) return media::kMciUnsupportedFunction;
    reply.set(out);
    return media::kMciOk;
  }
  return item.empty() ? media::kMciMissingParameter : media::kMciUnrecognizedCommand;
}

// Silences the voice, prepares the source at the target frame, attaches the voice if needed,
// restarts it and opens the output. Prepare runs without the output lock, so the voice must be
// inactive by then, or the callback could render from the same source meanwhile.
int32_t Play(Device& d, const MciCommand& c, const Reply&) {
  std::optional<int64_t> fromMs;
  if (c.args.size() == 2 && c.args[0] == "from") {
    fromMs = ParseMs(c.args[1]);
    if (!fromMs) return media::kMciBadInteger;
    // A start exactly at the length is allowed: RestartVoice then marks the voice ended, and play
    // succeeds without sounding.
    if (*fromMs > d.source->lengthMs()) return media::kMciOutOfRange;
  } else if (!c.args.empty()) {
    return media::kMciUnrecognizedCommand;
  }
  if (!media::StillReadable(d.path)) return media::kMciFileRead;
  const int64_t length = d.source->lengthFrames();
  int64_t target;
  {
    media::OutputLock lock;
    d.voice.active = false;  // the callback leaves the source alone from here
    // Without a start given, play goes on from the last heard frame, which is how a paused or
    // stopped voice resumes. The min keeps a converted time from landing past the last frame.
    target = fromMs ? std::min(d.msToFrame(*fromMs), length) : d.voice.frame;
  }
  // The source is prepared where the voice was heard (a resampled voice
  // has read a little further), and the voice starts afresh from there.
  if (const int32_t rc = d.source->prepare(target)) {
    media::OutputLock lock;
    d.paused = false;
    return rc;
  }
  if (!d.attached) {
    // AttachVoice reads the source's rate to decide on a resampler, so the pointer is set first.
    // The attached flag waits for success, so the next play tries a failed attach again.
    d.voice.source = d.source.get();
    if (const int32_t rc = media::AttachVoice(&d.voice)) return rc;
    d.attached = true;
  }
  {
    media::OutputLock lock;
    media::RestartVoice(d.voice, target);
    d.voice.active = !d.voice.ended;
    d.paused = false;
  }
  // Opened once the voice is ready: a first play starts the output with its
  // sound, not partway through a buffer of silence.
  if (const int32_t rc = media::OpenOutput()) {
    // The voice was made active above; left so with no output to run the callback, it would report
    // playing while its position stood still.
    media::OutputLock lock;
    d.voice.active = false;
    return rc;
  }
  return media::kMciOk;
}

int32_t Pause(Device& d, const MciCommand& c, const Reply&) {
  if (!c.args.empty()) return media::kMciUnrecognizedCommand;
  media::OutputLock lock;
  // Pausing a voice that is not playing changes nothing, so a stopped or finished one does not
  // begin to report paused.
  if (d.voice.active) {
    d.voice.active = false;
    d.paused = true;
  }
  return media::kMciOk;
}

int32_t Stop(Device& d, const MciCommand& c, const Reply&) {
  if (!c.args.empty()) return media::kMciUnrecognizedCommand;
  {
    media::OutputLock lock;
    d.voice.active = false;
    d.paused = false;
  }
  // Halting comes after the block above because taking the lock waited out any running render, and
  // an inactive voice starts no new one. The voice keeps its frame, so stop does not rewind.
  d.source->halt();
  return media::kMciOk;
}

struct Verb {
  const char* name;
  int32_t (*run)(Device&, const MciCommand&,
                 const Reply&);  // null: handled before the slot look-up
};

// An entry with a null run makes the name known, but mciSendString must catch that verb by name
// before it calls through run.
const Verb kVerbs[] = {
    {"open", nullptr}, {"close", nullptr}, {"set", Set},   {"status", Status},
    {"play", Play},    {"pause", Pause},   {"stop", Stop},
};

int32_t Close(const MciCommand& c) {
  if (!c.args.empty()) return media::kMciUnrecognizedCommand;
  if (c.alias == "all") {
    g_devices.clear();
    return media::kMciOk;
  }
  auto it = g_devices.find(c.alias);
  if (it == g_devices.end()) return media::kMciInvalidDeviceName;
  g_devices.erase(it);
  return media::kMciOk;
}

}  // namespace

int32_t mciSendString(const char* command, char* reply, unsigned replySize) {
  const Reply out{reply, replySize};
  out.set("");
  if (!command) return media::kMciUnrecognizedCommand;
  const std::optional<MciCommand> cmd = media::ParseMciCommand(command);
  if (!cmd) return media::kMciUnrecognizedCommand;
  const Verb* verb = nullptr;
  for (const Verb& v : kVerbs)
    if (cmd->verb == v.name) verb = &v;
  if (!verb) return media::kMciUnrecognizedCommand;

  std::lock_guard<std::mutex> lock(g_mutex);
  if (cmd->verb == std::string("open")) return Open(*cmd, out);
  if (cmd->verb == std::string("close")) return Close(*cmd);
  auto it = g_devices.find(cmd->alias);
  if (it == g_devices.end()) return media::kMciInvalidDeviceName;
  return verb->run(*it->second, *cmd, out);
}

std::string mciLastError() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_lastError;
}

void mciCloseAll() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Devices go first, so each attached voice is detached while the output still stands. Holding
  // g_mutex to the end keeps a play from opening the output again in between; the watcher that
  // CloseOutput joins does not take this mutex.
  g_devices.clear();
  media::CloseOutput();
}

}  // namespace tg
