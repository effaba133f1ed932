/*
 * Drives KeepFromLaunchingASessionBus through ways the environment can name a session bus or fail
 * to. Each row sets the address and runtime folder variables, makes the call, then checks the
 * result, the address variable and what SessionBusAddress reports. A row without a bus must end
 * with kNoSessionBus in the variable and an empty reported address; a row with one must leave the
 * variable as it was. The fixture puts both variables back, since the environment is shared by the
 * whole test process.
 */
#include "shell/no_bus_launch.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>

#include "shell/mpris/session_bus.h"

namespace tg {
namespace {

// Keeps DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR as they were.
class SessionBusEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {kAddress, kRuntime})
      if (const char* value = std::getenv(name)) saved_[name == kAddress] = value;
  }
  void TearDown() override {
    for (const char* name : {kAddress, kRuntime}) {
      const auto& value = saved_[name == kAddress];
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }
  static std::string Address() {
    const char* value = std::getenv(kAddress);
    return value ? value : "(unset)";
  }
  static constexpr const char* kAddress = "DBUS_SESSION_BUS_ADDRESS";
  static constexpr const char* kRuntime = "XDG_RUNTIME_DIR";
  // Slot 1 holds the address and slot 0 the runtime folder, as name == kAddress picks the index;
  // nullopt means the variable was not set.
  std::optional<std::string> saved_[2];
  QTemporaryDir runtime_{QDir::tempPath() + "/ondrel-bus-XXXXXX"};
};

TEST_F(SessionBusEnv, OnlyAMissingBusIsDisabled) {
  const std::string runtime = runtime_.path().toStdString();
  // A listening socket where a session's bus lives.
  QTemporaryDir withBus(QDir::tempPath() + "/ondrel-bus-XXXXXX");
  const std::string busPath = withBus.path().toStdString() + "/bus";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // addr starts zeroed and the copy stops one byte short, so the path stays null-terminated.
  busPath.copy(addr.sun_path, sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  struct Case {
    const char* address;  // nullptr: unset
    std::string runtimeDir;
    bool disabled;
  } cases[] = {
      {nullptr, runtime, true},                        // no bus anywhere
      {"", runtime, true},                             // named empty
      {nullptr, "", true},                             // no runtime folder
      {nullptr, withBus.path().toStdString(), false},  // the session's socket
      {"unix:path=/run/user/1/bus", runtime, false},   // named
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address ? c.address : "(unset)") + " " + c.runtimeDir);
    if (c.address)
      setenv(kAddress, c.address, 1);
    else
      unsetenv(kAddress);
    setenv(kRuntime, c.runtimeDir.c_str(), 1);
    // Read after the row's own settings: in the row with only a socket this is "(unset)", and the
    // call must leave it so.
    const std::string before = Address();
    EXPECT_EQ(KeepFromLaunchingASessionBus(), c.disabled);
    if (c.disabled) {
      EXPECT_EQ(Address(), kNoSessionBus);
      EXPECT_TRUE(SessionBusAddress().isEmpty()) << "the player's own services see no bus";
    } else {
      EXPECT_EQ(Address(), before);
      EXPECT_FALSE(SessionBusAddress().isEmpty());
    }
  }
  ::close(fd);
}

}  // namespace
}  // namespace tg
