#pragma once
// File URLs as byte-string paths. A path travels in a URL percent-encoded;
// decoding those bytes (not QUrl::toLocalFile, which turns the path into
// UTF-16 and loses bytes that are not UTF-8) gives back the exact name.
#include <QByteArray>
#include <QUrl>
#include <string>
#include <vector>

namespace tg {

// The path of a local file URL ("file:///a%20b", "file://localhost/a"), its
// percent escapes decoded to bytes; bytes that are not escaped are kept as
// they are. Empty for any other URL (another scheme, a remote host, no
// absolute path).
std::string PathFromFileUrl(const QByteArray& encoded);
std::string PathFromFileUrl(const QUrl& url);

// The local paths of a "text/uri-list" (one URL per line, lines ending in
// CR LF or LF, "#" lines are comments), in order; other URLs are skipped.
std::vector<std::string> PathsFromUriList(const QByteArray& list);

// The file URL of an absolute path, every byte outside the unreserved set
// and "/" percent-encoded.
QUrl FileUrlFromPath(const std::string& path);

}  // namespace tg
