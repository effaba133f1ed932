// The yardsticks of the start-up benchmark: a bare Qt 6 main window of the
// player's size, nothing else; with --text, the same window showing one
// line of Japanese text in the player's font (what any window with text
// pays for the system's font configuration and a Japanese font).
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <cstring>

int main(int argc, char** argv) {
  const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QMainWindow window;
  if (text) {
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    window.setCentralWidget(new QLabel(QStringLiteral("演奏リスト 00:00 / 00:00")));
  }
  window.setWindowTitle(QStringLiteral("bare"));
  window.resize(412, 90);
  window.show();
  return app.exec();
}
