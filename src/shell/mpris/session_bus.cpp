/*
 * Reads the environment and makes one stat call, without connecting to the bus. A non-empty
 * DBUS_SESSION_BUS_ADDRESS is returned as it stands; only the fallback socket's path is escaped by
 * UnixSocketAddress.
 */
#include "shell/mpris/session_bus.h"

#include <sys/stat.h>

#include <QByteArray>
#include <cstdlib>
#include <cstring>

namespace tg {

QString UnixSocketAddress(const QByteArray& path) {
  // Bytes other than these are written %XX in an address value.
  static const char kPlain[] = "-_/.\\*";
  QByteArray value;
  for (const char ch : path) {
    // Where char is signed, a byte above 0x7F would be negative and not give two hex digits; as
    // unsigned, 0xC3 becomes "%c3".
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        (c != 0 && std::strchr(kPlain, c))) {
      value += ch;
    } else {
      value += '%';
      value += QByteArray::number(c, 16).rightJustified(2, '0');
    }
  }
  return QStringLiteral("unix:path=") + QString::fromLatin1(value);
}

QString SessionBusAddress() {
  const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // The marker counts as no bus, and the fallback socket is then not tried.
  if (named && std::strcmp(named, kNoSessionBus) == 0) return {};
  if (named && *named) return QString::fromLocal8Bit(named);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return {};
  const QByteArray socket = QByteArray(runtime) + "/bus";
  struct stat st {};
  if (::stat(socket.constData(), &st) != 0 || !S_ISSOCK(st.st_mode)) return {};
  return UnixSocketAddress(socket);
}

}  // namespace tg
