// The built program, started on a folder with "MoveHistory" 1 and a
// history of two folders, plays the folder through and moves on to the
// other one by itself.
#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/ini_store.h"
#include "platform/string_list.h"
#include "support/media_fixtures.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

struct Seen {
  std::vector<std::string> history;
  std::string reloadFile;
  bool operator==(const Seen&) const = default;
};

TEST(MovesOnTest, ProgramPlaysAFolderThroughAndMovesOnToTheNextHistoryFolder) {
  TempAppDir app;
  const std::string a = app.file("A/");
  const std::string b = app.file("B/");
  for (const std::string& path : {a + "a1.wav", a + "a2.wav", b + "b1.wav", b + "b2.wav"}) {
    app.write(path.substr(app.path().size()), "");
    ASSERT_TRUE(WriteWav(path, 1200, 8000, 1));
  }
  app.write("Cache/TGHistory.dat", JoinTextLines({b + "b2.wav", a + "a2.wav"}));
  IniStore(app.file("Ondrel.ini")).WriteIniInteger("OndrelTG", "MoveHistory", 1);
  const std::string run = app.file("run");
  std::filesystem::create_directory(run);
  std::filesystem::permissions(run, std::filesystem::perms::owner_all);

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ONDREL_APPDIR", QString::fromStdString(app.path()));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(run));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("SDL_AUDIODRIVER", "dummy");
  program.setProcessEnvironment(env);
  program.setProgram(QString::fromUtf8(TG_OndrelTG_PATH));
  program.setArguments({QString::fromStdString(app.path() + "A")});
  program.start();
  ASSERT_TRUE(program.waitForStarted(10000));

  // Every distinct state of the history and "ReloadFile" while it runs.
  std::vector<Seen> seen;
  const Seen last{{b + "b1.wav", a + "a1.wav"}, b + "b1.wav"};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (std::chrono::steady_clock::now() < deadline && program.state() == QProcess::Running) {
    Seen now;
    StringList history;
    if (FileExists(app.file("Cache/TGHistory.dat")))
      history.LoadFromFile(app.file("Cache/TGHistory.dat"));
    now.history = history.Items();
    now.reloadFile = IniStore(app.file("Ondrel.ini")).ReadIniString("OndrelTG", "ReloadFile", "");
    if (seen.empty() || !(seen.back() == now)) seen.push_back(now);
    if (now == last) break;
    program.waitForFinished(50);
  }
  const bool running = program.state() == QProcess::Running;
  program.kill();
  program.waitForFinished(10000);
  const std::string output = program.readAllStandardError().toStdString();

  std::string trace;
  for (const Seen& s : seen) {
    trace += "ReloadFile=" + s.reloadFile + " history=";
    for (const std::string& e : s.history) trace += e + ";";
    trace += "\n";
  }
  SCOPED_TRACE(trace + output);
  EXPECT_TRUE(running);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), last);
  // On its way: the first folder at the top with its first and then its
  // second track, the other folder's entry as it was.
  const Seen first{{a + "a1.wav", b + "b2.wav"}, a + "a1.wav"};
  const Seen second{{a + "a2.wav", b + "b2.wav"}, a + "a2.wav"};
  EXPECT_NE(std::find(seen.begin(), seen.end(), first), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), second), seen.end());
}

}  // namespace
}  // namespace tg::test
