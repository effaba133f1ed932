// OndrelTG: the program's main routine.
#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "engine/media_port.h"
#include "engine/sound_font_setting.h"
#include "platform/file_system.h"
#include "shell/app_font.h"
#include "shell/font_config_preload.h"
#include "shell/form1.h"
#include "shell/mpris/mpris_service.h"
#include "shell/no_bus_launch.h"
#include "shell/single_instance.h"
#include "shell/startup_memory.h"
#include "shell/termination_signals.h"
#include "shell/translations.h"

int main(int argc, char** argv) {
  // One instance per user: a later start brings the running window to the
  // front and ends without opening anything, before any window system work.
  tg::SingleInstance instance;
  if (!instance.TryBecomeFirst()) {
    instance.ActivateFirst();
    return 0;
  }

  // The sound library must leave SIGTERM and SIGINT to the program.
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
  tg::KeepFromLaunchingASessionBus();
  // The font configuration is read while the window system is connected
  // (after the last change to the environment: the helper reads it).
  tg::FontConfigPreload fonts;
  // Every parameter, joined with single blanks, names one folder or file.
  std::string named;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) named += ' ';
    named += argv[i];
  }
  // Music first: a MIDI file to play starts the sound device and its
  // soundfont loading now, alongside the window's start-up.
  if (tg::IsMidiFileName(named))
    tg::PreloadSoundFontFor(tg::RealMediaPort(), tg::ApplicationFolder());
  // Qt sees only the program's name: every parameter is a path to play,
  // even one named like a Qt option ("-style"). Qt's own settings stay
  // available through its environment variables.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  // The menu bar stays in the window, where its height is part of the
  // window's designed size, on desktops with a global menu too; Qt then
  // does not ask the session bus for one at start.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  QApplication app(qtArgc, qtArgv);
  QApplication::setApplicationName(QStringLiteral("OndrelTG"));
  instance.WatchRequests();
  tg::InstallApplicationFont();
  tg::InstallQtTranslations();
  fonts.Wait();

  TForm1 form;
  QObject::connect(&instance, &tg::SingleInstance::activationRequested, &form, [&form] {
    if (form.isMinimized()) form.showNormal();
    form.raise();
    form.activateWindow();
  });
  // The session ending closes the window as its close box does. While a
  // list is built the window refuses and the build asks whether to quit; a
  // second signal then ends the program at once.
  bool signalled = false;
  bool endNow = false;  // a second signal before the message loop runs
  tg::TerminationSignals ending([&form, &signalled, &endNow](int) {
    if (signalled) {
      endNow = true;
      QCoreApplication::exit(0);
      return;
    }
    signalled = true;
    // The signal may come while the command line's list is still being
    // built, before the message loop runs: the exit waits for the loop.
    if (form.close()) QTimer::singleShot(0, &form, [] { QCoreApplication::exit(0); });
  });
  form.show();
  // Otherwise the sound libraries load at the first media command.
  tg::ReleaseStartupMemoryWhenShown(form);
  tg::MprisService mpris(form);  // on the session bus once the message loop runs
  if (!named.empty()) {
    form.repaint();
    form.OpenCommandLine(named);
  } else {
    form.AutoPlayAtStart();
  }
  // Closed, or told to end, while that ran (its build lets messages run): a
  // quit asked for before the loop would be lost.
  if (form.isHidden() || endNow) return 0;
  return app.exec();
}
