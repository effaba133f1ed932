// The installed program: `cmake --install` of this build into a temporary
// DESTDIR, the files it lays out, the desktop entry, metadata and file
// types checked by the desktop's own tools, and the installed player run as
// an ordinary user from a prefix it cannot write: it keeps its settings in
// that user's ~/.config/OndrelTG/ and plays a MIDI file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "shell/app_id.h"

namespace tg::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QThread::msleep(50);
  }
  return true;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every path under root, relative to it.
std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> paths;
  for (const auto& e : fs::recursive_directory_iterator(root))
    paths.insert(fs::relative(e.path(), root).string());
  return paths;
}

// True when the raw float samples at path hold anything but silence.
bool HasSound(const std::string& path) {
  const std::string bytes = ReadFile(path);
  for (size_t i = 0; i + sizeof(float) <= bytes.size(); i += sizeof(float)) {
    float s;
    std::memcpy(&s, bytes.data() + i, sizeof s);
    if (std::fabs(s) > 1e-4f) return true;
  }
  return false;
}

struct ToolRun {
  int code = -1;
  std::string output;
};

ToolRun RunTool(const QString& program, const QStringList& args,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  ToolRun run;
  if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit) run.code = p.exitCode();
  run.output = p.readAll().toStdString();
  return run;
}

// The cmake that configured this build.
QString CMakeOfThisBuild() {
  std::istringstream cache(ReadFile(TG_BINARY_DIR "/CMakeCache.txt"));
  const std::string key = "CMAKE_COMMAND:INTERNAL=";
  for (std::string line; std::getline(cache, line);)
    if (line.rfind(key, 0) == 0) return QString::fromStdString(line.substr(key.size()));
  return {};
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::getuid() != 0) GTEST_SKIP() << "running the player as another user needs root";
    for (const char* tool : {"setpriv", "desktop-file-validate", "appstreamcli"}) {
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        GTEST_SKIP() << tool << " is missing";
    }
    cmake = CMakeOfThisBuild();
    if (cmake.isEmpty()) GTEST_SKIP() << "no CMakeCache.txt in " TG_BINARY_DIR;
    ASSERT_TRUE(stage.isValid());
    ::chmod(stage.path().toUtf8().constData(), 0755);  // the user reaches the prefix
    root = stage.path().toStdString() + "/root";
    prefix = root + "/usr/";
  }

  // cmake --install of this build into root, as the package does.
  void Install() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DESTDIR", QString::fromStdString(root));
    const ToolRun run = RunTool(cmake, {"--install", TG_BINARY_DIR, "--prefix", "/usr"}, env);
    ASSERT_EQ(run.code, 0) << run.output;
  }

  // A home, a runtime folder and a music folder owned by the user.
  std::string UserFolder(const std::string& name) {
    const std::string path = stage.path().toStdString() + "/" + name + "/";
    fs::create_directories(path);
    EXPECT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    ::chmod(path.c_str(), 0700);
    return path;
  }

  QString cmake;
  QTemporaryDir stage{QDir::tempPath() + "/ondrel-install-XXXXXX"};
  std::string root;
  std::string prefix;
};

TEST_F(InstallTest, InstallsTheDesktopPiecesAndTheyPassTheirValidators) {
  Install();
  const std::string id = kAppId;
  std::vector<std::string> expected = {
      "bin/OndrelTG",
      "bin/tgmci",
      "share/OndrelTG/HelpTG/index.html",
      "share/applications/" + id + ".desktop",
      "share/metainfo/" + id + ".metainfo.xml",
      "share/mime/packages/" + id + ".xml",
      "share/icons/hicolor/scalable/apps/" + id + ".svg",
  };
  for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256"})
    expected.push_back("share/icons/hicolor/" + std::string(size) + "x" + size + "/apps/" + id +
                       ".png");
  for (const std::string& file : expected) EXPECT_TRUE(fs::is_regular_file(prefix + file)) << file;
  // Everything lies under the prefix; the two programs are executable.
  for (const auto& top : fs::directory_iterator(root)) EXPECT_EQ(top.path().filename(), "usr");
  for (const char* exe : {"bin/OndrelTG", "bin/tgmci"})
    EXPECT_EQ(::access((prefix + exe).c_str(), X_OK), 0) << exe;

  const ToolRun desktop =
      RunTool("desktop-file-validate", {QString::fromStdString(prefix + expected[3])});
  EXPECT_EQ(desktop.code, 0) << desktop.output;
  EXPECT_EQ(desktop.output, "") << "hints or warnings";
  const ToolRun meta = RunTool("appstreamcli", {"validate", "--no-net", "--pedantic",
                                                QString::fromStdString(prefix + expected[4])});
  EXPECT_EQ(meta.code, 0) << meta.output;

  // The desktop entry offers the program for the RIFF MIDI type the
  // package adds to the database.
  const std::string entry = ReadFile(prefix + expected[3]);
  EXPECT_NE(entry.find("audio/x-rmid;"), std::string::npos);
  if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
    const ToolRun mime =
        RunTool("update-mime-database", {QString::fromStdString(prefix + "share/mime")});
    ASSERT_EQ(mime.code, 0) << mime.output;
    EXPECT_NE(ReadFile(prefix + "share/mime/globs2").find("audio/x-rmid:*.rmi"), std::string::npos);
    const std::string magic = ReadFile(prefix + "share/mime/magic");
    EXPECT_NE(magic.find("[60:audio/x-rmid]"), std::string::npos) << magic;
    EXPECT_NE(magic.find("RMID"), std::string::npos);
  }
}

TEST_F(InstallTest, TheInstalledPlayerPlaysForAnOrdinaryUserFromAReadOnlyPrefix) {
  Install();
  // Read-only for everyone but root, who owns it.
  ASSERT_EQ(RunTool("chmod", {"-R", "a-w", QString::fromStdString(prefix)}).code, 0);
  const std::set<std::string> installed = Tree(root);

  const std::string home = UserFolder("home");
  const std::string runtime = UserFolder("run");
  const std::string music = UserFolder("home/music");
  const std::string track = music + "walk.mid";
  fs::copy_file(TG_SOURCE_DIR "/demo/01 Morning Walk.mid", track);
  ASSERT_EQ(::chown(track.c_str(), kNobody, kNobody), 0);
  const std::string sound = home + "out.raw";

  // A clean environment: no ONDREL_APPDIR, no XDG_CONFIG_HOME.
  QProcessEnvironment env;
  const QProcessEnvironment mine = QProcessEnvironment::systemEnvironment();
  for (const char* keep : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (mine.contains(keep)) env.insert(keep, mine.value(keep));
  env.insert("HOME", QString::fromStdString(home));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("SDL_AUDIODRIVER", "disk");
  env.insert("SDL_DISKAUDIOFILE", QString::fromStdString(sound));
  env.insert("LANG", "C.UTF-8");

  QProcess player;
  player.setProcessEnvironment(env);
  player.setProcessChannelMode(QProcess::MergedChannels);
  player.start("setpriv",
               {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                QString::fromStdString(prefix + "bin/OndrelTG"), QString::fromStdString(track)});
  ASSERT_TRUE(player.waitForStarted(5000));
  const std::string appDir = home + ".config/OndrelTG/";
  const bool played = WaitFor(
      [&] {
        return ReadFile(appDir + "Ondrel.ini").find("ReloadFile=" + track) != std::string::npos &&
               HasSound(sound);
      },
      60000);
  if (player.state() != QProcess::NotRunning)
    ::kill(static_cast<pid_t>(player.processId()), SIGTERM);
  const bool ended = player.waitForFinished(15000);
  if (!ended) player.kill();
  const std::string output = player.readAll().toStdString();
  EXPECT_TRUE(played) << "the track did not play; settings:\n"
                      << ReadFile(appDir + "Ondrel.ini") << "\nsamples: " << fs::exists(sound)
                      << " " << (fs::exists(sound) ? fs::file_size(sound) : 0) << "\noutput:\n"
                      << output;
  ASSERT_TRUE(ended) << output;
  EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(player.exitCode(), 0) << output;
  EXPECT_EQ(QString::fromStdString(output).toLower().indexOf("error"), -1) << output;

  // The settings, written to the end, and the cache live in the user's
  // private folder; the prefix is as it was installed.
  struct stat st {};
  ASSERT_EQ(::stat(appDir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_NE(ReadFile(appDir + "Ondrel.ini").find("WindowHeight="), std::string::npos);
  EXPECT_TRUE(fs::is_directory(appDir + "Cache"));
  EXPECT_EQ(Tree(root), installed);
}

}  // namespace
}  // namespace tg::test
