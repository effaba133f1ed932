// A sound server that goes away while a track plays and comes back: the
// device's stream is back without any command, and the track goes on. A
// private pulseaudio with a null sink, in the test's own folder, plays the
// part of the desktop's server.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "media/media_test_env.h"
#include "media/tgmci_child.h"
#include "platform/media/device_notices.h"
#include "support/media_fixtures.h"
#include "support/temp_app_dir.h"

extern char** environ;

namespace tg::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// One pulseaudio server on a socket in dir; killed with SIGKILL, as a crash.
class PrivatePulse {
 public:
  explicit PrivatePulse(std::string dir) : dir_(std::move(dir)) {}
  ~PrivatePulse() { kill(); }

  std::string socket() const { return dir_ + "/native"; }
  std::vector<std::string> env() const {
    return {"PULSE_SERVER=unix:" + socket(), "XDG_RUNTIME_DIR=" + dir_, "HOME=" + dir_};
  }

  bool start() {
    unlink(socket().c_str());
    std::vector<std::string> args = {"pulseaudio",
                                     "-n",
                                     "--daemonize=no",
                                     "--exit-idle-time=-1",
                                     "--use-pid-file=no",
                                     "--log-target=file:" + dir_ + "/pulse.log",
                                     "--load=module-null-sink",
                                     "--load=module-native-protocol-unix auth-anonymous=1 socket=" +
                                         socket()};
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) envs.emplace_back(*e);
    for (const std::string& e : env()) envs.push_back(e);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0)
      return false;
    for (auto until = Clock::now() + 20s; Clock::now() < until; std::this_thread::sleep_for(50ms))
      if (sinkInputs() >= 0) return true;
    return false;
  }

  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // The playback streams the server has, or -1 when it does not answer.
  int sinkInputs() const {
    const std::string cmd = "PULSE_SERVER=unix:" + socket() +
                            " pactl list short sink-inputs 2>/dev/null; echo rc=$?";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    int lines = 0;
    bool ok = false;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) {
      if (std::string(buf).rfind("rc=", 0) == 0)
        ok = std::string(buf) == "rc=0\n";
      else
        ++lines;
    }
    pclose(p);
    return ok ? lines : -1;
  }

  // Waits until the server has a playback stream; the seconds waited, or -1.
  double waitForStream(std::chrono::seconds limit) const {
    const auto start = Clock::now();
    for (; Clock::now() - start < limit; std::this_thread::sleep_for(100ms))
      if (sinkInputs() > 0)
        return std::chrono::duration<double>(Clock::now() - start).count();
    return -1;
  }

 private:
  std::string dir_;
  pid_t pid_ = -1;
};

int64_t Position(TgmciChild& child) {
  const std::string line = child.send("status m position");
  return line.rfind("0\t", 0) == 0 ? std::stoll(line.substr(2)) : -1;
}

TEST(SoundServer, StreamComesBackAfterTheServerRestarts) {
  if (!OnPath("pulseaudio") || !OnPath("pactl")) GTEST_SKIP() << "pulseaudio or pactl missing";
  TempAppDir dir;
  const std::string runtime = dir.file("run");
  ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
  PrivatePulse pulse(runtime);
  ASSERT_TRUE(pulse.start()) << "pulseaudio did not start";

  MidiFixture spec;
  spec.tempos = {{0, 500000}};
  spec.notes = {{0, 480 * 60, 60}};  // 30 s held
  spec.program = 19;
  ASSERT_TRUE(WriteMidi(dir.file("long.mid"), spec));

  std::vector<std::string> env = pulse.env();
  env.push_back("SDL_AUDIODRIVER=pulseaudio");
  TgmciChild child(dir.file("tgmci.err"), env);
  ASSERT_EQ(child.send("open \"" + dir.file("long.mid") + "\" alias m"), "0\t");
  ASSERT_EQ(child.send("play m"), "0\t");
  ASSERT_GE(pulse.waitForStream(20s), 0) << "no stream before the restart";

  pulse.kill();
  std::this_thread::sleep_for(500ms);
  const int64_t during = Position(child);
  ASSERT_TRUE(pulse.start()) << "pulseaudio did not start again";
  const double back = pulse.waitForStream(20s);
  ASSERT_GE(back, 0) << "the stream never came back";
  std::printf("stream back %.2f s after the server\n", back);

  // The track plays on from where it was: the mode stays "playing" and the
  // position moves again (a private server on a loaded machine may be slow).
  EXPECT_EQ(child.send("status m mode"), "0\tplaying");
  bool moved = false;
  for (auto until = Clock::now() + 30s; !moved && Clock::now() < until;
       std::this_thread::sleep_for(100ms))
    moved = Position(child) > during;
  EXPECT_TRUE(moved);
  child.finish();
}

// No output can be opened at all: the track plays on the silent clock, and
// the player is told once.
TEST(SoundServer, NoOutputAtAllPlaysSilentlyAndSaysSoOnce) {
  TempAppDir dir;
  ASSERT_TRUE(WriteWav(dir.file("a.wav"), 400));
  mciCloseAll();
  std::string notice;
  while (media::TakeDeviceNotice(notice)) {
  }
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  setenv("PULSE_SERVER", ("unix:" + dir.file("no-such-socket")).c_str(), 1);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(Mci("open \"" + dir.file("a.wav") + "\" alias s"), 0);
    ASSERT_EQ(Mci("play s"), 0);
    EXPECT_GE(WaitForMode("s", "stopped", 20000), 0);
    EXPECT_EQ(MciQuery("status s position"), "400");
    Mci("close s");
  }
  mciCloseAll();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("PULSE_SERVER");
  std::vector<std::string> notices;
  while (media::TakeDeviceNotice(notice)) notices.push_back(notice);
  EXPECT_EQ(notices, std::vector<std::string>{"音声出力が使えません。"});
}

}  // namespace
}  // namespace tg::test
