#pragma once
// With no session bus, the first part of the window system that asks for one
// (accessibility, the global menu) would have the D-Bus library start a bus
// of its own (dbus-launch), which costs the start-up a process and outlives
// the program. Before the QApplication is made, call this: when there is no
// session bus it names the bus "disabled", so asking fails at once instead.
// A bus that exists (DBUS_SESSION_BUS_ADDRESS, or $XDG_RUNTIME_DIR/bus) is
// left to be used.
namespace tg {

// True when it had to disable the bus.
bool KeepFromLaunchingASessionBus();

}  // namespace tg
