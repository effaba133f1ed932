// The yardstick of the start-up benchmark: a bare Qt 6 main window of the
// player's size, nothing else.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.resize(412, 90);
  window.show();
  return app.exec();
}
