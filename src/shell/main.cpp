// OndrelTG: the program's main routine.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle("Ondrel Tonegrove");
  w.show();
  return app.exec();
}
