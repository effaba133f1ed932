// Bursts of media-control calls against the real program: for each kind
// (Seek, SetPosition, Set Shuffle, Set LoopStatus) the given number of calls
// (default 10,000) is sent at once without waiting for replies, while a
// second client asks for PlaybackStatus every 20 ms. Printed per kind: when
// the last reply of the burst came, when a call sent right after the burst
// was answered, the longest wait for the second client's answers (how long
// the window could not answer), and the player's RSS before and after.
// The program runs offscreen with SDL's dummy audio on a private bus,
// playing a folder of three 60 s WAV files.
// Run: mpris_burst_bench PATH_TO_OndrelTG [calls]
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Property reads and writes go through the standard Properties interface, so kPlayer serves twice:
// as the interface of Seek and SetPosition, and as the first argument of Get and Set.
const QString kService = QStringLiteral("org.mpris.MediaPlayer2.OndrelTG");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// 60 s of silence, 8 kHz mono 16-bit PCM.
void WriteSilentWav(const std::string& path) {
  // 8,000 frames a second for 60 s make 480,000 frames, at 2 bytes each 960,000 bytes of samples.
  const uint32_t rate = 8000, frames = rate * 60, bytes = frames * 2;
  // WAV numbers are little-endian; shifting the bytes out lowest first gives that order on any
  // host.
  auto u32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char(v >> (8 * i) & 0xFF);
  };
  auto u16 = [](std::string& s, uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
  };
  std::string h = "RIFF";
  // The RIFF size leaves out its own 8-byte head: 4 for "WAVE", 24 for the format chunk and 8 for
  // the data chunk's head make 36.
  u32(h, 36 + bytes);
  h += "WAVEfmt ";
  u32(h, 16);
  u16(h, 1);
  u16(h, 1);
  u32(h, rate);
  u32(h, rate * 2);
  u16(h, 2);
  u16(h, 16);
  h += "data";
  u32(h, bytes);
  std::ofstream out(path, std::ios::binary);
  out << h << std::string(bytes, '\0');
}

// Reads one "kB" line of the process's status file, in whole MB. The field must include its colon;
// atol skips the padding after it. Gives -1 when the file or the line is absent, as once the
// process has gone.
long RssMb(qint64 pid, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0)
      return std::atol(line.c_str() + std::string(field).size()) / 1024;
  return -1;
}

// Polls done until it holds or ms have passed. done runs at least once, and the time is checked
// only between polls, so a done that blocks can overrun the limit.
bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    // Pending calls become finished through D-Bus events, so these must be handled between polls.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

QDBusMessage Method(const QString& iface, const QString& name, const QVariantList& args) {
  QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, iface, name);
  m.setArguments(args);
  return m;
}

QDBusMessage GetStatus() {
  return Method(kProperties, QStringLiteral("Get"), {kPlayer, QStringLiteral("PlaybackStatus")});
}

// Set takes its value as a D-Bus variant; without the QDBusVariant wrapper a plain boolean or
// string would be sent and the signature would not match.
QDBusMessage SetProperty(const QString& name, const QVariant& value) {
  return Method(kProperties, QStringLiteral("Set"),
                {kPlayer, name, QVariant::fromValue(QDBusVariant(value))});
}

// Get answers with a variant holding a dictionary, which Qt leaves as a raw QDBusArgument until it
// is cast to a map. Without a track id the result is an empty string.
QString TrackId(QDBusConnection& bus) {
  const QDBusMessage reply =
      bus.call(Method(kProperties, QStringLiteral("Get"), {kPlayer, QStringLiteral("Metadata")}));
  if (reply.arguments().isEmpty()) return {};
  const QDBusArgument arg =
      reply.arguments().first().value<QDBusVariant>().variant().value<QDBusArgument>();
  const QVariantMap map = qdbus_cast<QVariantMap>(arg);
  return map.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mpris_burst_bench PATH_TO_OndrelTG [calls]\n");
    return 2;
  }
  const QString program = QString::fromLocal8Bit(argv[1]);
  const int calls = argc > 2 ? std::atoi(argv[2]) : 10000;
  // Qt sees the program name alone, not the bench's own arguments. It keeps a reference to qargc,
  // which must live as long as app.
  int qargc = 1;
  QCoreApplication app(qargc, argv);

  // Declared before both processes, so the folder is removed only after they are destroyed.
  QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/ondrel-burst-XXXXXX"));
  const std::string root = dir.path().toStdString() + "/";
  QDir().mkpath(dir.path() + "/app");
  QDir().mkpath(dir.path() + "/run");
  QDir().mkpath(dir.path() + "/music");
  QFile::setPermissions(dir.path() + "/run",
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) WriteSilentWav(root + "music/" + name);

  QProcess daemon;
  // Not forking keeps the daemon a direct child that can be killed at the end; its address arrives
  // as the first line of its output.
  daemon.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1")});
  if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000)) {
    std::fprintf(stderr, "no dbus-daemon\n");
    return 1;
  }
  const QString address = QString::fromUtf8(daemon.readLine()).trimmed();

  QProcess player;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
  env.insert(QStringLiteral("ONDREL_APPDIR"), dir.path() + "/app/");
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path() + "/run");
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
  player.setProcessEnvironment(env);
  player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  player.start(program, {dir.path() + "/music/"});
  if (!player.waitForStarted(5000)) {
    std::fprintf(stderr, "cannot start %s\n", argv[1]);
    return 1;
  }

  // Qt keeps connections by name, so two names give two real clients, and the probe's questions do
  // not queue behind the burst on one connection.
  QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("burst"));
  QDBusConnection probe = QDBusConnection::connectToBus(address, QStringLiteral("probe"));
  const bool playing = WaitFor(
      [&] {
        // Until the program has registered its name this returns an error, so the type is checked
        // before the argument is read.
        const QDBusMessage r = bus.call(GetStatus());
        QThread::msleep(20);
        return r.type() == QDBusMessage::ReplyMessage &&
               r.arguments().first().value<QDBusVariant>().variant().toString() ==
                   QStringLiteral("Playing");
      },
      20000);
  if (!playing) {
    std::fprintf(stderr, "the program did not start playing\n");
    return 1;
  }
  // SetPosition must name the current track, or a player ignores the call.
  const QString track = TrackId(bus);

  struct Kind {
    const char* name;
    std::function<QDBusMessage(int)> call;
  };
  // Times are in microseconds: 1000 is 1 ms, and call 12,345 of SetPosition asks for 12.345 s. The
  // remainder keeps positions below 50 s, inside the 60 s files. Shuffle and LoopStatus alternate,
  // so successive calls ask for different values.
  const Kind kinds[] = {
      {"Seek +1 ms", [](int) { return Method(kPlayer, "Seek", {qlonglong{1000}}); }},
      {"SetPosition",
       [&](int i) {
         return Method(kPlayer, "SetPosition",
                       {QVariant::fromValue(QDBusObjectPath(track)), qlonglong{i % 50000} * 1000});
       }},
      {"Set Shuffle", [](int i) { return SetProperty("Shuffle", i % 2 == 1); }},
      {"Set LoopStatus",
       [](int i) { return SetProperty("LoopStatus", i % 2 == 1 ? "Track" : "Playlist"); }},
  };
  std::printf("%d calls of each kind sent at once (ms; RSS in MB)\n", calls);
  std::printf("%-15s %12s %12s %14s %16s\n", "kind", "last reply", "next reply", "longest wait",
              "RSS before-after");
  for (const Kind& kind : kinds) {
    const long rssBefore = RssMb(player.processId(), "VmRSS:");
    QElapsedTimer clock;
    clock.start();
    std::vector<QDBusPendingCall> pending;
    pending.reserve(calls);
    // No events are handled in this loop, so the whole burst is issued before any reply is looked
    // at.
    for (int i = 0; i < calls; ++i) pending.push_back(bus.asyncCall(kind.call(i)));
    QDBusPendingCall next = bus.asyncCall(GetStatus());
    // -1 means not seen yet, and is printed if the wait below runs out.
    qint64 lastReply = -1, nextReply = -1, longestWait = 0;
    // The second client's questions, one at a time.
    QDBusPendingCall question = probe.asyncCall(GetStatus());
    qint64 askedAt = clock.elapsed();
    WaitFor(
        [&] {
          const qint64 now = clock.elapsed();
          if (question.isFinished()) {
            longestWait = std::max(longestWait, now - askedAt);
            // Spaces the questions out; replies to the burst are not noticed during the sleep
            // either, so the times are about 20 ms coarse.
            QThread::msleep(20);
            question = probe.asyncCall(GetStatus());
            askedAt = clock.elapsed();
          } else {
            // An open question counts too: asked at 100 ms and still unanswered at 850, it already
            // makes the longest wait 750.
            longestWait = std::max(longestWait, now - askedAt);
          }
          if (nextReply < 0 && next.isFinished()) nextReply = now;
          if (lastReply < 0 && pending.back().isFinished()) lastReply = now;
          return nextReply >= 0 && lastReply >= 0;
        },
        300000);
    // The last question is finished here so that it does not run into the next kind's burst.
    question.waitForFinished();
    QThread::msleep(500);
    std::printf("%-15s %12lld %12lld %14lld %8ld-%ld\n", kind.name,
                static_cast<long long>(lastReply), static_cast<long long>(nextReply),
                static_cast<long long>(longestWait), rssBefore,
                RssMb(player.processId(), "VmRSS:"));
  }
  // VmHWM is the highest RSS since the player started, over all the kinds together.
  std::printf("peak RSS of the player: %ld MB\n", RssMb(player.processId(), "VmHWM:"));

  // The player is asked to quit while its bus still runs; the daemon goes last.
  player.terminate();
  player.waitForFinished(10000);
  daemon.kill();
  daemon.waitForFinished(5000);
  return 0;
}
