// TForm1's small commands of the Help and File menus: the help page, the
// about box and the file properties sheet.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include "platform/file_system.h"
#include "shell/fitted_message_box.h"
#include "shell/form1.h"

void TForm1::H1Click() {
  const std::string path = tg::HelpFolder() + "index.html";
  if (!tg::FileExists(path)) {
    engine().ShowError("ヘルプファイルが存在しません。");
    return;
  }
  // The result is ignored, as a shell failure is silent.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
}

void TForm1::About1Click() {
  tg::FittedMessageBox box(QMessageBox::Information, QStringLiteral("情報"), AboutText(),
                           QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

QString TForm1::AboutText() {
  return QStringLiteral(
      "Ondrel Tonegrove ver 1.22\n"
      "\n"
      "ホームページ: ありません（使い方は F1 のヘルプにあります）\n"
      "メール: 受け付けていません\n"
      "著作権 © Ondrel Tonegrove の作者");
}

void TForm1::Property1Click() {
  const tg::PlayerState& st = engine().state;
  if (st.CurrentIndex < 0 || st.CurrentIndex >= st.TrackList.Count()) return;
  const QByteArray path(st.TrackList[st.CurrentIndex].c_str());
  // The desktop's file manager shows the sheet; silent when none answers.
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
  call << QStringList{QUrl::fromLocalFile(QFile::decodeName(path)).toString(QUrl::FullyEncoded)}
       << QString();
  QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}
