// The main window's frame and its small behaviours as a user meets them:
// the outer geometry kept over any number of starts (offscreen, and framed
// by a real window manager when one is installed), boxes that stand over
// the window, F1 once, the about box, the time label's room, and the
// position bar's click and hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/format_min_sec.h"
#include "shell/form1.h"
#include "shell/outer_geometry.h"
#include "shell/track_bar.h"
#include "support/control_rows.h"
#include "support/fake_media_port.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

// The values of section [OndrelTG].
std::map<std::string, std::string> IniValues(const std::string& text) {
  std::map<std::string, std::string> m;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return m;
}

std::vector<std::string> Geometry(const TempAppDir& app) {
  auto ini = IniValues(app.read("Ondrel.ini"));
  return {ini["WindowLeft"], ini["WindowTop"], ini["WindowWidth"], ini["WindowHeight"]};
}

// Closes every message box as it comes up and keeps what it showed.
class BoxCloser : public QObject {
 public:
  struct Seen {
    QString caption, text;
    QMessageBox::Icon icon;
    int buttons;
    QWidget* parent;
    bool parentVisible;
    QPoint centre;
  };

  BoxCloser() {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      QWidget* parent = box->parentWidget();
      seen.push_back({box->windowTitle(), box->text(), box->icon(),
                      static_cast<int>(box->buttons().size()), parent,
                      parent && parent->isVisible(), box->frameGeometry().center()});
      box->done(0);
    });
    timer_.start();
  }
  std::vector<Seen> seen;

 private:
  QTimer timer_;
};

class MainWindowFrameTest : public ::testing::Test {
 protected:
  std::unique_ptr<TForm1> Make(UserPrompts* prompts) {
    auto form = std::make_unique<TForm1>(device, prompts);
    form->engine().hooks.UpdateHistoryEntry = [] { return true; };
    form->engine().hooks.ProcessMessages = [] {};
    return form;
  }

  // One track of the given length, started and playing.
  void PlayOneTrack(TForm1& form, const std::string& length) {
    device.TimeFormat("milliseconds").Mode("playing");
    app.write("My Music/01.mid", "track");
    form.state().TrackList.Add(app.file("My Music/01.mid"));
    form.state().LengthList.Add(length);
    form.engine().view.AddList1Item(QStringLiteral("01.mid"), MenuBreak::None);
    form.engine().view.UpdateControls([](ControlState& c) { c = Listed(); });
    form.state().CurrentIndex = 0;
    ASSERT_TRUE(form.engine().StartCurrentTrack());
    device.ClearLog();
  }

  TempAppDir app;
  FakeMediaPort device;
  RecordingPrompts prompts;
};

TEST_F(MainWindowFrameTest, OuterGeometryStaysPutOverManyStarts) {
  struct Case {
    const char* stored;              // the geometry keys before the first start
    std::vector<std::string> saved;  // what every close saves, when known
  };
  const Case cases[] = {
      {"", {}},  // the designed place and size
      {"WindowLeft=300\r\nWindowTop=250\r\nWindowWidth=600\r\nWindowHeight=130\r\n",
       {"300", "250", "600", "130"}},
      {"WindowLeft=-1\r\nWindowTop=40\r\nWindowWidth=-1\r\nWindowHeight=200\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    app.write("Ondrel.ini", std::string("[OndrelTG]\r\n") + c.stored);
    std::vector<std::vector<std::string>> saved;
    for (int start = 0; start < 4; ++start) {
      {
        auto form = Make(&prompts);
        form->show();
        QCoreApplication::processEvents();
        form->close();
      }
      saved.push_back(Geometry(app));
    }
    EXPECT_NE(saved[0][0], "");
    for (int start = 1; start < 4; ++start) EXPECT_EQ(saved[start], saved[0]) << start;
    if (!c.saved.empty()) {
      EXPECT_EQ(saved[0], c.saved);
    }
  }
  EXPECT_TRUE(prompts.errors.empty());
}

// Stored bounds far beyond any screen are fitted to the screen before use,
// and what is saved at the close is the fitted window.
TEST_F(MainWindowFrameTest, HugeOrFarStoredBoundsAreFittedAndNotSavedBack) {
  app.write("Ondrel.ini",
            "[OndrelTG]\r\nWindowLeft=2147483647\r\nWindowTop=-2147483647\r\n"
            "WindowWidth=2147483647\r\nWindowHeight=2147483647\r\n");
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  {
    auto form = Make(&prompts);
    form->show();
    QCoreApplication::processEvents();
    EXPECT_LE(form->width(), screen.width());
    EXPECT_LE(form->height(), screen.height());
    EXPECT_TRUE(form->geometry().intersects(screen));
    form->close();
  }
  const std::vector<std::string> saved = Geometry(app);
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_LE(std::stoll(saved[2]), screen.width());
  EXPECT_LE(std::stoll(saved[3]), screen.height());
  EXPECT_GE(std::stoll(saved[0]), screen.left() - std::stoll(saved[2]));
  EXPECT_LE(std::stoll(saved[0]), screen.right());
  EXPECT_GE(std::stoll(saved[1]), screen.top() - std::stoll(saved[3]));
  EXPECT_LE(std::stoll(saved[1]), screen.bottom());
}

TEST_F(MainWindowFrameTest, OuterBoundsAreTheFrameOnceItIsKnown) {
  app.write("Ondrel.ini",
            "[OndrelTG]\r\nWindowLeft=320\r\nWindowTop=240\r\nWindowWidth=500\r\n"
            "WindowHeight=120\r\n");
  auto form = Make(&prompts);
  form->show();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return OuterGeometry::Frame(form.get()) == QRect(320, 240, 500, 120); }, 5000))
      << OuterGeometry::Frame(form.get()).x() << "," << OuterGeometry::Frame(form.get()).y();
  // The client area lies inside the frame.
  const QMargins m = OuterGeometry::FrameMargins(form.get());
  EXPECT_EQ(form->geometry(), QRect(320, 240, 500, 120).marginsRemoved(m));
}

// Runs the built program under a private X server with openbox, which
// frames and decorates its window.
class FramedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "openbox", "xwininfo", "xprop"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        GTEST_SKIP() << tool << " is not installed";
    ASSERT_TRUE(runtime.isValid());
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    xvfb.setProgram(QStringLiteral("Xvfb"));
    xvfb.setArguments({QStringLiteral("-displayfd"), QString::number(fds[1]),
                       QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
    xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xvfb.setChildProcessModifier([fd = fds[0]] { ::close(fd); });
    xvfb.start();
    ::close(fds[1]);
    std::string number;
    char ch;
    while (::read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    ::close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display = QStringLiteral(":") + QString::fromStdString(number);
    wm.setProcessEnvironment(Environment());
    // openbox runs its start-up command once it manages windows; a window
    // mapped while it still starts can be left unmanaged.
    const QString ready = runtime.filePath(QStringLiteral("wm-ready"));
    wm.start(QStringLiteral("openbox"), {QStringLiteral("--startup"), "touch " + ready});
    ASSERT_TRUE(wm.waitForStarted(5000));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(ready); })) << "openbox did not start";
  }

  void TearDown() override {
    for (QProcess* p : {&player, &wm, &xvfb}) {
      if (p->state() != QProcess::NotRunning) {
        p->terminate();
        if (!p->waitForFinished(5000)) p->kill();
        p->waitForFinished(5000);
      }
    }
  }

  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("ONDREL_APPDIR", QString::fromStdString(app.path()));
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    return env;
  }

  QString X(const char* tool, const QStringList& args) const {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(QString::fromLatin1(tool), args);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }

  static bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > 20000) return false;
      QThread::msleep(50);
    }
    return true;
  }

  // The frame of the program's window as the X server has it: the client
  // area's place and size widened by the frame extents the window manager
  // set. Empty until the window is framed.
  QRect FrameOnScreen() const {
    const QString info = X("xwininfo", {"-name", "Ondrel Tonegrove"});
    const QString extents = X("xprop", {"-name", "Ondrel Tonegrove", "_NET_FRAME_EXTENTS"});
    auto number = [&](const QString& label) {
      const auto m = QRegularExpression(label + QStringLiteral(":\\s*(-?\\d+)")).match(info);
      return m.hasMatch() ? m.captured(1).toInt() : -100000;
    };
    const auto e =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    if (!e.hasMatch() || !info.contains(QStringLiteral("IsViewable"))) return {};
    const int left = e.captured(1).toInt(), right = e.captured(2).toInt();
    const int top = e.captured(3).toInt(), bottom = e.captured(4).toInt();
    if (left + right + top + bottom == 0) return {};
    return QRect(number("Absolute upper-left X") - left, number("Absolute upper-left Y") - top,
                 number("Width") + left + right, number("Height") + top + bottom);
  }

  TempAppDir app;
  QTemporaryDir runtime{QDir::tempPath() + "/ondrel-run-XXXXXX"};
  QProcess xvfb, wm, player;
  QString display;
};

TEST_F(FramedWindowTest, StartsAndClosesLeaveTheSavedFrameUnchanged) {
  std::vector<std::string> first;
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    player.setProcessEnvironment(Environment());
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start(QStringLiteral(TG_OndrelTG_PATH), {});
    ASSERT_TRUE(player.waitForStarted(5000));
    // The frame stands where the settings (or the design) put it.
    const QPoint want =
        start == 0 ? QPoint(197, 110) : QPoint(std::stoi(first[0]), std::stoi(first[1]));
    // Until the window manager reports its frame the client area stands on
    // the saved bounds; then the frame is put there, once.
    QRect frame;
    EXPECT_TRUE(WaitFor([&] {
      frame = FrameOnScreen();
      return frame.topLeft() == want &&
             (start == 0 || frame.size() == QSize(std::stoi(first[2]), std::stoi(first[3])));
    })) << "frame at "
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    if (start == 0) {
      // The frame as it stays once the window manager's extents are known.
      QThread::msleep(800);
      frame = FrameOnScreen();
      EXPECT_EQ(frame.topLeft(), want);
    }
    // Closed as by the close box; the process ends (the wait is generous).
    ASSERT_EQ(::kill(static_cast<pid_t>(player.processId()), SIGTERM), 0);
    ASSERT_TRUE(player.waitForFinished(10000)) << "the player did not end";
    EXPECT_EQ(player.exitCode(), 0);
    const std::vector<std::string> saved = Geometry(app);
    if (start == 0) {
      first = saved;
      EXPECT_EQ(saved[0], "197");
      EXPECT_EQ(saved[1], "110");
      EXPECT_EQ(saved[2], std::to_string(frame.width()));
      EXPECT_EQ(saved[3], std::to_string(frame.height()));
    } else {
      EXPECT_EQ(saved, first);
    }
  }
}

TEST_F(MainWindowFrameTest, F1ShowsItsErrorOnceWhereverTheFocusIs) {
  auto form = Make(nullptr);  // real message boxes
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  BoxCloser boxes;
  form->TimeLabel->setFocusPolicy(Qt::StrongFocus);
  QWidget* const targets[] = {form.get(), form->FolderBtn, form->TimeLabel};
  for (QWidget* target : targets) {
    SCOPED_TRACE(target->objectName().toStdString());
    boxes.seen.clear();
    // The key goes where the focus is: nowhere but the window, or a control.
    if (target != form.get())
      target->setFocus();
    else if (QWidget* focused = QApplication::focusWidget())
      focused->clearFocus();
    QTest::keyClick(target, Qt::Key_F1);
    QTest::qWait(50);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, QString::fromUtf8("ヘルプファイルが存在しません。"));
    EXPECT_EQ(boxes.seen[0].caption, "Ondrel Tonegrove");
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
  }
}

TEST_F(MainWindowFrameTest, AnErrorBoxAtStartUpStandsOverTheShownWindow) {
  std::filesystem::create_directories(app.file("Ondrel.ini"));  // every write fails
  BoxCloser boxes;
  auto form = Make(nullptr);
  ASSERT_EQ(boxes.seen.size(), 1u);
  const BoxCloser::Seen& box = boxes.seen[0];
  EXPECT_EQ(box.parent, form.get());
  EXPECT_TRUE(box.parentVisible);
  EXPECT_TRUE(OuterGeometry::Frame(form.get()).contains(box.centre));
  boxes.seen.clear();
  form->close();
  form.reset();
  EXPECT_EQ(boxes.seen.size(), 1u);  // the geometry write at the end
}

TEST_F(MainWindowFrameTest, AboutBoxSpeaksJapanese) {
  const QStringList lines = TForm1::AboutText().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], "Ondrel Tonegrove ver 1.22");
  EXPECT_EQ(lines[1], "");
  for (int i = 2; i < 5; ++i) {
    SCOPED_TRACE(lines[i].toStdString());
    for (const char* placeholder : {"Made with", "developers", "Copyright"})
      EXPECT_FALSE(lines[i].contains(QLatin1String(placeholder)));
    EXPECT_TRUE(lines[i].contains(QRegularExpression(QStringLiteral("[\\x{3040}-\\x{9fff}]"))));
  }
  auto form = Make(&prompts);
  form->show();
  BoxCloser boxes;
  form->About1Click();
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].caption, QString::fromUtf8("情報"));
  EXPECT_EQ(boxes.seen[0].text, TForm1::AboutText());
  EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Information);
  EXPECT_EQ(boxes.seen[0].buttons, 1);
  EXPECT_EQ(boxes.seen[0].parent, form.get());
}

TEST_F(MainWindowFrameTest, TimeLabelShowsAnyTimeWholeAndNothingOverlaps) {
  auto form = Make(&prompts);
  form->show();
  const QStringList times = {"00:00/00:00", "59:59/59:59", "100:00/123:45", "1234:56/1234:56"};
  for (int width : {412, 700, 120}) {
    for (const QString& time : times) {
      SCOPED_TRACE(time.toStdString() + " at " + std::to_string(width));
      form->resize(width, form->height());
      form->engine().view.SetTimeLabel(time);
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      const QRect label = form->TimeLabel->geometry();
      EXPECT_GE(label.width(), QFontMetrics(form->TimeLabel->font()).horizontalAdvance(time));
      EXPECT_EQ(label.right() + 1, form->ToolBar1->width());
      EXPECT_GE(form->TrackBar1->width(), 40);
      // Every control of the tool bar lies inside it, clear of the others.
      const QList<QWidget*> controls =
          form->ToolBar1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
      for (QWidget* a : controls) {
        EXPECT_TRUE(form->ToolBar1->rect().contains(a->geometry()))
            << a->objectName().toStdString();
        for (QWidget* b : controls) {
          if (a == b) continue;
          EXPECT_FALSE(a->geometry().intersects(b->geometry()))
              << a->objectName().toStdString() << " / " << b->objectName().toStdString();
        }
      }
    }
  }
  // The designed label for a short time.
  form->resize(412, form->height());
  form->engine().view.SetTimeLabel(QStringLiteral("03:05/04:10"));
  QCoreApplication::processEvents();
  EXPECT_EQ(form->TimeLabel->width(), 72);
  EXPECT_EQ(form->TrackBar1->width(), 412 - 72 - 213);
}

TEST_F(MainWindowFrameTest, ClickOnTheGrooveMovesTheHandleAndTheSeekWaitsForTheRelease) {
  auto form = Make(&prompts);
  form->resize(612, form->height());
  form->show();
  QCoreApplication::processEvents();
  PlayOneTrack(*form, "200000");
  TrackBar* bar = form->TrackBar1;
  form->Timer1Timer();
  ASSERT_EQ(bar->Position(), 1000);
  device.ClearLog();

  // Pressed three quarters along the groove: the handle jumps there and is
  // held; nothing is sent yet.
  const QPoint at(bar->width() * 3 / 4, bar->height() / 2);
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_TRUE(bar->isSliderDown());
  const int held = bar->Position();
  EXPECT_NEAR(held, 150000, 200000 / 10);
  EXPECT_TRUE(device.Log().empty());
  EXPECT_EQ(form->TimeLabel->text(), QString::fromStdString(FormatMinSec(held) + "/03:20"));

  // The timer goes on counting, but the handle and the label stay.
  form->Timer1Timer();
  EXPECT_EQ(bar->Position(), held);
  EXPECT_EQ(form->TimeLabel->text(), QString::fromStdString(FormatMinSec(held) + "/03:20"));
  EXPECT_EQ(device.Log(), std::vector<std::string>{"status midifile mode"});

  // The handle follows the pointer; the label follows the handle.
  QTest::mouseMove(bar, QPoint(bar->width() / 4, bar->height() / 2));
  const int moved = bar->Position();
  EXPECT_LT(moved, held);
  EXPECT_EQ(form->TimeLabel->text(), QString::fromStdString(FormatMinSec(moved) + "/03:20"));

  // Let go: the seek goes to where the handle is.
  device.ClearLog();
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier,
                      QPoint(bar->width() / 4, bar->height() / 2));
  EXPECT_FALSE(bar->isSliderDown());
  EXPECT_EQ(device.Log(), (std::vector<std::string>{"status midifile time format",
                                                    "set midifile time format milliseconds",
                                                    "play midifile from " + std::to_string(moved),
                                                    "set midifile time format milliseconds"}));
  EXPECT_EQ(form->state().PositionMs, moved);
  // The timer moves the free handle again.
  form->Timer1Timer();
  EXPECT_EQ(bar->Position(), moved + 1000);
}

}  // namespace
}  // namespace tg::test
