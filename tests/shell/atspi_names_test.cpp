// What a screen reader gets from the running program over AT-SPI: the names
// of the menu items and of the tool-bar controls, read by
// tests/shell/atspi_names.py under a private X server and session bus.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

using Named = std::pair<std::string, std::string>;  // role, name

// Searches PATH and starts nothing.
bool Have(const char* tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

// A Python module cannot be looked up on PATH, so the interpreter is asked to import it; a missing
// module makes it exit with 1. If python3 itself cannot start, waitForFinished returns false and
// the answer is no as well.
bool HavePyatspi() {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST(AtSpiNamesTest, MenuItemsAndControlsAreReadByTheirNamesAlone) {
  if (!Have("Xvfb") || !Have("dbus-run-session") || !HavePyatspi())
    GTEST_SKIP() << "Xvfb, dbus-run-session or python3-pyatspi is missing";
  TempAppDir app;
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  const QString output = runtime.filePath(QStringLiteral("names.txt"));

  QProcess run;
  // The child inherits the environment but gets a runtime folder of its own and neither a bus
  // address nor a display, so it cannot end up reading the desktop the tests were started from.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  env.remove(QStringLiteral("DISPLAY"));
  run.setProcessEnvironment(env);
  // Error output goes through to the test log; standard output is dropped, since the names come
  // back in the file.
  run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  run.setStandardOutputFile(QProcess::nullDevice());
  run.start(QStringLiteral("dbus-run-session"),
            {QStringLiteral("--"), QStringLiteral("/usr/bin/python3"),
             QStringLiteral(TG_SOURCE_DIR "/tests/shell/atspi_names.py"),
             QStringLiteral(TG_OndrelTG_PATH), output});
  ASSERT_TRUE(run.waitForFinished(120000));
  ASSERT_EQ(run.exitCode(), 0) << "the program's tree never came on the accessibility bus";

  QFile file(output);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  std::vector<Named> read;
  // A line is role, tab, name, cut at its first tab. Lines with no tab or with an empty role, and
  // the empty piece after a final newline, are passed over.
  for (const QByteArray& line : file.readAll().split('\n')) {
    const qsizetype tab = line.indexOf('\t');
    if (tab > 0) read.emplace_back(line.left(tab).toStdString(), line.mid(tab + 1).toStdString());
  }

  const Named expected[] = {
      {"menu item", "ファイル(F)"},
      {"menu item", "フォルダを開く(F)"},
      {"menu item", "再生(P)"},
      {"menu item", "一時停止(O)"},
      {"menu item", "停止(S)"},
      {"menu item", "前の曲に戻る(B)"},
      {"menu item", "次の曲に進む(F)"},
      {"menu item", "単曲繰り返し(R)"},
      {"menu item", "設定(E)"},
      {"push button", "演奏フォルダを開く"},
      {"push button", "演奏ファイルを開く"},
      {"push button", "再生"},
      {"push button", "一時停止"},
      {"push button", "停止"},
      {"push button", "前へ"},
      {"push button", "次へ"},
      {"check box", "単曲繰り返し"},
      {"check box", "ランダム演奏"},
  };
  // Order, repeats and further names do not matter. "再生(P)" names both a menu and an item in it,
  // and either one satisfies the row.
  for (const Named& e : expected) {
    SCOPED_TRACE(e.first + " " + e.second);
    EXPECT_NE(std::find(read.begin(), read.end(), e), read.end());
  }
  for (const Named& r : read) {
    SCOPED_TRACE(r.first + " " + r.second);
    EXPECT_FALSE(r.second.empty());
    EXPECT_EQ(r.second.find("\\t"), std::string::npos);  // no shortcut column
  }
}

}  // namespace
}  // namespace tg::test
