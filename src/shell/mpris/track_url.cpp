#include "shell/mpris/track_url.h"

#include "platform/file_url.h"

namespace tg {

QString FileUrl(const std::string& path) {
  return QString::fromLatin1(FileUrlFromPath(path).toEncoded(QUrl::FullyEncoded));
}

std::optional<std::string> PathOfFileUri(const QString& uri) {
  // The URI's characters as UTF-8; a client may send non-ASCII unencoded.
  std::string path = PathFromFileUrl(uri.toUtf8());
  if (path.empty()) return std::nullopt;
  return path;
}

}  // namespace tg
