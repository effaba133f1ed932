// OndrelTG: the program's main routine.
#include <QApplication>
#include <string>

#include "shell/form1.h"
#include "shell/single_instance.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("OndrelTG"));
  TForm1::InstallFontSubstitutes();

  // One instance per user: a later start brings the running window to the
  // front and ends without opening anything.
  tg::SingleInstance instance;
  if (!instance.TryBecomeFirst()) {
    instance.ActivateFirst();
    return 0;
  }

  TForm1 form;
  QObject::connect(&instance, &tg::SingleInstance::activationRequested, &form, [&form] {
    if (form.isMinimized()) form.showNormal();
    form.raise();
    form.activateWindow();
  });
  // Every parameter, joined with single blanks, names one folder or file.
  std::string named;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) named += ' ';
    named += argv[i];
  }
  form.show();
  if (!named.empty()) {
    form.repaint();
    form.OpenCommandLine(named);
  } else {
    form.AutoPlayAtStart();
  }
  return app.exec();
}
