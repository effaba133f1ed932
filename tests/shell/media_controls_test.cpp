// The desktop's media controls as a view of the window's player (without a
// bus): the properties they read, the window commands their requests run
// (only while the matching control is enabled), seeking as the bar does,
// and what they are told when something changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QSignalBlocker>
#include <QThread>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/form1.h"
#include "shell/mpris/media_commands.h"
#include "shell/mpris/media_controls.h"
#include "shell/mpris/track_url.h"
#include "shell/open_sources.h"
#include "shell/outside_requests.h"
#include "support/fake_media_port.h"
#include "support/media_fixtures.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

// "テスト" and "曲名" in Shift-JIS: not UTF-8.
const std::string kSjisFolder = "\x83\x65\x83\x58\x83\x67";
const std::string kSjisTitle = "\x8b\xc8\x96\xbc";

// A one-track MIDI file whose track is named name (bytes), one long note.
std::string NamedMidi(const std::string& name) {
  MidiFixture spec;
  spec.format = 0;
  spec.notes = {{0, 480 * 120}};  // 60 s at 120 bpm
  std::string smf = MidiBytes(spec);
  // The Track Name event at tick 0, first in the track; the track's length
  // (big-endian, after "MTrk") grows by as much.
  const std::string meta = std::string("\x00\xFF\x03", 3) + char(name.size()) + name;
  const size_t track = smf.find("MTrk") + 4;
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length = length << 8 | uint8_t(smf[track + i]);
  length += uint32_t(meta.size());
  for (int i = 3; i >= 0; --i, length >>= 8) smf[track + i] = char(length & 0xFF);
  smf.insert(track + 4, meta);
  return smf;
}

QString Str(const QVariant& v) { return v.toString(); }

}  // namespace
}  // namespace tg::test

// Told properties read as "Name=value" in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QVariantMap& map, std::ostream* os) {
  for (auto it = map.cbegin(); it != map.cend(); ++it)
    *os << it.key().toStdString() << "=" << it.value().toString().toStdString() << " ";
}
QT_END_NAMESPACE

namespace tg::test {
namespace {

class MediaControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device.TimeFormat("milliseconds").Length("60000").Mode("playing");
    form = std::make_unique<TForm1>(device, &prompts);
    controls = std::make_unique<MediaControls>(form->engine(), FormCommands(*form));
    controls->onPropertiesChanged = [this](const QVariantMap& m) { told.push_back(m); };
    controls->onSeeked = [this](qlonglong us) { seeks.push_back(us); };
    controls->StartReporting();
  }
  void TearDown() override {
    controls.reset();  // before the window it watches
    form.reset();
    // The temporary folder cannot remove a name that is not UTF-8 itself.
    std::filesystem::remove_all(app.file(kSjisFolder));
  }

  PlayerState& st() { return form->state(); }
  const ControlState& c() { return form->engine().view.Controls(); }
  // Lets the deferred reports run.
  void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  // Lets every queued request run (each waits for the one before).
  void SettleRequests() {
    for (int i = 0; i < 2000 && form->openSources().Requests().Waiting() > 0; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(1);
    }
    Settle();
  }

  // Builds the list of folder sub (with "/") holding names ("x" content).
  void Open(const std::string& sub, const std::vector<std::string>& names) {
    form->LoadPlayList(app.folder(sub, names), "");
    Settle();
    told.clear();
    seeks.clear();
  }

  TempAppDir app;
  FakeMediaPort device;
  RecordingPrompts prompts;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<MediaControls> controls;
  std::vector<QVariantMap> told;
  std::vector<qlonglong> seeks;
};

TEST(FileUrlTest, EveryByteOfAPathSurvivesTheUrlAndBack) {
  struct Case {
    std::string path;
    const char* url;
  };
  const Case cases[] = {
      {"/music/a b#1%.mid", "file:///music/a%20b%231%25.mid"},
      {"/" + kSjisFolder + "/x.mid", "file:///%83e%83X%83g/x.mid"},
      {"/音/A-Z_a.z~09.wav", "file:///%E9%9F%B3/A-Z_a.z~09.wav"},
      {"/", "file:///"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.url);
    EXPECT_EQ(FileUrl(t.path).toStdString(), t.url);
    EXPECT_EQ(PathOfFileUri(QString::fromLatin1(t.url)), t.path);
  }
  struct Uri {
    const char* uri;
    std::optional<std::string> path;
  };
  const Uri uris[] = {
      {"file://localhost/m/x.mid", "/m/x.mid"},
      {"FILE:/m/x.mid", "/m/x.mid"},
      {"file:///m/x.mid?q=1#frag", "/m/x.mid"},
      {"file:///m/音.mid", "/m/音.mid"},  // sent unencoded
      {"file://otherhost/m/x.mid", std::nullopt},
      {"http://host/x.mid", std::nullopt},
      {"file:relative.mid", std::nullopt},
      {"file:///m/a%00b.mid", std::nullopt},
      {"", std::nullopt},
  };
  for (const Uri& u : uris) {
    SCOPED_TRACE(u.uri);
    EXPECT_EQ(PathOfFileUri(QString::fromUtf8(u.uri)), u.path);
  }
}

TEST_F(MediaControlsTest, PropertiesFollowTheWindowsControlsAndTheCurrentTrack) {
  // Nothing loaded: no track, nothing can be done but the modes.
  EXPECT_EQ(controls->PlaybackStatus(), "Stopped");
  EXPECT_TRUE(controls->Metadata().isEmpty());
  EXPECT_EQ(controls->Position(), 0);
  EXPECT_EQ(controls->LoopStatus(), "Playlist");
  EXPECT_FALSE(controls->Shuffle());
  for (bool can : {controls->CanGoNext(), controls->CanGoPrevious(), controls->CanPlay(),
                   controls->CanPause(), controls->CanSeek()})
    EXPECT_FALSE(can);

  // A Shift-JIS track name in a folder whose name is not UTF-8.
  app.write(kSjisFolder + "/01.mid", NamedMidi(kSjisTitle));
  app.write(kSjisFolder + "/02.mid", NamedMidi("Second"));
  form->LoadPlayList(app.file(kSjisFolder + "/"), "");
  Settle();
  const QVariantMap m = controls->Metadata();
  EXPECT_EQ(m.value("mpris:trackid").value<QDBusObjectPath>().path(),
            "/org/ondrel/tonegrove/track/0");
  EXPECT_EQ(m.value("mpris:length").toLongLong(), 60000000);
  EXPECT_EQ(m.value("mpris:length").userType(), QMetaType::LongLong);
  EXPECT_EQ(Str(m.value("xesam:title")), QString::fromUtf8("曲名"));
  EXPECT_EQ(Str(m.value("xesam:url")), FileUrl(app.path()) + "%83e%83X%83g/01.mid");
  EXPECT_EQ(Str(m.value("xesam:album")), QString::fromUtf8("テスト"));

  // Status and the Can* flags by the command just run.
  struct Row {
    const char* command;
    void (TForm1::*run)();
    const char* status;
    bool canPlay, canPause;
  };
  const Row rows[] = {
      {"(started)", nullptr, "Playing", true, true},
      {"pause", &TForm1::PauseBtnClick, "Paused", true, true},
      {"play", &TForm1::PlayBtnClick, "Playing", true, true},
      {"stop", &TForm1::StopBtnClick, "Stopped", true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.command);
    if (r.run) (form.get()->*r.run)();
    EXPECT_EQ(controls->PlaybackStatus(), r.status);
    EXPECT_EQ(controls->CanPlay(), r.canPlay);
    EXPECT_EQ(controls->CanPause(), r.canPause);
    EXPECT_TRUE(controls->CanGoNext());
    EXPECT_TRUE(controls->CanGoPrevious());
    EXPECT_TRUE(controls->CanSeek());
  }

  // An unmeasured length has no mpris:length; TitleStyle 0 titles by name.
  st().LengthList.Put(0, "-1");
  st().TitleStyle = 0;
  EXPECT_FALSE(controls->Metadata().contains("mpris:length"));
  EXPECT_EQ(Str(controls->Metadata().value("xesam:title")), "01.mid");

  form->Close1Click();
  EXPECT_TRUE(controls->Metadata().isEmpty());
  EXPECT_FALSE(controls->CanPlay());
}

TEST_F(MediaControlsTest, RequestsRunTheWindowsCommands) {
  Open("m/", {"a.mid", "b.mid", "c.mid"});
  controls->Next();
  Settle();
  EXPECT_EQ(st().CurrentIndex, 1);
  controls->Previous();
  Settle();
  controls->Previous();
  Settle();
  EXPECT_EQ(st().CurrentIndex, 2);  // wraps as the button does

  // PlayPause is the Space key: pause while playing, play otherwise.
  controls->PlayPause();
  Settle();
  EXPECT_EQ(st().PlayState, Paused);
  controls->PlayPause();
  Settle();
  EXPECT_EQ(st().PlayState, Playing);
  controls->Stop();
  Settle();
  EXPECT_EQ(st().PlayState, Stopped);
  controls->Pause();  // disabled while stopped: nothing
  Settle();
  EXPECT_EQ(st().PlayState, Stopped);
  controls->PlayPause();
  Settle();
  EXPECT_EQ(st().PlayState, Playing);
  device.ClearLog();
  controls->Play();  // already playing: nothing sent
  Settle();
  EXPECT_TRUE(device.Log().empty());

  // LoopStatus: repeat as RepeatBtn switches it; "None" turns it off.
  struct Loop {
    const char* set;
    int repeat;
    const char* reads;
  };
  const Loop loops[] = {{"Track", 1, "Track"},       {"Track", 1, "Track"},
                        {"None", 0, "Playlist"},     {"Track", 1, "Track"},
                        {"Playlist", 0, "Playlist"}, {"None", 0, "Playlist"},
                        {"Bogus", 0, "Playlist"}};
  for (const Loop& l : loops) {
    SCOPED_TRACE(l.set);
    controls->SetLoopStatus(QString::fromLatin1(l.set));
    Settle();
    EXPECT_EQ(st().RepeatMode, l.repeat);
    EXPECT_EQ(form->R1->isChecked(), l.repeat == 1);
    EXPECT_EQ(controls->LoopStatus(), l.reads);
  }

  // Shuffle: random order as RandomBtn switches it (switching it on starts
  // the first track of the new order).
  device.ClearLog();
  controls->SetShuffle(true);
  Settle();
  EXPECT_EQ(st().RandomMode, 1);
  EXPECT_TRUE(form->M1->isChecked());
  EXPECT_EQ(st().CurrentIndex, st().ShuffleOrder[0]);
  EXPECT_NE(std::find(device.Log().begin(), device.Log().end(), "play midifile"),
            device.Log().end());
  controls->SetShuffle(true);
  Settle();
  EXPECT_EQ(st().RandomMode, 1);
  controls->SetShuffle(false);
  Settle();
  EXPECT_EQ(st().RandomMode, 0);
  EXPECT_TRUE(controls->Shuffle() == false);
}

TEST_F(MediaControlsTest, SeeksClampToTheTrackAsTheBarDoesAndAStaleTrackIsIgnored) {
  Open("m/", {"a.mid", "b.mid"});
  const QDBusObjectPath current = MediaControls::TrackId(0);
  struct Seek {
    const char* what;
    std::function<void()> run;
    int32_t bar;  // where the bar and the played position land
  };
  const Seek steps[] = {
      {"+10 s", [&] { controls->Seek(10'000'000); }, 10000},
      {"-3 s", [&] { controls->Seek(-3'000'000); }, 7000},
      {"far back", [&] { controls->Seek(INT64_MIN); }, 0},
      {"far on", [&] { controls->Seek(INT64_MAX); }, 60000},
      {"to 20 s", [&] { controls->SetPosition(current, 20'000'000); }, 20000},
      {"to -1", [&] { controls->SetPosition(current, -1); }, 0},
      {"past the end", [&] { controls->SetPosition(current, 90'000'000); }, 60000},
  };
  std::vector<qlonglong> expected;
  for (const Seek& s : steps) {
    SCOPED_TRACE(s.what);
    device.ClearLog();
    s.run();
    Settle();
    EXPECT_EQ(form->engine().view.TrackBarPosition(), s.bar);
    EXPECT_EQ(st().PositionMs, s.bar);
    EXPECT_EQ(controls->Position(), qlonglong{s.bar} * 1000);
    EXPECT_NE(std::find(device.Log().begin(), device.Log().end(),
                        "play midifile from " + std::to_string(s.bar)),
              device.Log().end());
    expected.push_back(qlonglong{s.bar} * 1000);
  }
  EXPECT_EQ(seeks, expected);

  // A stale or foreign track id changes nothing.
  seeks.clear();
  device.ClearLog();
  controls->SetPosition(MediaControls::TrackId(1), 5'000'000);
  controls->SetPosition(QDBusObjectPath("/org/mpris/MediaPlayer2/TrackList/NoTrack"), 5'000'000);
  Settle();
  EXPECT_EQ(st().PositionMs, 60000);
  EXPECT_TRUE(device.Log().empty());
  EXPECT_TRUE(seeks.empty());

  // Paused, the bar moves and the next play starts from it.
  form->PauseBtnClick();
  controls->SetPosition(current, 30'000'000);
  Settle();
  EXPECT_EQ(controls->Position(), 30'000'000);
  EXPECT_EQ(seeks, (std::vector<qlonglong>{30'000'000}));
}

// Calls made while the window is busy queue up; a call joins the last
// request queued when that is of its kind, never one behind another
// request, so the order of what was asked holds.
TEST_F(MediaControlsTest, CallsJoinOnlyTheLastRequestQueuedOfTheirKind) {
  Open("m/", {"a.mid", "b.mid", "c.mid"});
  // The one-second count is held, so that only the requests move the position.
  const QSignalBlocker noCount(form->Timer1);
  const QDBusObjectPath first = MediaControls::TrackId(0);
  device.ClearLog();
  controls->Seek(10'000'000);
  controls->Seek(5'000'000);  // joins: 15 s
  controls->SetShuffle(true);
  controls->SetShuffle(false);  // joins: random play stays off
  controls->SetPosition(first, 40'000'000);
  controls->SetPosition(first, 30'000'000);  // joins: 30 s
  controls->Next();
  controls->Seek(2'000'000);  // from the position now (0), behind Next
  controls->Seek(3'000'000);  // joins: 5 s
  SettleRequests();
  std::vector<std::string> seeks;
  for (const std::string& command : device.Log())
    if (command.rfind("play midifile from ", 0) == 0) seeks.push_back(command);
  EXPECT_EQ(seeks, (std::vector<std::string>{"play midifile from 15000", "play midifile from 30000",
                                             "play midifile from 5000"}));
  EXPECT_EQ(st().CurrentIndex, 1);
  EXPECT_EQ(st().RandomMode, 0);
  EXPECT_EQ(st().PositionMs, 5000);

  // A request that has run is joined by nothing.
  controls->Seek(1'000'000);
  SettleRequests();
  controls->Seek(1'000'000);
  SettleRequests();
  EXPECT_EQ(st().PositionMs, 7000);
}

TEST_F(MediaControlsTest, ChangedPropertiesAndJumpsAreTold) {
  Open("m/", {"a.mid", "b.mid"});

  form->NextBtnClick();
  Settle();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].keys(), QStringList{"Metadata"});
  EXPECT_EQ(told[0]["Metadata"].toMap()["mpris:trackid"].value<QDBusObjectPath>().path(),
            "/org/ondrel/tonegrove/track/1");

  struct Step {
    const char* what;
    std::function<void()> run;
    QVariantMap changed;
  };
  const Step steps[] = {
      {"pause", [&] { form->PauseBtnClick(); }, {{"PlaybackStatus", "Paused"}}},
      {"stop", [&] { form->StopBtnClick(); }, {{"PlaybackStatus", "Stopped"}, {"CanPause", false}}},
      {"repeat", [&] { form->RepeatBtnClick(); }, {{"LoopStatus", "Track"}}},
      {"loop None", [&] { controls->SetLoopStatus("None"); }, {{"LoopStatus", "Playlist"}}},
      // Asked again for "None": still told that it reads "Playlist".
      {"loop None again", [&] { controls->SetLoopStatus("None"); }, {{"LoopStatus", "Playlist"}}},
      {"play", [&] { form->PlayBtnClick(); }, {{"PlaybackStatus", "Playing"}, {"CanPause", true}}},
      {"a tick", [&] { form->Timer1Timer(); }, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    told.clear();
    s.run();
    Settle();
    if (s.changed.isEmpty()) {
      EXPECT_TRUE(told.empty());
    } else {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0], s.changed);
    }
  }

  // The arrow keys seek (the tick is at 1 s); a repeat restart jumps back
  // to the start.
  EXPECT_TRUE(seeks.empty());
  form->engine().ArrowKeySeek(Qt::Key_Right);
  EXPECT_EQ(seeks, (std::vector<qlonglong>{6'000'000}));
  form->RepeatBtnClick();
  device.Once("status midifile mode", 0, "stopped");
  form->Timer1Timer();
  EXPECT_EQ(seeks, (std::vector<qlonglong>{6'000'000, 0}));
  EXPECT_EQ(st().CurrentIndex, 1);
}

TEST_F(MediaControlsTest, RequestsDuringABuildAreRefused) {
  Open("old/", {"x.mid"});
  controls->SetLoopStatus("Track");
  Settle();
  device.Length("60000");
  bool asked = false;
  std::vector<std::string> duringBuild;
  form->engine().hooks.ProcessMessages = [&] {
    if (!st().Building || asked) return;
    asked = true;
    for (bool can : {controls->CanGoNext(), controls->CanGoPrevious(), controls->CanPlay(),
                     controls->CanPause(), controls->CanSeek()})
      EXPECT_FALSE(can);
    EXPECT_TRUE(controls->Metadata().isEmpty());
    const size_t before = device.Log().size();
    controls->Next();
    controls->Previous();
    controls->Play();
    controls->PlayPause();
    controls->Pause();
    controls->Stop();
    controls->Seek(1'000'000);
    controls->SetLoopStatus("Playlist");
    controls->SetShuffle(true);
    EXPECT_EQ(controls->OpenUri(FileUrl(app.file("old/"))), MediaControls::OpenResult::Building);
    duringBuild.assign(device.Log().begin() + before, device.Log().end());
  };
  form->LoadPlayList(app.folder("new/", {"1.mid", "2.mid", "3.mid"}), "");
  ASSERT_TRUE(asked);
  EXPECT_TRUE(duringBuild.empty()) << duringBuild.front();
  EXPECT_EQ(st().RepeatMode, 1);
  EXPECT_EQ(st().RandomMode, 0);
  EXPECT_EQ(st().CurrentIndex, 0);
  EXPECT_EQ(st().TrackList[0], app.file("new/1.mid"));
}

TEST_F(MediaControlsTest, OpenUriOpensAFolderOrAFileAsADrop) {
  const std::string folder = app.folder("drop/", {"1.mid", "2.mid", "3.mid"});
  EXPECT_EQ(controls->OpenUri(FileUrl(folder)), MediaControls::OpenResult::Opening);
  EXPECT_TRUE(st().TrackList.Empty()) << "opened once the request is answered";
  Settle();
  EXPECT_EQ(st().TrackList.Count(), 3);
  EXPECT_EQ(st().PlayState, Playing);

  EXPECT_EQ(controls->OpenUri(FileUrl(folder + "2.mid")), MediaControls::OpenResult::Opening);
  Settle();
  EXPECT_EQ(st().TrackList.Count(), 1);  // one file: a list of that file
  EXPECT_EQ(controls->OpenUri("http://example.org/x.mid"), MediaControls::OpenResult::NotAFileUri);
  EXPECT_EQ(controls->OpenUri(FileUrl(folder + "missing.mid")), MediaControls::OpenResult::Missing);

  // What is neither a folder nor a regular file is refused at once, and
  // what plays goes on.
  const std::string fifo = app.file("pipe.mid");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", app.file("zero.mid").c_str()), 0);
  ASSERT_EQ(st().PlayState, Playing);
  device.ClearLog();
  for (const std::string& path : {std::string("/dev/zero"), fifo, app.file("zero.mid")}) {
    EXPECT_EQ(controls->OpenUri(FileUrl(path)), MediaControls::OpenResult::NotAFile) << path;
    Settle();
  }
  EXPECT_EQ(st().PlayState, Playing);
  EXPECT_EQ(st().TrackList.Count(), 1);
  for (const std::string& command : device.Log())
    EXPECT_EQ(command.rfind("status ", 0), 0u) << command;  // the timer's look only
}

}  // namespace
}  // namespace tg::test
