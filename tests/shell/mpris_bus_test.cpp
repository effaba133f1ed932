// The player on a private session bus, driven by real clients: playerctl
// and QtDBus, with a monitoring client that records the signals. First the
// window on the scripted device in this process, then the real program.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/form1.h"
#include "shell/mpris/mpris_service.h"
#include "shell/mpris/track_url.h"
#include "shell/open_sources.h"
#include "shell/outside_requests.h"
#include "support/fake_media_port.h"
#include "support/media_fixtures.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

// Each test starts its own bus daemon and hands the address that the daemon prints to its clients,
// which keeps the test off the desktop's bus. Requests go out through playerctl or QtDBus, and
// their effect is read back over the bus, from the form's state, from the scripted device's log or
// from the program's error output. In the first fixture the service shares the test's thread, so
// waiting for an answer has to run the event loop; a plain blocking wait would stop the service
// from replying. The second fixture starts the program as a child process and sees it only from
// outside.
const QString kPlayerIface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kRootIface = QStringLiteral("org.mpris.MediaPlayer2");

}  // namespace
}  // namespace tg::test

// GoogleTest finds PrintTo by the argument's namespace, so it has to stand in QString's own, which
// these macros open when Qt is built with one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tg::test {
namespace {

bool Have(const char* tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

// Lets this process's messages run until done() or ms have passed.
bool WaitFor(const std::function<bool()>& done, int ms = 15000) {
  QElapsedTimer t;
  t.start();
  // done() is asked before the clock. A condition that already holds returns without running
  // events, and one met during the last pass still counts.
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents returns at once when nothing is pending, so this short sleep keeps the loop
    // from taking a whole processor.
    QThread::msleep(2);
  }
  return true;
}

// A dbus-daemon of the test's own, gone with it.
class PrivateBus {
 public:
  PrivateBus() {
    // Without forking, the daemon stays this object's child and the destructor's kill reaches it.
    // The address is printed to standard output, where it is read below.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    // On failure address_ stays empty, which the fixtures check in SetUp.
    if (!daemon_.waitForStarted(5000)) return;
    // Output may arrive in pieces, so this waits for a whole line. It gives up when 5 s pass
    // without output or the daemon ends.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    daemon_.kill();
    daemon_.waitForFinished(5000);
  }
  const QString& address() const { return address_; }

 private:
  QProcess daemon_;
  QString address_;
};

// Runs a client program against the bus. The player may live in this very
// process, so messages run while the client waits for its answers.
struct ToolRun {
  // Stays -1 when the program could not be started, and is also given for a crash, so it differs
  // from a normal exit code of 0.
  int code = -1;
  QString out;
};
ToolRun RunClient(const QString& address, const QString& program, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Only the child's copy of the environment changes; this process keeps its own.
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
  p.setProcessEnvironment(env);
  p.start(program, args);
  ToolRun run;
  if (!p.waitForStarted(5000)) return run;
  WaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000);
  run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  return run;
}

QVariantMap AsMap(const QVariant& v) {
  // A map nested in a D-Bus variant arrives as a QDBusArgument not yet unpacked, for which toMap
  // would give an empty map. Other values take the ordinary conversion, so a missing key yields an
  // empty map.
  if (v.canConvert<QDBusArgument>()) return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
  return v.toMap();
}

// A client of the bus: property reads and method calls that wait while
// messages run, and a record of the player's signals.
class Client : public QObject {
  Q_OBJECT

 public:
  explicit Client(const QString& address)
      : bus_(QDBusConnection::connectToBus(address, QStringLiteral("test-client"))) {
    // The empty service name accepts the signal from any sender on this path. The slot's parameter
    // types have to fit the signal's signature, or Qt does not connect them.
    bus_.connect(QString(), QString::fromLatin1(kMprisPath),
                 QStringLiteral("org.freedesktop.DBus.Properties"),
                 QStringLiteral("PropertiesChanged"), this,
                 SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
    bus_.connect(QString(), QString::fromLatin1(kMprisPath), kPlayerIface, QStringLiteral("Seeked"),
                 this, SLOT(Seeked(qlonglong)));
  }
  // Qt keeps connections by name. Unless this one is dropped, the next test's connectToBus would
  // get it back, still tied to the old daemon.
  ~Client() override { QDBusConnection::disconnectFromBus(QStringLiteral("test-client")); }

  QDBusConnection& bus() { return bus_; }

  QDBusMessage Call(const QString& iface, const QString& method, const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(kMprisService),
                                                    QString::fromLatin1(kMprisPath), iface, method);
    m.setArguments(args);
    // Sent without blocking, since the service may have to answer from this same thread. If the
    // wait runs out, reply() gives an invalid message, which Get below turns into an empty value.
    QDBusPendingCall pending = bus_.asyncCall(m);
    WaitFor([&] { return pending.isFinished(); });
    return pending.reply();
  }
  QVariant Get(const QString& iface, const QString& name) {
    const QDBusMessage reply = Call(QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {iface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    // Properties.Get returns its value wrapped in a D-Bus variant; this takes the wrapping off.
    return reply.arguments().first().value<QDBusVariant>().variant();
  }
  QString TrackId() {
    return AsMap(Get(kPlayerIface, QStringLiteral("Metadata")))
        .value(QStringLiteral("mpris:trackid"))
        .value<QDBusObjectPath>()
        .path();
  }

  // Both records grow in order of arrival. A test clears them just before the action whose signals
  // it wants to see.
  std::vector<QVariantMap> changed;
  std::vector<qlonglong> seeked;

 public slots:
  void PropertiesChanged(const QString& iface, const QVariantMap& props, const QStringList&) {
    // The same path also carries the root interface, whose changes are left out of the record.
    if (iface == kPlayerIface) changed.push_back(props);
  }
  void Seeked(qlonglong position) { seeked.push_back(position); }

 private:
  QDBusConnection bus_;
};

// The window on the scripted device, served on a private bus.
class MprisBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Have("dbus-daemon") || !Have("playerctl"))
      GTEST_SKIP() << "dbus-daemon or playerctl is missing";
    ASSERT_FALSE(bus.address().isEmpty());
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) oldAddress = old;
    // Set before the service is made, because MprisService is given no address of its own.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8().constData(), 1);
    device.TimeFormat("milliseconds").Length("60000").Mode("playing");
    form = std::make_unique<TForm1>(device, &prompts);
    service = std::make_unique<MprisService>(*form);
    // The client connects only after the service is up, so no test call can come before the
    // service is there to take it.
    ASSERT_TRUE(WaitFor([&] { return service->IsServing(); }));
    client = std::make_unique<Client>(bus.address());
  }
  void TearDown() override {
    // Taken down in the reverse order of making: the service refers to the form and has to go
    // before it. The environment is put back last.
    client.reset();
    service.reset();
    form.reset();
    if (oldAddress)
      setenv("DBUS_SESSION_BUS_ADDRESS", oldAddress->c_str(), 1);
    else
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }

  ToolRun Playerctl(const QStringList& args) {
    // playerctl names a player by the part of its bus name after org.mpris.MediaPlayer2, and -p
    // keeps it to this one.
    return RunClient(bus.address(), QStringLiteral("playerctl"),
                     QStringList{QStringLiteral("-p"), QStringLiteral("OndrelTG")} + args);
  }
  QString Ask(const QString& what) { return Playerctl({what}).out; }
  PlayerState& st() { return form->state(); }

  // Declared first, so the daemon is destroyed after the other members, some of which hold
  // connections to it.
  PrivateBus bus;
  std::optional<std::string> oldAddress;
  TempAppDir app;
  FakeMediaPort device;
  RecordingPrompts prompts;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<MprisService> service;
  std::unique_ptr<Client> client;
};

TEST_F(MprisBusTest, PlayerctlAndQtDBusDriveTheWindowAndHearItsChanges) {
  // Who the player is.
  EXPECT_EQ(client->Get(kRootIface, "Identity").toString(), "Ondrel Tonegrove");
  EXPECT_EQ(client->Get(kRootIface, "DesktopEntry").toString(), "org.ondrel.tonegrove");
  EXPECT_EQ(client->Get(kRootIface, "SupportedUriSchemes").toStringList(), QStringList{"file"});
  EXPECT_TRUE(client->Get(kRootIface, "CanRaise").toBool());
  EXPECT_TRUE(client->Get(kRootIface, "CanQuit").toBool());
  EXPECT_FALSE(client->Get(kRootIface, "HasTrackList").toBool());
  const QStringList types = client->Get(kRootIface, "SupportedMimeTypes").toStringList();
  for (const char* type :
       {"audio/midi", "audio/x-rmid", "audio/mpeg", "audio/wav", "inode/directory"})
    EXPECT_TRUE(types.contains(type)) << type;
  EXPECT_EQ(client->Get(kPlayerIface, "Rate").toDouble(), 1.0);
  EXPECT_EQ(Ask("status"), "Stopped");

  // The device gives the length as 60000 ms and MPRIS counts in microseconds, hence 60000000
  // below. The track ids end in the list index, from 0.
  form->LoadPlayList(app.folder("m/", {"a.mid", "b.mid", "c.mid"}), "");
  EXPECT_EQ(Ask("status"), "Playing");
  // playerctl shows an object path in quotes.
  EXPECT_EQ(
      Playerctl({"metadata", "--format", "{{mpris:trackid}} {{mpris:length}} {{xesam:title}}"}).out,
      "'/org/ondrel/tonegrove/track/0' 60000000 a.mid");

  // Next: the monitoring client hears the new track.
  client->changed.clear();
  EXPECT_EQ(Playerctl({"next"}).code, 0);
  EXPECT_EQ(st().CurrentIndex, 1);
  // playerctl can finish before the signal reaches this client, and other changes may come first,
  // so each recorded map is searched until one carries the new id.
  ASSERT_TRUE(WaitFor([&] {
    for (const QVariantMap& c : client->changed)
      if (AsMap(c.value("Metadata")).value("mpris:trackid").value<QDBusObjectPath>().path() ==
          "/org/ondrel/tonegrove/track/1")
        return true;
    return false;
  })) << "no PropertiesChanged with the new track";
  Playerctl({"previous"});
  EXPECT_EQ(client->TrackId(), "/org/ondrel/tonegrove/track/0");

  struct Step {
    QStringList command;
    const char* status;
  };
  // Each row starts from the status the row before it left, so the two play-pause rows cover both
  // directions.
  const Step steps[] = {{{"pause"}, "Paused"},      {{"play"}, "Playing"},
                        {{"play-pause"}, "Paused"}, {{"play-pause"}, "Playing"},
                        {{"stop"}, "Stopped"},      {{"play"}, "Playing"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.command.join(' ').toStdString());
    EXPECT_EQ(Playerctl(s.command).code, 0);
    EXPECT_EQ(Ask("status"), s.status);
  }

  struct Mode {
    QStringList command;
    const char* ask;
    const char* reads;
  };
  // The player has no state that reads back as None: asking for it gives Playlist. Track comes
  // before both None and Playlist, so that each of them has something to change. The rows end with
  // both modes at 0, as checked below.
  const Mode modes[] = {
      {{"loop", "Track"}, "loop", "Track"}, {{"loop", "None"}, "loop", "Playlist"},
      {{"loop", "Track"}, "loop", "Track"}, {{"loop", "Playlist"}, "loop", "Playlist"},
      {{"shuffle", "On"}, "shuffle", "On"}, {{"shuffle", "Off"}, "shuffle", "Off"}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.command.join(' ').toStdString());
    Playerctl(m.command);
    EXPECT_EQ(Ask(m.ask), m.reads);
  }
  EXPECT_EQ(st().RepeatMode, 0);
  EXPECT_EQ(st().RandomMode, 0);

  // Seeking: set, relative, clamped; each jump is signalled.
  Playerctl({"pause"});
  // The player was paused so that the position cannot run on between setting and asking. The
  // record is emptied to hold just the jumps that follow.
  client->seeked.clear();
  Playerctl({"position", "20"});
  EXPECT_EQ(Ask("position").toDouble(), 20.0);
  Playerctl({"position", "5-"});
  EXPECT_EQ(Ask("position").toDouble(), 15.0);
  // 15 s plus 600 s lies beyond the 60 s track, so the position stops at the end, 60,000,000.
  client->Call(kPlayerIface, "Seek", {qlonglong{600'000'000}});
  EXPECT_EQ(client->Get(kPlayerIface, "Position").toLongLong(), 60'000'000);
  const QString track = client->TrackId();
  client->Call(kPlayerIface, "SetPosition",
               {QVariant::fromValue(QDBusObjectPath(track)), qlonglong{1'000'000}});
  client->Call(kPlayerIface, "SetPosition",
               {QVariant::fromValue(MediaControls::TrackId((st().CurrentIndex + 1) % 3)),
                qlonglong{9'000'000}});  // another track's: ignored
  EXPECT_EQ(client->Get(kPlayerIface, "Position").toLongLong(), 1'000'000);
  // Signals may come later than the replies, so four are awaited before the lists are compared.
  // The ignored call's 9,000,000 must not be among them.
  ASSERT_TRUE(WaitFor([&] { return client->seeked.size() >= 4; }));
  EXPECT_EQ(client->seeked,
            (std::vector<qlonglong>{20'000'000, 15'000'000, 60'000'000, 1'000'000}));

  // OpenUri: only file URIs; a folder is built and played.
  const QDBusMessage refused = client->Call(kPlayerIface, "OpenUri", {"http://example.org/x"});
  EXPECT_EQ(refused.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
  // Kept to show that the refused URI below leaves playback as it was.
  const int state = st().PlayState;
  // A file URI by its scheme, yet it names a device file and is refused like the http one. This
  // local variable hides the fixture's device for the rest of the test.
  const QDBusMessage device = client->Call(kPlayerIface, "OpenUri", {"file:///dev/zero"});
  EXPECT_EQ(device.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
  EXPECT_EQ(st().PlayState, state);
  const std::string other = app.folder("n/", {"x.mid", "y.mid"});
  EXPECT_EQ(Playerctl({"open", FileUrl(other)}).code, 0);
  // playerctl may return before the folder has been built and started, so both the new count and
  // the status are awaited.
  ASSERT_TRUE(WaitFor([&] { return st().TrackList.Count() == 2 && st().PlayState == Playing; }));
  EXPECT_EQ(st().TrackList[0], other + "x.mid");
  EXPECT_EQ(AsMap(client->Get(kPlayerIface, "Metadata")).value("xesam:album").toString(), "n");
}

// Commands of the device log since `from` that begin with prefix.
int CountSent(const FakeMediaPort& device, size_t from, const std::string& prefix) {
  int n = 0;
  // rfind with position 0 can match only at the start of the entry, and a match adds 1.
  for (size_t i = from; i < device.Log().size(); ++i) n += device.Log()[i].rfind(prefix, 0) == 0;
  return n;
}

// The position of the last seek the device was given, in ms; -1 for none.
int64_t LastSeekMs(const FakeMediaPort& device) {
  // The log is walked from its end. An entry such as "play midifile from 20000" gives 20000, and
  // stoll stops at the first character that is no digit, so words after the number do no harm.
  const std::string prefix = "play midifile from ";
  for (auto it = device.Log().rbegin(); it != device.Log().rend(); ++it)
    if (it->rfind(prefix, 0) == 0) return std::stoll(it->substr(prefix.size()));
  return -1;
}

// 10,000 calls of one kind sent at once, without waiting for replies: each
// is answered, and calls that find one of their kind still waiting join it,
// so the player performs a handful of commands, not 10,000.
TEST_F(MprisBusTest, BurstsOfCallsOfOneKindJoin) {
  constexpr int kCalls = 10000;
  // A loose bound of 1,000: how many calls join depends on when they arrive, so no exact number
  // can be expected.
  constexpr int kMostCommands = kCalls / 10;
  device.Length("100000000");  // 100,000 s: no seek below reaches the end
  form->LoadPlayList(app.folder("m/", {"a.mid", "b.mid", "c.mid"}), "");
  ASSERT_EQ(st().PlayState, Playing);
  const QString track = client->TrackId();

  // Sends the calls without returning to the event loop in between, so that they pile up at the
  // service. It then counts the replies and waits for the request queue to empty, since a reply
  // may come before the work it stands for is done.
  auto burst = [&](const std::function<QDBusMessage(int)>& call) {
    std::vector<QDBusPendingCall> pending;
    pending.reserve(kCalls);
    for (int i = 0; i < kCalls; ++i) pending.push_back(client->bus().asyncCall(call(i)));
    EXPECT_TRUE(WaitFor([&] { return pending.back().isFinished(); }, 120000));
    int answered = 0;
    for (QDBusPendingCall& p : pending) {
      // The last call being finished does not prove that the others are, so each is waited for
      // before its reply is read. An error reply is not counted as an answer.
      p.waitForFinished();
      answered += p.reply().type() == QDBusMessage::ReplyMessage;
    }
    EXPECT_EQ(answered, kCalls);
    // What the last request queued does.
    WaitFor([&] { return form->openSources().Requests().Waiting() == 0; });
  };
  auto player = [](const QString& method, const QVariantList& args) {
    QDBusMessage m = QDBusMessage::createMethodCall(
        QString::fromLatin1(kMprisService), QString::fromLatin1(kMprisPath), kPlayerIface, method);
    m.setArguments(args);
    return m;
  };
  auto set = [](const QString& property, const QVariant& value) {
    QDBusMessage m = QDBusMessage::createMethodCall(
        QString::fromLatin1(kMprisService), QString::fromLatin1(kMprisPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    // Set takes its value as a D-Bus variant. Without the QDBusVariant the bare type would be
    // sent, and the call's signature would be another one.
    m.setArguments({kPlayerIface, property, QVariant::fromValue(QDBusVariant(value))});
    return m;
  };

  {
    SCOPED_TRACE("Seek: the offsets add up");
    // The one-second count is held, so that only the seeks move the position.
    const QSignalBlocker noCount(form->Timer1);
    // Marks the log's end, so that commands sent earlier are not counted.
    const size_t from = device.Log().size();
    const int64_t start = st().PositionMs;
    burst([&](int) { return player("Seek", {qlonglong{1'000'000}}); });
    const int seeks = CountSent(device, from, "play midifile from ");
    EXPECT_GE(seeks, 1);
    EXPECT_LE(seeks, kMostCommands);
    // Every one of the 10,000 s asked for lands, and no more.
    EXPECT_EQ(LastSeekMs(device), start + int64_t{kCalls} * 1000);
  }
  {
    SCOPED_TRACE("SetPosition: the last wins");
    const size_t from = device.Log().size();
    // The positions run from 1 ms to 10,000 ms, given in microseconds. The last equals kCalls when
    // read in milliseconds, which is what is compared below.
    burst([&](int i) {
      return player("SetPosition",
                    {QVariant::fromValue(QDBusObjectPath(track)), qlonglong{i + 1} * 1000});
    });
    const int seeks = CountSent(device, from, "play midifile from ");
    EXPECT_GE(seeks, 1);
    EXPECT_LE(seeks, kMostCommands);
    EXPECT_EQ(LastSeekMs(device), kCalls);
  }
  {
    SCOPED_TRACE("Shuffle switched on and off: the last wins");
    const size_t from = device.Log().size();
    // Each switch to random play starts the current track of the new order.
    burst([&](int i) { return set("Shuffle", i % 2 == 1); });
    // The last index, 9999, is odd and so switches random play on.
    EXPECT_EQ(st().RandomMode, 1);
    EXPECT_LE(CountSent(device, from, "open "), kMostCommands);
  }
  {
    SCOPED_TRACE("LoopStatus: the last wins");
    // Index 9999 is odd again, so Track is the last value sent, and it reads back as RepeatMode 1.
    burst([&](int i) { return set("LoopStatus", i % 2 == 1 ? "Track" : "Playlist"); });
    EXPECT_EQ(st().RepeatMode, 1);
    EXPECT_EQ(client->Get(kPlayerIface, "LoopStatus").toString(), "Track");
  }
}

// Panel applets read the artist (an array of strings, for MP3 files with
// an ID3 artist) and the track's place in the list (int32, from 1).
TEST_F(MprisBusTest, MetadataCarriesTheArtistsAndTheTrackNumber) {
  if (!HaveLame()) GTEST_SKIP() << "lame is missing";
  const std::string folder = app.folder("m/");
  ASSERT_TRUE(MakeMp3(folder + "1.mp3", 300, {"-b", "32", "--id3v2-only", "--ta", "Artist One"}));
  ASSERT_TRUE(MakeMp3(folder + "2.mp3", 300, {"-b", "32"}));
  const std::string audio = app.read("m/2.mp3");
  // Puts a new tag in front of the encoded audio and an older kind behind it, whose "Old" must not
  // appear among the artists. The length is given because the text holds a NUL between the two
  // names: 1 encoding byte, 3 for Ann, 1 NUL and 5 for Béla make 10. The literal is split after
  // \x03 because the A of Ann is a hex digit and would be read into the escape.
  ASSERT_TRUE(WriteBytes(folder + "2.mp3", Id3v2Tag(4, {{"TPE1", std::string("\x03"
                                                                             "Ann\0B\xC3\xA9la",
                                                                             10)}}) +
                                               audio + Id3v1Tag("Old")));
  app.write("m/3.mid", "x");
  form->LoadPlayList(folder, "");

  struct Track {
    QStringList artists;  // empty: no xesam:artist
    int number;
    const char* playerctl;
  };
  const Track tracks[] = {{{"Artist One"}, 1, "Artist One|1"},
                          {{"Ann", QString::fromUtf8("Béla")}, 2, "Ann, Béla|2"},
                          {{}, 3, "|3"}};
  for (const Track& t : tracks) {
    SCOPED_TRACE(t.number);
    // Called directly instead of through Get, so that the reply's type and the signature of the
    // packed map can be checked before it is unpacked.
    const QDBusMessage reply = client->Call(QStringLiteral("org.freedesktop.DBus.Properties"),
                                            QStringLiteral("Get"), {kPlayerIface, "Metadata"});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    const QDBusArgument arg =
        reply.arguments().first().value<QDBusVariant>().variant().value<QDBusArgument>();
    EXPECT_EQ(arg.currentSignature(), "a{sv}");
    const QVariantMap m = qdbus_cast<QVariantMap>(arg);
    const QVariant number = m.value("xesam:trackNumber");
    // toInt would also accept other integer types, so the type is checked by itself.
    EXPECT_EQ(number.metaType(), QMetaType::fromType<int>());
    EXPECT_EQ(number.toInt(), t.number);
    if (t.artists.isEmpty()) {
      // A track without an artist leaves the key out; an empty list would fail here.
      EXPECT_FALSE(m.contains("xesam:artist"));
    } else {
      EXPECT_EQ(m.value("xesam:artist").metaType(), QMetaType::fromType<QStringList>());
      EXPECT_EQ(m.value("xesam:artist").toStringList(), t.artists);
    }
    EXPECT_EQ(Playerctl({"metadata", "--format", "{{xesam:artist}}|{{xesam:trackNumber}}"}).out,
              QString::fromUtf8(t.playerctl));
    Playerctl({"next"});
  }
}

TEST_F(MprisBusTest, RequestsDuringABuildAreRefused) {
  form->LoadPlayList(app.folder("old/", {"x.mid"}), "");
  // Repeat is set to 1 so that the "loop None" sent during the build would show if it were obeyed.
  Playerctl({"loop", "Track"});
  ASSERT_EQ(st().RepeatMode, 1);

  bool asked = false;
  std::vector<std::string> sent;
  // The build calls this hook while it works, which is how the requests get in at a moment when
  // Building is set.
  form->engine().hooks.ProcessMessages = [&] {
    QCoreApplication::processEvents();
    if (!st().Building || asked) return;
    // Set before anything is sent, so the requests go out once however often the build calls the
    // hook.
    asked = true;
    const size_t before = device.Log().size();
    for (const QStringList& c : {QStringList{"next"},
                                 {"previous"},
                                 {"play"},
                                 {"play-pause"},
                                 {"stop"},
                                 {"position", "10"},
                                 {"loop", "None"},
                                 {"shuffle", "On"}})
      Playerctl(c);
    EXPECT_FALSE(client->Get(kPlayerIface, "CanPlay").toBool());
    EXPECT_FALSE(client->Get(kPlayerIface, "CanGoNext").toBool());
    // A valid folder is refused with Failed here, whereas an unsuitable URI gets InvalidArgs.
    EXPECT_EQ(client->Call(kPlayerIface, "OpenUri", {FileUrl(app.file("old/"))}).errorName(),
              "org.freedesktop.DBus.Error.Failed");
    client->Call(kRootIface, "Quit");
    // Copied at once, because the build goes on and its own commands to the device must not be
    // taken for those of the requests.
    sent.assign(device.Log().begin() + before, device.Log().end());
  };
  form->LoadPlayList(app.folder("new/", {"1.mid", "2.mid", "3.mid"}), "");
  ASSERT_TRUE(asked);
  // The streamed text is evaluated only when the check fails, and then sent has a first entry.
  EXPECT_TRUE(sent.empty()) << sent.front();
  EXPECT_EQ(st().RepeatMode, 1);
  EXPECT_EQ(st().RandomMode, 0);
  EXPECT_EQ(st().CurrentIndex, 0);
  EXPECT_EQ(st().TrackList[0], app.file("new/1.mid"));
  // Quit came as the close box does: the build asked, was told "No", and
  // went on.
  EXPECT_EQ(prompts.quitQuestions, 1);
}

// "テスト" and "曲名" in Shift-JIS: not UTF-8.
const std::string kSjisFolder = "\x83\x65\x83\x58\x83\x67";
const std::string kSjisTitle = "\x8b\xc8\x96\xbc";

// A 60 s one-track MIDI file whose track is named name (bytes).
MidiFixture LongMidi() {
  MidiFixture spec;
  spec.format = 0;
  // 57,600 ticks are 120 quarter notes of 480 ticks, which last 60 s at MIDI's default tempo of
  // 120 a minute.
  spec.notes = {{0, 480 * 120}};
  return spec;
}
std::string NamedMidi(const std::string& name) {
  std::string smf = MidiBytes(LongMidi());
  // The Track Name event first in the track; the track's length (after
  // "MTrk", big-endian) grows by as much.
  const std::string meta = std::string("\x00\xFF\x03", 3) + char(name.size()) + name;
  // track is the offset of the first of the four length bytes, and track + 4 that of the first
  // event. For a four-byte name the event has 8 bytes: a zero delta time, FF 03, the size and the
  // name. The size is written as one byte, which holds for names shorter than 128 bytes.
  const size_t track = smf.find("MTrk") + 4;
  uint32_t length = 0;
  // The cast to uint8_t keeps bytes from 0x80 up from turning negative and spoiling the sum.
  for (int i = 0; i < 4; ++i) length = length << 8 | uint8_t(smf[track + i]);
  length += uint32_t(meta.size());
  // Written from the last byte backwards, since the lowest eight bits belong there; each round
  // shifts the next eight down.
  for (int i = 3; i >= 0; --i, length >>= 8) smf[track + i] = char(length & 0xFF);
  smf.insert(track + 4, meta);
  return smf;
}

// The real program, started on a private bus (or none).
class MprisProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Have("dbus-daemon") || !Have("playerctl"))
      GTEST_SKIP() << "dbus-daemon or playerctl is missing";
    ASSERT_FALSE(bus.address().isEmpty());
    ASSERT_TRUE(runtime.isValid());
  }
  void TearDown() override {
    // Reached with the program still running when a test failed or does not end it itself.
    if (player.state() != QProcess::NotRunning) {
      player.kill();
      player.waitForFinished(5000);
    }
    std::filesystem::remove_all(app.file(kSjisFolder));  // not UTF-8: left by the temporary folder
  }

  // address: the bus, or empty for none at all.
  void Start(const QString& address) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With this platform and the dummy audio driver the program needs neither a screen nor a sound
    // device. The runtime and application folders are the test's own.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("ONDREL_APPDIR", QString::fromStdString(app.path()));
    // An inherited address is removed first, so that an empty argument really leaves the program
    // without one.
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty()) env.insert("DBUS_SESSION_BUS_ADDRESS", address);
    player.setProcessEnvironment(env);
    player.start(QStringLiteral(TG_OndrelTG_PATH), {});
    ASSERT_TRUE(player.waitForStarted(5000));
  }
  ToolRun Playerctl(const QStringList& args) {
    return RunClient(bus.address(), QStringLiteral("playerctl"),
                     QStringList{QStringLiteral("-p"), QStringLiteral("OndrelTG")} + args);
  }
  // Waits until playerctl answers what with expected.
  bool Until(const QStringList& what, const QString& expected) {
    QString last;
    // Each try is a new playerctl process. last keeps the newest answer for the failure message.
    const bool ok = WaitFor([&] { return (last = Playerctl(what).out) == expected; }, 20000);
    if (!ok) ADD_FAILURE() << what.join(' ').toStdString() << ": " << last.toStdString();
    return ok;
  }
  // Standard error so far.
  QString ErrorOutput() {
    // Reading empties the process's buffer, so the pieces are gathered in errors; the result is
    // all the text since errors was last cleared.
    errors += QString::fromLocal8Bit(player.readAllStandardError());
    return errors;
  }

  PrivateBus bus;
  TempAppDir app;
  QTemporaryDir runtime{QDir::tempPath() + "/ondrel-run-XXXXXX"};
  QProcess player;
  QString errors;
};

TEST_F(MprisProgramTest, TheProgramServesItsTracksToPlayerctlAndQuits) {
  // A folder whose name is not UTF-8: a MIDI track named in Shift-JIS and a
  // WAV, opened from the bus as a dropped folder.
  app.write(kSjisFolder + "/01.mid", NamedMidi(kSjisTitle));
  ASSERT_TRUE(WriteWav(app.file(kSjisFolder + "/02.wav"), 30000, 8000, 1));
  Start(bus.address());
  ASSERT_TRUE(Until({"status"}, "Stopped"));
  const QString folderUrl = FileUrl(app.file(kSjisFolder + "/"));
  // The URL carries the folder's raw bytes. 0x83 is escaped, while 0x65, 0x58 and 0x67 are the
  // ASCII letters e, X and g and stay as they are.
  ASSERT_TRUE(folderUrl.endsWith("/%83e%83X%83g/"));
  EXPECT_EQ(Playerctl({"open", folderUrl}).code, 0);
  ASSERT_TRUE(Until({"status"}, "Playing"));

  const QStringList format = {"metadata", "--format",
                              "{{mpris:trackid}}|{{mpris:length}}|{{xesam:title}}|{{xesam:url}}|"
                              "{{xesam:album}}"};
  // Worked out from the file without its name; the name event has a delta time of 0 and adds
  // nothing to the length.
  const qlonglong midiUs = qlonglong(MidiLengthMs(LongMidi())) * 1000;
  // Title and album arrive as readable text although the file holds Shift-JIS, while the URL keeps
  // the raw bytes. The URL is filled in last, because its own %83 would look like a place marker
  // to a further arg().
  Until(format, QStringLiteral("'/org/ondrel/tonegrove/track/0'|%1|曲名|%2|テスト")
                    .arg(midiUs)
                    .arg(folderUrl + "01.mid"));

  Playerctl({"next"});
  Until(format, QStringLiteral("'/org/ondrel/tonegrove/track/1'|30000000|02.wav|%1|テスト")
                    .arg(folderUrl + "02.wav"));
  Playerctl({"previous"});
  Until({"metadata", "mpris:trackid"}, "'/org/ondrel/tonegrove/track/0'");

  for (const auto& [command, status] : {std::pair{"pause", "Paused"},
                                        {"play", "Playing"},
                                        {"stop", "Stopped"},
                                        {"play", "Playing"}}) {
    SCOPED_TRACE(command);
    Playerctl({command});
    Until({"status"}, status);
  }

  // Quit: the window closes as by its close box (the geometry is saved).
  QDBusConnection client = QDBusConnection::connectToBus(bus.address(), "program-client");
  // A blocking call will do here, because the player is another process and does not need this
  // one's event loop.
  client.call(QDBusMessage::createMethodCall(QString::fromLatin1(kMprisService),
                                             QString::fromLatin1(kMprisPath), kRootIface, "Quit"));
  ASSERT_TRUE(player.waitForFinished(15000)) << "Quit did not end the program";
  QDBusConnection::disconnectFromBus("program-client");
  EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(player.exitCode(), 0);
  // The size is looked for in the settings file as proof that the window went through its ordinary
  // closing.
  EXPECT_NE(app.read("Ondrel.ini").find("WindowHeight="), std::string::npos);
}

TEST_F(MprisProgramTest, NoSessionBusOrATakenNameIsSaidOnceAndThePlayerRunsOn) {
  struct Case {
    const char* what;
    bool useBus;
    const char* said;
  };
  const Case cases[] = {
      {"no bus", false, "OndrelTG: no session bus;"},
      {"name taken", true, "OndrelTG: the name org.mpris.MediaPlayer2.OndrelTG is taken"},
  };
  QDBusConnection other = QDBusConnection::connectToBus(bus.address(), "name-holder");
  // Holds the player's name for the whole test. The first row is not affected, as its program is
  // given no bus.
  ASSERT_TRUE(other.registerService(QString::fromLatin1(kMprisService)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for each row, so that the count below covers this run alone.
    errors.clear();
    Start(c.useBus ? bus.address() : QString());
    ASSERT_TRUE(WaitFor([&] { return ErrorOutput().contains(c.said); }))
        << ErrorOutput().toStdString();
    // It runs on: a second start hands over to it.
    QProcess second;
    // The same environment gives the second start the same runtime and application folders as the
    // first.
    second.setProcessEnvironment(player.processEnvironment());
    second.start(QStringLiteral(TG_OndrelTG_PATH), {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(player.state(), QProcess::Running);
    // Counted after the second start, so a message repeated in the meantime would show.
    EXPECT_EQ(ErrorOutput().count(QString::fromLatin1(c.said)), 1);
    // The next row starts the same QProcess again, which it can do only once this run has ended.
    player.kill();
    player.waitForFinished(5000);
  }
  QDBusConnection::disconnectFromBus("name-holder");
}

}  // namespace
}  // namespace tg::test

#include "mpris_bus_test.moc"
