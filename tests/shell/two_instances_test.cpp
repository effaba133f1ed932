// Two real starts of the program: the second hands over to the first and
// ends; a killed first instance does not stand in the way of the next.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include <filesystem>
#include <functional>
#include <list>

#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QThread::msleep(20);
  }
  return true;
}

class TwoInstancesTest : public ::testing::Test {
 protected:
  ~TwoInstancesTest() override {
    for (QProcess& p : started) {
      if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
      }
    }
  }

  // Starts the program with its own program and runtime folders, in the
  // current folder workDir when one is given.
  QProcess& Start(const QStringList& args = {}, const std::string& workDir = {}) {
    QProcess& p = started.emplace_back();
    if (!workDir.empty()) p.setWorkingDirectory(QString::fromStdString(workDir));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("ONDREL_APPDIR", QString::fromStdString(app.path()));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(TG_OndrelTG_PATH), args);
    EXPECT_TRUE(p.waitForStarted(5000));
    return p;
  }

  std::string SocketPath() const {
    return runtime.path().toStdString() + "/OndrelTG-" + std::to_string(::getuid()) + ".sock";
  }

  TempAppDir app;
  QTemporaryDir runtime{QDir::tempPath() + "/ondrel-run-XXXXXX"};
  std::list<QProcess> started;
};

TEST_F(TwoInstancesTest, SecondStartEndsAndTheFirstKeepsRunning) {
  ASSERT_TRUE(runtime.isValid());
  std::filesystem::create_directories(app.file("music"));
  app.write("music/a.mid", "not really MIDI");

  QProcess& first = Start();
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(SocketPath()); }, 15000));
  ASSERT_TRUE(
      WaitFor([&] { return app.read("Ondrel.ini").find("TgNo=") != std::string::npos; }, 5000));

  QProcess& second = Start({QString::fromStdString(app.file("music"))});
  ASSERT_TRUE(second.waitForFinished(5000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);
  // Neither instance opened the folder.
  EXPECT_EQ(app.read("Ondrel.ini").find("ReloadFile"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(app.file("Cache/TGHistory.dat")));

  // A killed first instance leaves its lock and socket behind.
  first.kill();
  ASSERT_TRUE(first.waitForFinished(5000));
  QProcess& third = Start();
  EXPECT_FALSE(third.waitForFinished(1500)) << "the next start ended instead of running";
  EXPECT_EQ(third.state(), QProcess::Running);
  // It is the first now: a further start hands over to it.
  QProcess& fourth = Start();
  ASSERT_TRUE(fourth.waitForFinished(5000));
  EXPECT_EQ(fourth.exitCode(), 0);
  EXPECT_EQ(third.state(), QProcess::Running);
}

TEST_F(TwoInstancesTest, TheHandOverNeedsNoWindowSystem) {
  ASSERT_TRUE(runtime.isValid());
  QProcess& first = Start();
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(SocketPath()); }, 15000));
  // With a display that cannot be had, a start that made its window would
  // fail; the hand-over does not get that far.
  QProcess& second = started.emplace_back();
  QProcessEnvironment env = first.processEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", ":nonexistent");
  second.setProcessEnvironment(env);
  second.start(QStringLiteral(TG_OndrelTG_PATH), {});
  ASSERT_TRUE(second.waitForFinished(5000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(TwoInstancesTest, TerminationSignalsCloseTheWindowAsItsCloseBoxDoes) {
  ASSERT_TRUE(runtime.isValid());
  // The demo's MIDI pieces play for real (on the silent output).
  std::filesystem::copy(TG_SOURCE_DIR "/demo", app.file("music"));
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    std::filesystem::remove(app.file("Ondrel.ini"));
    QProcess& player = Start({QString::fromStdString(app.file("music"))});
    ASSERT_TRUE(WaitFor(
        [&] { return app.read("Ondrel.ini").find("ReloadFile=") != std::string::npos; }, 15000));
    QThread::msleep(500);  // the track plays now
    ASSERT_EQ(::kill(static_cast<pid_t>(player.processId()), signal), 0);
    ASSERT_TRUE(player.waitForFinished(10000)) << "the player did not end";
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
    // Closed as by its close box: the geometry is saved.
    EXPECT_NE(app.read("Ondrel.ini").find("WindowHeight="), std::string::npos);
  }
}

TEST_F(TwoInstancesTest, ASecondSignalDuringTheFirstBuildEndsTheProgram) {
  ASSERT_TRUE(runtime.isValid());
  // A folder big enough that the command line's build is still running
  // (before the message loop) when the signals come: the first one makes
  // the build ask whether to quit, the second must end the program.
  const std::string folder = app.file("many/");
  std::filesystem::create_directories(folder);
  for (int i = 0; i < 4000; ++i)
    std::filesystem::copy_file(TG_SOURCE_DIR "/demo/01 Morning Walk.mid",
                               folder + std::to_string(10000 + i) + ".mid");
  QProcess& player = Start({QString::fromStdString(folder)});
  QThread::msleep(300);
  ASSERT_EQ(::kill(static_cast<pid_t>(player.processId()), SIGTERM), 0);
  QThread::msleep(300);
  if (player.state() == QProcess::Running) {
    ASSERT_EQ(::kill(static_cast<pid_t>(player.processId()), SIGTERM), 0);
  }
  EXPECT_TRUE(player.waitForFinished(30000)) << "the player did not end";
}

TEST_F(TwoInstancesTest, ASecondStartWithAPathOpensItInTheFirst) {
  ASSERT_TRUE(runtime.isValid());
  std::filesystem::copy(TG_SOURCE_DIR "/demo", app.file("music"));
  QProcess& first = Start();
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(SocketPath()); }, 15000));
  // Named relative to the second start's own current folder.
  QProcess& second = Start({QStringLiteral("music")}, app.path());
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(WaitFor(
      [&] {
        return app.read("Ondrel.ini").find("ReloadFile=" + app.file("music/")) != std::string::npos;
      },
      15000))
      << "the first instance did not open the folder";
  EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(TwoInstancesTest, ATerminationSignalEndsTheProgramWhileABoxWaitsOrACommandIsStuck) {
  ASSERT_TRUE(runtime.isValid());
  // A file the device cannot open (its error box stays open), and a pipe
  // named as a track that nobody writes (reading it never returns).
  app.write("bad/bad.mid", "not a MIDI file");
  std::filesystem::create_directories(app.file("pipe"));
  ASSERT_EQ(::mkfifo(app.file("pipe/stuck.mid").c_str(), 0600), 0);
  for (const char* named : {"bad/bad.mid", "pipe/stuck.mid"}) {
    SCOPED_TRACE(named);
    QProcess& player = Start({QString::fromStdString(app.file(named))});
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(SocketPath()); }, 15000));
    QThread::msleep(1500);  // the window and the box are up, or the read hangs
    ASSERT_EQ(player.state(), QProcess::Running);
    ASSERT_EQ(::kill(static_cast<pid_t>(player.processId()), SIGTERM), 0);
    EXPECT_TRUE(player.waitForFinished(15000)) << "the player did not end";
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
  }
}

TEST_F(TwoInstancesTest, AParameterNamedLikeAQtOptionIsAFolder) {
  ASSERT_TRUE(runtime.isValid());
  const std::string cwd = app.file("here/");
  std::filesystem::create_directories(cwd + "-style");
  std::filesystem::copy(TG_SOURCE_DIR "/demo/04 Chime.wav", cwd + "-style/chime.wav");
  Start({QStringLiteral("-style")}, cwd);
  EXPECT_TRUE(WaitFor(
      [&] { return app.read("Ondrel.ini").find("-style/chime.wav") != std::string::npos; }, 15000))
      << "the folder was not opened";
}

}  // namespace
}  // namespace tg::test
