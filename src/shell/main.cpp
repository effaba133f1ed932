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
#include "shell/open_sources.h"
#include "shell/single_instance.h"
#include "shell/startup_memory.h"
#include "shell/termination_signals.h"
#include "shell/translations.h"

int main(int argc, char** argv) {
  // Every parameter, joined with single blanks, names one folder or file.
  std::string named;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) named += ' ';
    named += argv[i];
  }
  // One instance per user: a later start hands what it names to the
  // running one (or only brings its window to the front) and ends, before
  // any window system work.
  tg::SingleInstance instance;
  if (!instance.TryBecomeFirst()) {
    // A path that cannot be handed over still brings the window up.
    if (!instance.ActivateFirst(tg::AbsoluteFrom(named))) instance.ActivateFirst();
    return 0;
  }

  // The sound library must leave SIGTERM and SIGINT to the program.
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
  tg::KeepFromLaunchingASessionBus();
  // The font configuration is read while the window system is connected
  // (after the last change to the environment: the helper reads it).
  tg::FontConfigPreload fonts;
  // Music first: a MIDI file to play starts the sound device and its
  // soundfont loading now, alongside the window's start-up.
  if (tg::IsMidiFileName(named))
    tg::PreloadSoundFontFor(tg::RealMediaPort(), tg::ApplicationFolder(), tg::AbsoluteFrom(named));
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
  // Opened as a drop is, when no command runs; the window comes to the front.
  QObject::connect(&instance, &tg::SingleInstance::openRequested, &form,
                   [&form](const QByteArray& path) {
                     form.openSources().Requests().Post(
                         [&form, p = path.toStdString()] { form.openSources().WMDropFiles({p}); });
                   });
  // The session ending closes the window as its close box does, once no
  // command runs; a second signal, or a program still running a while
  // later (a command stuck, a box waiting), ends at once.
  bool signalled = false;
  tg::TerminationSignals ending(
      [&form, &signalled](int) {
        if (signalled) return;
        signalled = true;
        form.openSources().Requests().Post([&form] {
          if (form.close()) QCoreApplication::exit(0);
        });
      },
      /*watchdog=*/true);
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
  // Closed while that ran (its build lets messages run): a quit asked for
  // before the loop would be lost.
  if (form.isHidden()) return 0;
  return app.exec();
}
