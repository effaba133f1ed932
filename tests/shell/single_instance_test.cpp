/*
 * Checks that one instance per folder wins a lock, listens on a Unix socket there, and hears later
 * starts that ask it to come forward or to open a path. Most tests put two SingleInstance objects
 * on one temporary folder: the first wins TryBecomeFirst, the second loses and calls
 * ActivateFirst, and the request arrives as a signal once the Qt event loop runs. Other processes
 * and users are played by forked children and by files given to another owner. The last group
 * checks which folder UserRuntimeFolder picks for all this.
 */
#include "shell/single_instance.h"

#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

namespace tg {
namespace {

// The folder and its contents vanish with this object, so tests declare it before the instances
// that use it. The path ends in a slash because file names are appended to it directly.
struct Folder {
  QTemporaryDir dir{QDir::tempPath() + "/ondrel-si-XXXXXX"};
  std::string path() const { return dir.path().toStdString() + "/"; }
};

void WriteFile(const std::string& path, const std::string& bytes) {
  // The unnamed stream is closed at the end of the statement, so the bytes are in the file when
  // this returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The id of a process that has ended.
pid_t DeadPid() {
  // The child leaves by _exit so that it doesn't run the test program's exit handlers. The wait
  // matters too: until it is reaped, an ended child still occupies its process id.
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// A socket file with nobody listening, as a killed instance leaves it.
void LeaveDeadSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The copy below adds no end mark. The zeroed address supplies it, which is why the path has to
  // be strictly shorter than the field.
  ASSERT_LT(path.size(), sizeof addr.sun_path);
  path.copy(addr.sun_path, path.size());
  // Binding creates the file and closing the descriptor does not remove it. Since listen was not
  // called, a connection attempt is refused.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
}

// A connection to the socket at path, -1 when none can be made.
int Connect(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  path.copy(addr.sun_path, sizeof addr.sun_path - 1);
  // This succeeds as soon as the listener's queue takes the connection, even before it is
  // accepted. The caller then owns the descriptor.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  ::close(fd);
  return -1;
}

// True when the other end closed fd: its read sees the end.
bool ClosedByPeer(int fd) {
  char c;
  // An open but silent connection gives -1 instead of blocking, thanks to MSG_DONTWAIT, and so
  // counts as not closed.
  return ::recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

// Activates `first` from `second` and waits for the request to arrive.
bool Activates(SingleInstance& first, SingleInstance& second) {
  // The spy has to exist before the request is sent. The count is tested before waiting because
  // the signal may already have come during ActivateFirst, and wait only notices new ones. A
  // second signal for one request makes this false.
  QSignalSpy spy(&first, &SingleInstance::activationRequested);
  if (!second.ActivateFirst()) return false;
  return spy.count() == 1 || (spy.wait(3000) && spy.count() == 1);
}

TEST(SingleInstance, FirstWinsAndLaterStartActivatesIt) {
  Folder base;
  SingleInstance first(base.path());
  ASSERT_TRUE(first.TryBecomeFirst());
  EXPECT_TRUE(first.IsListening());

  struct stat st {};
  // lstat does not follow links, so a link to a socket would fail the next check.
  ASSERT_EQ(::lstat(first.SocketPath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // The mask 077 picks out the rights of group and others: mode 0600 gives 0, while 0755 would
  // give 055.
  EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is for its user only";

  SingleInstance second(base.path());
  EXPECT_FALSE(second.TryBecomeFirst());
  EXPECT_TRUE(Activates(first, second));
  EXPECT_TRUE(Activates(first, second)) << "every later start is heard";
}

TEST(SingleInstance, EndedInstanceLeavesTheNameFree) {
  Folder base;
  {
    SingleInstance first(base.path());
    // The end of this block destroys the instance, which frees the lock and the socket name for
    // the next one.
    ASSERT_TRUE(first.TryBecomeFirst());
  }
  SingleInstance next(base.path());
  EXPECT_TRUE(next.TryBecomeFirst());
  EXPECT_TRUE(next.IsListening());
}

TEST(SingleInstance, LeftoversOfAKilledInstanceAreRecovered) {
  Folder base;
  // The probe only supplies the paths; it does not try for the lock.
  SingleInstance probe(base.path());
  // The file names a process that has ended, and nobody holds a lock on it, so its mere presence
  // must not keep a new instance out.
  WriteFile(probe.LockPath(), std::to_string(DeadPid()) + "\n" +
                                  QCoreApplication::applicationName().toStdString() + "\n" +
                                  QSysInfo::machineHostName().toStdString() + "\n");
  LeaveDeadSocket(probe.SocketPath());

  SingleInstance first(base.path());
  ASSERT_TRUE(first.TryBecomeFirst());
  EXPECT_TRUE(first.IsListening());
  SingleInstance second(base.path());
  EXPECT_FALSE(second.TryBecomeFirst());
  EXPECT_TRUE(Activates(first, second));
}

TEST(SingleInstance, ALockHeldByALiveProcessStandsUntilItEnds) {
  Folder base;
  SingleInstance probe(base.path());
  // Another process holds the lock (as a running instance does) and keeps
  // it until told to end.
  int ready[2], quit[2];
  // The child reports over ready that it has the lock, and the parent tells it over quit to end.
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(quit), 0);
  const pid_t holder = ::fork();
  // Each way out of this branch is an _exit, so the child doesn't return into the test runner.
  if (holder == 0) {
    const int fd = ::open(probe.LockPath().c_str(), O_RDWR | O_CREAT, 0600);
    const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
    if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
    char c;
    // A read that fails, for instance when a signal interrupts it, is tried again. The parent's
    // byte ends the loop, and the exit then releases the lock.
    while (::read(quit[0], &c, 1) < 0) {
    }
    ::_exit(0);
  }
  char ok = 0;
  // Reading here blocks until the child has answered, so the attempt below can't come before the
  // lock is taken.
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  {
    SingleInstance later(base.path());
    EXPECT_FALSE(later.TryBecomeFirst());
  }
  ASSERT_EQ(::write(quit[1], "q", 1), 1);
  ::waitpid(holder, nullptr, 0);
  for (int fd : {ready[0], ready[1], quit[0], quit[1]}) ::close(fd);

  SingleInstance next(base.path());
  EXPECT_TRUE(next.TryBecomeFirst()) << "the lock ends with its process";
  EXPECT_TRUE(next.IsListening());
}

TEST(SingleInstance, ARemovedSocketIsMadeAgain) {
  Folder base;
  SingleInstance first(base.path());
  ASSERT_TRUE(first.TryBecomeFirst());
  ASSERT_EQ(::unlink(first.SocketPath().c_str()), 0);  // a cleaner in the folder
  // The watchdog notices and listens again.
  struct stat st {};
  // The wait goes in steps of 50 ms, up to four times the relisten interval. qWait keeps the event
  // loop running, which a plain sleep would not. If the socket never returns, st stays zeroed and
  // the check after the loop fails.
  for (int waited = 0; ::lstat(first.SocketPath().c_str(), &st) != 0 && waited < 4 * kRelistenMs;
       waited += 50)
    QTest::qWait(50);
  ASSERT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);
  SingleInstance second(base.path());
  EXPECT_FALSE(second.TryBecomeFirst());
  EXPECT_TRUE(Activates(first, second));
}

TEST(SingleInstance, OurRegularFileAtTheSocketNameIsReplaced) {
  Folder base;
  SingleInstance first(base.path());
  // The path is known before TryBecomeFirst, so the file can be put in the way first. A socket
  // can't be bound to a name that exists.
  WriteFile(first.SocketPath(), "junk");
  ASSERT_TRUE(first.TryBecomeFirst());
  SingleInstance second(base.path());
  EXPECT_FALSE(second.TryBecomeFirst());
  EXPECT_TRUE(Activates(first, second));
}

TEST(SingleInstance, NoFirstInstanceToActivate) {
  Folder base;
  SingleInstance lone(base.path());
  EXPECT_FALSE(lone.ActivateFirst());  // nothing there
  LeaveDeadSocket(lone.SocketPath());
  EXPECT_FALSE(lone.ActivateFirst());  // nobody listening
}

TEST(SingleInstance, OnlyTheActivationLineCounts) {
  Folder base;
  SingleInstance first(base.path());
  ASSERT_TRUE(first.TryBecomeFirst());
  QSignalSpy spy(&first, &SingleInstance::activationRequested);
  // The second text lacks its line break, and the third loses its first letter through substr,
  // giving "CTIVATE". The third and fourth also show that a proper line following a wrong one does
  // not count.
  for (const std::string& text :
       {std::string("HELLO\n"), std::string("ACTIVATE"),
        std::string("ACTIVATE\nACTIVATE\n").substr(1), std::string(200, 'A') + "\nACTIVATE\n"}) {
    const int fd = Connect(first.SocketPath());
    ASSERT_GE(fd, 0);
    // MSG_NOSIGNAL turns a connection closed by the other end into an error return; otherwise the
    // SIGPIPE would end the test program.
    ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), ssize_t(text.size()));
    ::close(fd);
  }
  // A proper request after them is the only one heard.
  SingleInstance second(base.path());
  ASSERT_TRUE(second.ActivateFirst());
  ASSERT_TRUE(spy.wait(3000));
  // This gives a signal that is still on its way the chance to arrive and spoil the count.
  QCoreApplication::processEvents();
  EXPECT_EQ(spy.count(), 1);
}

// An open request is the word OPEN, a byte count, a line break and then exactly that many bytes,
// so the path itself may contain line breaks. The text with the NUL is built with its length, 7
// bytes of header plus 4 of path, because a plain literal would end at the NUL.
TEST(SingleInstance, AnOpenRequestCarriesOneAbsolutePathOfAnyBytes) {
  Folder base;
  SingleInstance first(base.path());
  ASSERT_TRUE(first.TryBecomeFirst());
  QSignalSpy opened(&first, &SingleInstance::openRequested);
  QSignalSpy activated(&first, &SingleInstance::activationRequested);
  // Malformed: each is dropped.
  const std::string bad[] = {
      "OPEN 5\n/a/b",                                   // shorter than said
      "OPEN 3\n/a/b",                                   // longer than said
      "OPEN 3\nabc",                                    // not absolute
      std::string("OPEN 4\n/a\0b", 11),               // a NUL
      "OPEN 0\n",                                       // empty
      "OPEN x\n/a",                                     // no length
      "OPEN 99999\n/",                                  // too long
      "OPEN 2\n/aACTIVATE\n",                          // two requests
  };
  for (const std::string& text : bad) {
    const int fd = Connect(first.SocketPath());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), ssize_t(text.size()));
    ::close(fd);
  }
  SingleInstance second(base.path());
  EXPECT_FALSE(second.ActivateFirst("relative/x.mid"));
  // The slash plus kMaxOpenPath letters is one byte over the limit. The sender refuses this path
  // and the relative one itself, by returning false.
  EXPECT_FALSE(second.ActivateFirst("/" + std::string(kMaxOpenPath, 'a')));
  // The space after \x65 ends the hex escape; without it the d of dir would be read as another hex
  // digit.
  const std::string path = "/m\x83\x65 dir\n/x.mid";  // not UTF-8, a line break
  ASSERT_TRUE(second.ActivateFirst(path));
  ASSERT_TRUE(opened.wait(3000));
  // The extra time lets a wrongly accepted request show up before the signals are counted.
  QTest::qWait(100);
  ASSERT_EQ(opened.count(), 1);
  // The path travels as a QByteArray, so bytes that are not valid text survive and can be compared
  // one by one.
  EXPECT_EQ(opened.at(0).at(0).toByteArray().toStdString(), path);
  EXPECT_EQ(activated.count(), 0);
}

TEST(SingleInstance, AbsoluteFromUsesTheCurrentFolder) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // No second slash is added at the root: from "/" the result is "/x/y.mid", from "/tmp" it is
  // "/tmp/x/y.mid".
  EXPECT_EQ(AbsoluteFrom("x/y.mid"), std::string(cwd) + (std::string(cwd) == "/" ? "" : "/") + "x/y.mid");
  EXPECT_EQ(AbsoluteFrom("/a/b"), "/a/b");
  EXPECT_EQ(AbsoluteFrom(""), "");
}

TEST(SingleInstance, IdleConnectionsNeitherPileUpNorBlockActivation) {
  Folder base;
  SingleInstance first(base.path());
  ASSERT_TRUE(first.TryBecomeFirst());
  // Many connections that never send a line; beyond the first few the
  // oldest are closed at once.
  std::vector<int> idle;
  for (int i = 0; i < 40; ++i) {
    const int fd = Connect(first.SocketPath());
    if (fd >= 0) idle.push_back(fd);
    // Running the loop between connections lets the first instance accept them and drop old ones
    // as it goes.
    QCoreApplication::processEvents();
  }
  ASSERT_FALSE(idle.empty());
  QCoreApplication::processEvents();
  int open = 0;
  // Each connection not yet closed adds 1, since the bool counts as 0 or 1.
  for (const int fd : idle) open += !ClosedByPeer(fd);
  EXPECT_LE(open, kMaxOpenRequests);
  // While a peer holds them, a real start is still heard, twice.
  for (int i = 0; i < 2; ++i) {
    SingleInstance second(base.path());
    EXPECT_TRUE(Activates(first, second));
  }
  // Once their time is up they are closed, and a later start is heard.
  QTest::qWait(kRequestTimeoutMs + 500);
  open = 0;
  for (const int fd : idle) {
    open += !ClosedByPeer(fd);
    ::close(fd);
  }
  EXPECT_EQ(open, 0);
  EXPECT_TRUE(first.IsListening());
  SingleInstance second(base.path());
  EXPECT_TRUE(Activates(first, second));
}

// Things of another user: only root can make them here.
class ForeignOwned : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running at all.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  }
  static void GiveAway(const std::string& path) {
    // lchown changes a link itself rather than its target. The id only has to differ from that of
    // root, who runs these tests.
    ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
  }
};

TEST(OwnerOf, TellsOursForeignAndMissing) {
  Folder base;
  EXPECT_EQ(OwnerOf(base.path()), PathOwner::Ours);
  EXPECT_EQ(OwnerOf(base.path() + "none"), PathOwner::Missing);
  // The root folder belongs to root, so it is foreign only when the test runs as someone else.
  if (::getuid() != 0) {
    EXPECT_EQ(OwnerOf("/"), PathOwner::Foreign);
  }
  // A link is judged by itself, not by what it points to.
  const std::string link = base.path() + "link";
  ASSERT_EQ(::symlink("/", link.c_str()), 0);
  EXPECT_EQ(OwnerOf(link), PathOwner::Ours);
}

TEST_F(ForeignOwned, SocketOfAnotherUserIsNeitherRemovedNorTrusted) {
  Folder base;
  SingleInstance first(base.path());
  LeaveDeadSocket(first.SocketPath());
  GiveAway(first.SocketPath());
  EXPECT_EQ(OwnerOf(first.SocketPath()), PathOwner::Foreign);

  ASSERT_TRUE(first.TryBecomeFirst());  // the lock still decides
  // The foreign socket file occupies the name, so this instance holds the lock but can't be
  // reached by later starts.
  EXPECT_FALSE(first.IsListening());
  EXPECT_EQ(OwnerOf(first.SocketPath()), PathOwner::Foreign) << "left in place";
  SingleInstance second(base.path());
  EXPECT_FALSE(second.TryBecomeFirst());
  EXPECT_FALSE(second.ActivateFirst());
}

TEST_F(ForeignOwned, ListeningSocketOfAnotherUserIsNotContacted) {
  Folder base;
  SingleInstance probe(base.path());
  // Non-blocking, so that the accept below returns at once when nobody has connected.
  const int stranger = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  probe.SocketPath().copy(addr.sun_path, sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(stranger, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Since this socket really listens, a connection would succeed; the false below has to come from
  // the check of its owner.
  ASSERT_EQ(::listen(stranger, 4), 0);
  GiveAway(probe.SocketPath());
  EXPECT_FALSE(probe.ActivateFirst());
  EXPECT_LT(::accept(stranger, nullptr, nullptr), 0) << "no connection came";
  ::close(stranger);
}

TEST_F(ForeignOwned, RequestFromAnotherUserIsIgnored) {
  Folder base;
  SingleInstance first(base.path());
  ASSERT_TRUE(first.TryBecomeFirst());
  QSignalSpy spy(&first, &SingleInstance::activationRequested);
  // Open the way for the other user, so that only the peer check stands.
  ::chmod(base.dir.path().toLocal8Bit().constData(), 0755);
  ::chmod(first.SocketPath().c_str(), 0777);

  // The address is filled in before the fork, which leaves the child little more than system calls
  // to make.
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  first.SocketPath().copy(addr.sun_path, sizeof addr.sun_path - 1);
  const pid_t child = ::fork();
  if (child == 0) {
    // The group has to change first, because after setuid the process no longer has the right to
    // do it. The different exit codes show the parent which step failed.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(3);
    const bool sent = ::write(fd, "ACTIVATE\n", 9) == 9;
    ::close(fd);
    ::_exit(sent ? 0 : 4);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user's request did not get through";

  // Our own request after it is the only one heard.
  SingleInstance second(base.path());
  ASSERT_TRUE(second.ActivateFirst());
  // The child's request was queued before this one, so a single signal means that the child's was
  // dropped.
  ASSERT_TRUE(spy.wait(3000));
  QCoreApplication::processEvents();
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(ForeignOwned, LockFileOfAnotherUserIsLeftAlone) {
  Folder base;
  SingleInstance first(base.path());
  WriteFile(first.LockPath(), std::to_string(DeadPid()) + "\nx\n\n");
  GiveAway(first.LockPath());
  // The bytes are compared as well as the owner, because rewriting the file in place would leave
  // the owner unchanged.
  const std::string before = ReadFile(first.LockPath());
  EXPECT_TRUE(first.TryBecomeFirst());  // runs, unguarded
  EXPECT_EQ(OwnerOf(first.LockPath()), PathOwner::Foreign);
  EXPECT_EQ(ReadFile(first.LockPath()), before);
}

// Sets or clears XDG_RUNTIME_DIR for one test.
class RuntimeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The optional keeps an unset variable apart from one set to an empty string, so that TearDown
    // can restore either.
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved_ = old;
  }
  void TearDown() override {
    if (saved_)
      setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }
  std::optional<std::string> saved_;
  Folder tmp_;
  // This is built from tmp_ and so has to be declared after it. For user id 1000 the name ends in
  // "OndrelTG-1000/".
  const std::string fallback_ = tmp_.path() + "OndrelTG-" + std::to_string(::getuid()) + "/";
};

TEST_F(RuntimeFolder, XdgRuntimeDirOfOursIsUsed) {
  // QTemporaryDir makes its folder accessible to the owner only, which is needed here: a folder
  // with mode 0755 is passed over.
  Folder xdg;
  setenv("XDG_RUNTIME_DIR", xdg.dir.path().toLocal8Bit().constData(), 1);
  EXPECT_EQ(UserRuntimeFolder(tmp_.path()), xdg.path());
}

TEST_F(RuntimeFolder, FallbackIsCreatedPrivate) {
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(UserRuntimeFolder(tmp_.path()), fallback_);
  struct stat st {};
  ASSERT_EQ(::lstat(fallback_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // An existing one of ours that others could enter is closed again.
  ::chmod(fallback_.c_str(), 0755);
  EXPECT_EQ(UserRuntimeFolder(tmp_.path()), fallback_);
  ASSERT_EQ(::lstat(fallback_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(RuntimeFolder, FallbackThatIsALinkIsRefused) {
  unsetenv("XDG_RUNTIME_DIR");
  Folder target;
  // The trailing slash is cut off because the link has to be created under the bare name.
  const std::string name = fallback_.substr(0, fallback_.size() - 1);
  ASSERT_EQ(::symlink(target.dir.path().toLocal8Bit().constData(), name.c_str()), 0);
  // The link is not followed: the folder in the home is used instead.
  Folder home;
  EXPECT_EQ(UserRuntimeFolder(tmp_.path(), home.path()), home.path() + ".cache/OndrelTG/");
  // With no home to fall back on, none.
  const std::string file = home.path() + "file";
  WriteFile(file, "");
  // No folder can be made below a regular file, whoever runs the test; missing permissions would
  // not stop root.
  EXPECT_EQ(UserRuntimeFolder(tmp_.path(), file), "");
}

TEST_F(RuntimeFolder, ForeignFoldersAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  Folder xdg, home;
  ASSERT_EQ(::chown(xdg.dir.path().toLocal8Bit().constData(), 65534, 65534), 0);
  setenv("XDG_RUNTIME_DIR", xdg.dir.path().toLocal8Bit().constData(), 1);
  // This call also creates the fallback folder, which the next step needs in order to give it
  // away.
  EXPECT_EQ(UserRuntimeFolder(tmp_.path(), home.path()), fallback_)
      << "a foreign XDG_RUNTIME_DIR is passed over";

  // Another user made the folder in /tmp first: the home folder is used.
  const std::string name = fallback_.substr(0, fallback_.size() - 1);
  ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
  const std::string own = home.path() + ".cache/OndrelTG/";
  EXPECT_EQ(UserRuntimeFolder(tmp_.path(), home.path()), own);
  struct stat st {};
  ASSERT_EQ(::lstat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Two instances there still find each other.
  SingleInstance first(UserRuntimeFolder(tmp_.path(), home.path()));
  ASSERT_TRUE(first.TryBecomeFirst());
  SingleInstance second(UserRuntimeFolder(tmp_.path(), home.path()));
  EXPECT_FALSE(second.TryBecomeFirst());
  EXPECT_TRUE(Activates(first, second));
}

TEST_F(RuntimeFolder, AnXdgRuntimeDirOpenToOthersIsPassedOver) {
  Folder xdg;
  ::chmod(xdg.dir.path().toLocal8Bit().constData(), 0755);
  setenv("XDG_RUNTIME_DIR", xdg.dir.path().toLocal8Bit().constData(), 1);
  EXPECT_EQ(UserRuntimeFolder(tmp_.path()), fallback_);
  // A link to a folder of ours is no folder of ours either.
  Folder links;
  const std::string link = links.path() + "run";
  ::chmod(xdg.dir.path().toLocal8Bit().constData(), 0700);
  // The mode is back to 0700, so the link is the only reason left for passing the folder over.
  ASSERT_EQ(::symlink(xdg.dir.path().toLocal8Bit().constData(), link.c_str()), 0);
  setenv("XDG_RUNTIME_DIR", link.c_str(), 1);
  EXPECT_EQ(UserRuntimeFolder(tmp_.path()), fallback_);
}

}  // namespace
}  // namespace tg
