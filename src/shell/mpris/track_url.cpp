#include "shell/mpris/track_url.h"

#include <QByteArray>

namespace tg {

QString FileUrl(const std::string& path) {
  const QByteArray encoded = QByteArray::fromStdString(path).toPercentEncoding("/");
  return QStringLiteral("file://") + QString::fromLatin1(encoded);
}

std::optional<std::string> PathOfFileUri(const QString& uri) {
  // The URI's characters as UTF-8; a client may send non-ASCII unencoded.
  QByteArray text = uri.toUtf8();
  if (!text.left(5).toLower().startsWith("file:")) return std::nullopt;
  text.remove(0, 5);
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '?' || text[i] == '#') {
      text.truncate(i);
      break;
    }
  }
  if (text.startsWith("//")) {
    const qsizetype slash = text.indexOf('/', 2);
    const QByteArray host = text.mid(2, slash < 0 ? -1 : slash - 2);
    if (!host.isEmpty() && host.toLower() != "localhost") return std::nullopt;
    text = slash < 0 ? QByteArray() : text.mid(slash);
  }
  if (!text.startsWith('/')) return std::nullopt;
  const QByteArray path = QByteArray::fromPercentEncoding(text);
  if (path.contains('\0')) return std::nullopt;  // no file name holds one
  return path.toStdString();
}

}  // namespace tg
