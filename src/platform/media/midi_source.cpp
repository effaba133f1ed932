// MIDI through our SMF reader and the shared FluidSynth synthesizer. Events
// are sent to the synthesizer at their exact frame while rendering, so the
// position, the end and seeking are counted in frames, not left to a player.
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/media/mci_errors.h"
#include "platform/media/midi_file.h"
#include "platform/media/soundfont.h"
#include "platform/media/sources.h"

namespace tg::media {

namespace {

constexpr int kRate = 44100;

// The source whose state the synthesizer holds; another source must restore
// its own state before it renders again.
std::atomic<const void*> g_synthOwner{nullptr};

class MidiSource final : public MediaSource {
 public:
  // song holds the tempo map and length only; the events are read from smf
  // on the first play, so that open stays cheap.
  MidiSource(MidiSong song, std::string smf) : song_(std::move(song)), smf_(std::move(smf)) {
    length_ = std::llround(song_.lengthUs() * kRate / 1e6);
  }
  ~MidiSource() override {
    const void* self = this;
    if (g_synthOwner.compare_exchange_strong(self, nullptr) && synth_)
      fluid_synth_all_sounds_off(synth_, -1);
  }

  int sampleRate() const override { return kRate; }
  int64_t lengthFrames() const override { return length_; }
  int64_t lengthMs() const override { return std::llround(song_.lengthUs() / 1000); }

  int32_t prepare(int64_t frame) override {
    synth_ = WaitForSynth();
    if (!synth_) return kMciCannotLoadDriver;
    if (!smf_.empty()) {
      std::string error;
      if (!song_.parse(smf_, error)) return kMciInvalidFile;
      std::string().swap(smf_);
      frames_.reserve(song_.events().size());
      for (const MidiEvent& e : song_.events())
        frames_.push_back(std::llround(song_.tickToUs(e.tick) * kRate / 1e6));
    }
    if (frame == pos_ && !halted_ && g_synthOwner.load() == this) return kMciOk;  // resume
    // Stop, seek, play: reset the synthesizer and replay every controller,
    // program and SysEx before the target tick (this also loads the samples
    // of the programs in use, here rather than on the audio thread).
    g_synthOwner = this;
    fluid_synth_system_reset(synth_);
    const uint32_t tick = frame <= 0 ? 0 : song_.usToTick(double(frame) * 1e6 / kRate);
    const auto& ev = song_.events();
    size_t i = 0;
    for (; i < ev.size() && ev[i].tick < tick; ++i) {
      const uint8_t kind = ev[i].status & 0xF0;
      if (kind != 0x80 && kind != 0x90 && kind != 0xA0) send(ev[i]);
    }
    next_ = i;
    pos_ = frame;
    halted_ = false;
    return kMciOk;
  }

  long render(float* out, long frames) override {
    if (g_synthOwner.load() != this) {  // another MIDI file took the synthesizer
      std::fill(out, out + 2 * frames, 0.0f);
      pos_ += frames;
      return frames;
    }
    const auto& ev = song_.events();
    long done = 0;
    while (done < frames) {
      while (next_ < ev.size() && frames_[next_] <= pos_) send(ev[next_++]);
      int64_t until = pos_ + (frames - done);
      if (next_ < ev.size()) until = std::min(until, frames_[next_]);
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
  }

 private:
  void send(const MidiEvent& e) {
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
      case 0xC0:
        fluid_synth_program_change(synth_, ch, e.data1);
        break;
      case 0xD0:
        fluid_synth_channel_pressure(synth_, ch, e.data1);
        break;
      case 0xE0:
        fluid_synth_pitch_bend(synth_, ch, e.data1 | (e.data2 << 7));
        break;
      case 0xF0:
        if (e.sysexSize)
          fluid_synth_sysex(synth_, song_.sysex().data() + e.sysexOffset, int(e.sysexSize), nullptr,
                            nullptr, nullptr, 0);
        break;
    }
  }

  MidiSong song_;
  std::string smf_;              // until the events are read
  std::vector<int64_t> frames_;  // frame of each event
  int64_t length_ = 0;
  fluid_synth_t* synth_ = nullptr;
  size_t next_ = 0;  // next event to send
  int64_t pos_ = 0;  // frames rendered
  bool halted_ = true;
};

}  // namespace

OpenResult OpenMidiSource(std::string smf) {
  OpenResult r;
  MidiSong song;
  if (!song.parse(smf, r.message, false)) {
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
