#pragma once
// file:// URLs of paths, byte for byte: every byte of a path but the
// unreserved characters and "/" is written as %XX, so a name that is not
// UTF-8 keeps its bytes; reading undoes exactly that.
#include <QString>
#include <optional>
#include <string>

namespace tg {

// "file://" and the path's bytes, percent-encoded. path is absolute.
QString FileUrl(const std::string& path);

// The path bytes of a "file:" URI whose host is empty or "localhost"
// ("file:///x", "file://localhost/x", "file:/x"); a query or fragment is
// not part of the path. Nothing for any other URI.
std::optional<std::string> PathOfFileUri(const QString& uri);

}  // namespace tg
