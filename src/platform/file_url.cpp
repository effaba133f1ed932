/*
 * Converts between local file URLs and byte-string paths. The QUrl overload and the list reader
 * both pass encoded bytes to the QByteArray overload, which does the checking; it answers a
 * refused URL with an empty string, and the list reader drops those entries.
 */
#include "platform/file_url.h"

namespace tg {

std::string PathFromFileUrl(const QByteArray& encoded) {
  static const QByteArray kScheme("file:");
  if (encoded.size() < kScheme.size() || encoded.left(kScheme.size()).toLower() != kScheme)
    return {};
  QByteArray rest = encoded.mid(kScheme.size());
  // The path ends where a query or a fragment begins.
  for (const char mark : {'?', '#'}) {
    const qsizetype at = rest.indexOf(mark);
    if (at >= 0) rest.truncate(at);
  }
  if (rest.startsWith("//")) {
    const qsizetype slash = rest.indexOf('/', 2);
    const QByteArray host = rest.mid(2, slash < 0 ? -1 : slash - 2);
    if (!host.isEmpty() && host.toLower() != "localhost") return {};
    if (slash < 0) return {};
    rest = rest.mid(slash);
  }
  if (!rest.startsWith('/')) return {};
  // Decoded after the cuts above, so an escaped mark stays in the name: "/a%23b#c" gives "/a#b".
  const QByteArray path = QByteArray::fromPercentEncoding(rest);
  // A NUL cannot be part of a path.
  if (path.contains('\0')) return {};
  return path.toStdString();
}

std::string PathFromFileUrl(const QUrl& url) {
  if (!url.isValid()) return {};
  return PathFromFileUrl(url.toEncoded(QUrl::FullyEncoded));
}

std::vector<std::string> PathsFromUriList(const QByteArray& list) {
  std::vector<std::string> paths;
  for (QByteArray line : list.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    std::string path = PathFromFileUrl(line);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

QUrl FileUrlFromPath(const std::string& path) {
  return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
}

}  // namespace tg
