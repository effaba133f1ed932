#pragma once
// Where the user's session bus is, found without ever starting one (no
// autolaunch): the address DBUS_SESSION_BUS_ADDRESS names, else the socket
// $XDG_RUNTIME_DIR/bus when it exists; empty when there is no session bus.
#include <QString>

namespace tg {

QString SessionBusAddress();

// The address that stands for "no session bus": set by the program when there
// is none, so that no part of it starts one (see no_bus_launch.h).
inline constexpr char kNoSessionBus[] = "disabled:";

// A D-Bus address of the Unix socket at path (bytes escaped as the address
// syntax asks).
QString UnixSocketAddress(const QByteArray& path);

}  // namespace tg
