// MIDI through our SMF reader and the shared FluidSynth synthesizer. Events
// are sent to the synthesizer at their exact frame while rendering, so the
// position, the end and seeking are counted in frames, not left to a player.
// The events are read from the file's bytes as they fall due; nothing is
// expanded, so a huge file costs its own size and no more.
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/media/mci_errors.h"
#include "platform/media/midi_file.h"
#include "platform/media/midi_modes.h"
#include "platform/media/soundfont.h"
#include "platform/media/sources.h"

namespace tg::media {

namespace {

constexpr int kRate = 44100;

// The audio callback runs under the output lock, which every command waits
// for, so one render call sends at most one event per two frames (22,050
// events a second, far beyond any real piece; a note-on costs the
// synthesizer several microseconds once every voice is busy). Whatever is
// left over (thousands of notes at one tick) follows in the next calls.
constexpr long kMinEventsPerRender = 64;
long EventsPerRender(long frames) { return std::max(kMinEventsPerRender, frames / 2); }

// Programs, controllers and SysEx at the very start of playing, before the
// first note, are sent from the command thread (they load the samples of
// the programs); more than this are left to rendering.
constexpr int kMaxSetupEvents = 4096;

bool IsNote(const MidiEvent& e) {
  const uint8_t kind = e.status & 0xF0;
  return kind == 0x80 || kind == 0x90 || kind == 0xA0;
}

// The source whose state the synthesizer holds; another source must restore
// its own state before it renders again.
std::atomic<const void*> g_synthOwner{nullptr};

// The programs read ahead for the first song while the soundfont loaded.
struct WarmProgram {
  int font, bank, program;
  bool operator==(const WarmProgram&) const = default;
};
struct WarmPrograms {
  std::mutex mutex;
  fluid_synth_t* synth = nullptr;
  std::vector<WarmProgram> pinned;
};
WarmPrograms g_warm;

// Lets the read-ahead programs go: from here on only the channels that
// select them keep their samples.
void ReleaseWarmPrograms() {
  std::lock_guard<std::mutex> lock(g_warm.mutex);
  for (const WarmProgram& p : g_warm.pinned)
    fluid_synth_unpin_preset(g_warm.synth, p.font, p.bank, p.program);
  g_warm.pinned.clear();
}

class MidiSource final : public MediaSource {
 public:
  // song holds the tempo map and length; the events are read from smf.
  MidiSource(MidiSong song, std::string smf) : song_(std::move(song)), smf_(std::move(smf)) {
    length_ = std::llround(song_.lengthUs() * kRate / 1e6);
  }
  ~MidiSource() override {
    const void* self = this;
    if (g_synthOwner.compare_exchange_strong(self, nullptr) && synth_)
      fluid_synth_all_sounds_off(synth_, -1);
    ReportSynthMessages();
  }

  int sampleRate() const override { return kRate; }
  int64_t lengthFrames() const override { return length_; }
  int64_t lengthMs() const override { return std::llround(song_.lengthUs() / 1000); }

  int32_t prepare(int64_t frame) override {
    ReportSynthMessages();
    synth_ = WaitForSynth();
    if (!synth_) return kMciCannotLoadDriver;
    if (frame == pos_ && !halted_ && g_synthOwner.load() == this) return kMciOk;  // resume
    g_synthOwner = this;
    setUp(frame);
    ReleaseWarmPrograms();
    return kMciOk;
  }

  // Puts the synthesizer where the song is at frame. Stop, seek, play:
  // reset the synthesizer (the default mode, full level) and replay every
  // controller, program and SysEx before the target tick (this also loads
  // the samples of the programs in use, here rather than on the audio
  // thread).
  void setUp(int64_t frame) {
    if (!reader_) reader_ = std::make_unique<MidiEventReader>(smf_);
    modes_.start(synth_, song_.noteChannels());
    const uint32_t tick = frame <= 0 ? 0 : song_.usToTick(double(frame) * 1e6 / kRate);
    reader_->rewind();
    while ((pending_ = reader_->next(pendingEvent_)) && pendingEvent_.tick < tick)
      if (!IsNote(pendingEvent_)) send(pendingEvent_);
    if (pending_) pendingFrame_ = frameOf(pendingEvent_.tick);
    pos_ = frame;
    halted_ = false;
    // Nothing sounds between here and the first render, so what is due
    // before the first note may as well be sent now.
    for (int n = 0;
         n < kMaxSetupEvents && pending_ && pendingFrame_ <= pos_ && !IsNote(pendingEvent_);
         ++n, pull())
      send(pendingEvent_);
    modes_.selectDefaults();
  }

  // Readies the start of the song on synth before anyone plays with it:
  // the samples of the programs its start selects are read now and kept
  // (pinned) until the next prepare has selected them again. A source
  // playing on another synthesizer keeps its own.
  void warmUp(fluid_synth_t* synth) {
    synth_ = synth;
    setUp(0);
    std::lock_guard<std::mutex> lock(g_warm.mutex);
    g_warm.synth = synth;
    for (int ch = 0; ch < 16; ++ch) {
      fluid_preset_t* preset = fluid_synth_get_channel_preset(synth, ch);
      if (!preset) continue;
      const int id = fluid_sfont_get_id(fluid_preset_get_sfont(preset));
      const WarmProgram p{id,
                          fluid_preset_get_banknum(preset) + fluid_synth_get_bank_offset(synth, id),
                          fluid_preset_get_num(preset)};
      if (std::find(g_warm.pinned.begin(), g_warm.pinned.end(), p) == g_warm.pinned.end() &&
          fluid_synth_pin_preset(synth, p.font, p.bank, p.program) == FLUID_OK)
        g_warm.pinned.push_back(p);
    }
  }

  long render(float* out, long frames) override {
    if (g_synthOwner.load() != this) {  // another MIDI file took the synthesizer
      std::fill(out, out + 2 * frames, 0.0f);
      pos_ += frames;
      return frames;
    }
    long budget = EventsPerRender(frames);
    long done = 0;
    while (done < frames) {
      for (; budget > 0 && pending_ && pendingFrame_ <= pos_; --budget, pull()) send(pendingEvent_);
      int64_t until = pos_ + (frames - done);
      if (pending_ && pendingFrame_ > pos_) until = std::min(until, pendingFrame_);
      const int n = int(until - pos_);
      fluid_synth_write_float(synth_, n, out + 2 * done, 0, 2, out + 2 * done, 1, 2);
      done += n;
      pos_ += n;
    }
    return done;
  }

  void halt() override {
    halted_ = true;
    if (synth_ && g_synthOwner.load() == this) fluid_synth_all_sounds_off(synth_, -1);
    ReportSynthMessages();
  }

 private:
  // Reads the next event and its frame into pendingEvent_/pendingFrame_.
  void pull() {
    pending_ = reader_->next(pendingEvent_);
    if (pending_) pendingFrame_ = frameOf(pendingEvent_.tick);
  }

  int64_t frameOf(uint32_t tick) const { return std::llround(song_.tickToUs(tick) * kRate / 1e6); }

  void send(const MidiEvent& e) {
    if (e.status == 0xF0) {
      const auto* body = reinterpret_cast<const uint8_t*>(smf_.data()) + e.sysexOffset;
      if (e.sysexSize && !modes_.takeSysex(body, e.sysexSize))
        fluid_synth_sysex(synth_, smf_.data() + e.sysexOffset, int(e.sysexSize), nullptr, nullptr,
                          nullptr, 0);
      return;
    }
    if (modes_.take(e.status, e.data1, e.data2)) return;
    const int ch = e.status & 0x0F;
    switch (e.status & 0xF0) {
      case 0x80:
        fluid_synth_noteoff(synth_, ch, e.data1);
        break;
      case 0x90:
        if (e.data2)
          fluid_synth_noteon(synth_, ch, e.data1, e.data2);
        else
          fluid_synth_noteoff(synth_, ch, e.data1);
        break;
      case 0xA0:
        fluid_synth_key_pressure(synth_, ch, e.data1, e.data2);
        break;
      case 0xB0:
        fluid_synth_cc(synth_, ch, e.data1, e.data2);
        break;
      case 0xD0:
        fluid_synth_channel_pressure(synth_, ch, e.data1);
        break;
      case 0xE0:
        fluid_synth_pitch_bend(synth_, ch, e.data1 | (e.data2 << 7));
        break;
    }
  }

  MidiSong song_;
  std::string smf_;                          // the file's bytes, read by reader_
  std::unique_ptr<MidiEventReader> reader_;  // from the first play on
  int64_t length_ = 0;
  fluid_synth_t* synth_ = nullptr;
  MidiModes modes_;       // in front of synth_ for every event
  bool pending_ = false;  // pendingEvent_ is the next event to send
  MidiEvent pendingEvent_;
  int64_t pendingFrame_ = 0;
  int64_t pos_ = 0;  // frames rendered
  bool halted_ = true;
};

// Larger files are left to their own play: reading them would hold the
// soundfont back.
constexpr size_t kMaxWarmUpBytes = 4 << 20;

}  // namespace

void PreloadSoundFontFor(const std::string& midiPath) {
  if (midiPath.empty()) return PreloadSoundFont();
  PreloadSoundFont([midiPath](fluid_synth_t* synth) {
    std::string smf;
    MidiSong song;
    std::string why;
    if (!ReadWholeFile(midiPath, smf, kMaxWarmUpBytes) || !song.parse(smf, why)) return;
    MidiSource(std::move(song), std::move(smf)).warmUp(synth);
  });
}

OpenResult OpenMidiSource(std::string smf) {
  OpenResult r;
  MidiSong song;
  if (!song.parse(smf, r.message)) {
    r.code = kMciInvalidFile;
    return r;
  }
  if (!StartSoundFontLoad()) {
    r.code = kMciCannotLoadDriver;
    r.message = "no soundfont";
    return r;
  }
  r.source = std::make_unique<MidiSource>(std::move(song), std::move(smf));
  return r;
}

}  // namespace tg::media
