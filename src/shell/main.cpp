// OndrelTG: the program's main routine.
#include <QApplication>
#include <string>

#include "shell/form1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("OndrelTG"));
  TForm1::InstallFontSubstitutes();

  TForm1 form;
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
