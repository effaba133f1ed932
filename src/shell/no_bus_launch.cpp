/*
 * Puts the marker kNoSessionBus into the environment only when SessionBusAddress finds no bus.
 */
#include "shell/no_bus_launch.h"

#include <cstdlib>

#include "shell/mpris/session_bus.h"

namespace tg {

bool KeepFromLaunchingASessionBus() {
  if (!SessionBusAddress().isEmpty()) return false;
  return ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1) == 0;
}

}  // namespace tg
