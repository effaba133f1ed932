#include "shell/single_instance.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QtDebug>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tg {
namespace {

constexpr int kConnectMs = 2000;

// The user id at the other end of a connected local socket.
bool PeerIsUs(int fd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return len == sizeof cred && cred.uid == ::getuid();
}

// The socket address of path; false when the path is too long for one.
bool Address(const std::string& path, sockaddr_un& addr) {
  addr = {};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  path.copy(addr.sun_path, path.size());
  return true;
}

}  // namespace

PathOwner OwnerOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return PathOwner::Missing;
  return st.st_uid == ::getuid() ? PathOwner::Ours : PathOwner::Foreign;
}

namespace {

// A real folder (no link) of ours that others cannot enter.
bool IsPrivateFolder(const std::string& dir) {
  struct stat st {};
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

// Makes dir (mode 0700) unless it exists; then accepts it only as a real
// folder of ours, closing it to others when it was open.
bool MakePrivateFolder(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    return false;
  return (st.st_mode & 077) == 0 || ::chmod(dir.c_str(), 0700) == 0;
}

std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

std::string UserRuntimeFolder(const std::string& tmpRoot, std::string home) {
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/') {
    const std::string dir = WithSlash(xdg);
    if (IsPrivateFolder(dir.substr(0, dir.size() > 1 ? dir.size() - 1 : 1))) return dir;
  }
  const std::string tmp = tmpRoot + "OndrelTG-" + std::to_string(::getuid());
  if (MakePrivateFolder(tmp)) return tmp + "/";
  // Someone else holds that name: a folder in the user's home instead.
  if (home.empty()) {
    const char* env = std::getenv("HOME");
    if (!env || env[0] != '/') return {};
    home = env;
  }
  home = WithSlash(home);
  ::mkdir((home + ".cache").c_str(), 0700);
  const std::string own = home + ".cache/OndrelTG";
  if (MakePrivateFolder(own)) return own + "/";
  return {};
}

struct SingleInstance::Request {
  QSocketNotifier* notifier = nullptr;  // a child of the instance
  std::string line;                     // what came so far
  uint64_t serial = 0;                  // the order of acceptance
};

SingleInstance::SingleInstance(std::string baseFolder, QObject* parent) : QObject(parent) {
  if (baseFolder.empty()) baseFolder = UserRuntimeFolder();
  if (baseFolder.empty()) return;
  if (baseFolder.back() != '/') baseFolder += '/';
  const std::string name = baseFolder + "OndrelTG-" + std::to_string(::getuid());
  lockPath_ = name + ".lock";
  socketPath_ = name + ".sock";
}

SingleInstance::~SingleInstance() {
  // The socket goes before the lock, so no later start removes a live one.
  StopListening();
  delete watchdog_;
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool SingleInstance::TryBecomeFirst() {
  if (lockPath_.empty()) {
    qWarning("OndrelTG: no private runtime folder; running without the single-instance check");
    return true;
  }
  if (OwnerOf(lockPath_) == PathOwner::Foreign) {
    qWarning("OndrelTG: %s belongs to another user; running without the single-instance check",
             lockPath_.c_str());
    return true;
  }
  // The kernel drops the lock with its process, however that ends; the file
  // itself stays, and its content does not matter.
  const int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    qWarning("OndrelTG: cannot create %s; running without the single-instance check",
             lockPath_.c_str());
    return true;
  }
  int locked;
  do locked = ::flock(fd, LOCK_EX | LOCK_NB);
  while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const bool taken = errno == EWOULDBLOCK;
    ::close(fd);
    if (taken) return false;
    qWarning("OndrelTG: cannot lock %s; running without the single-instance check",
             lockPath_.c_str());
    return true;
  }
  lockFd_ = fd;
  Listen();
  if (QCoreApplication::instance()) WatchRequests();
  return true;
}

void SingleInstance::Listen() {
  // Holding the lock, whatever of ours is at the socket's name is left over
  // from a killed instance. Something of another user's is not touched.
  switch (OwnerOf(socketPath_)) {
    case PathOwner::Foreign:
      qWarning("OndrelTG: %s belongs to another user; a later start cannot reach this one",
               socketPath_.c_str());
      return;
    case PathOwner::Ours:
      ::unlink(socketPath_.c_str());
      break;
    case PathOwner::Missing:
      break;
  }
  // Made under a passing name, closed to others, then put in place whole.
  const std::string passing = socketPath_ + ".new";
  sockaddr_un addr{};
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  bool ok = fd >= 0 && Address(passing, addr);
  if (ok) {
    ::unlink(passing.c_str());
    ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
         ::chmod(passing.c_str(), 0600) == 0 && ::listen(fd, SOMAXCONN) == 0 &&
         ::rename(passing.c_str(), socketPath_.c_str()) == 0;
    if (!ok) ::unlink(passing.c_str());
  }
  struct stat st {};
  if (ok) ok = ::lstat(socketPath_.c_str(), &st) == 0;
  if (!ok) {
    qWarning("OndrelTG: cannot listen on %s: %s", socketPath_.c_str(), std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return;
  }
  listenFd_ = fd;
  socketInode_ = st.st_ino;
  acceptStalled_ = false;
  if (watching_) {
    acceptNotifier_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
    connect(acceptNotifier_, &QSocketNotifier::activated, this, &SingleInstance::AcceptConnections);
  }
}

void SingleInstance::StopListening() {
  while (!open_.empty()) Drop(open_.begin()->first);
  delete acceptNotifier_;
  if (listenFd_ < 0) return;
  ::close(listenFd_);
  listenFd_ = -1;
  // Only the socket this instance made; a newer one is left alone.
  struct stat st {};
  if (::lstat(socketPath_.c_str(), &st) == 0 && st.st_ino == socketInode_ &&
      st.st_uid == ::getuid())
    ::unlink(socketPath_.c_str());
}

void SingleInstance::WatchRequests() {
  if (watching_ || lockFd_ < 0) return;
  watching_ = true;
  if (listenFd_ >= 0) {
    acceptNotifier_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
    connect(acceptNotifier_, &QSocketNotifier::activated, this, &SingleInstance::AcceptConnections);
    // Requests that came before the loop runs wait in the socket.
  }
  watchdog_ = new QTimer(this);
  watchdog_->setInterval(kRelistenMs);
  connect(watchdog_, &QTimer::timeout, this, &SingleInstance::Relisten);
  watchdog_->start();
}

bool SingleInstance::IsListening() const { return listenFd_ >= 0 && !acceptStalled_; }

void SingleInstance::Relisten() {
  struct stat st {};
  const bool inPlace = listenFd_ >= 0 && ::lstat(socketPath_.c_str(), &st) == 0 &&
                       S_ISSOCK(st.st_mode) && st.st_ino == socketInode_;
  if (inPlace) {
    if (acceptStalled_ && acceptNotifier_) {
      acceptStalled_ = false;
      acceptNotifier_->setEnabled(true);
    }
    return;
  }
  qWarning("OndrelTG: the activation socket is gone; listening again");
  StopListening();
  Listen();
}

void SingleInstance::AcceptConnections() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Nothing can be taken now; the watchdog tries again.
        acceptStalled_ = true;
        acceptNotifier_->setEnabled(false);
      }
      return;
    }
    if (!PeerIsUs(fd)) {
      ::close(fd);
      continue;
    }
    // Full: a new connection takes the place of the one waiting longest,
    // one that has sent nothing first. Peers that hold connections open
    // thus never keep a real start from being heard.
    if (open_.size() >= static_cast<size_t>(kMaxOpenRequests)) DropLongestWaiting();
    auto request = std::make_unique<Request>();
    request->serial = ++accepted_;
    request->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    QSocketNotifier* notifier = request->notifier;
    connect(notifier, &QSocketNotifier::activated, this, [this, fd] { ReadRequest(fd); });
    // A connection that sends nothing is not kept.
    QTimer::singleShot(kRequestTimeoutMs, notifier, [this, fd, notifier] {
      const auto it = open_.find(fd);
      if (it != open_.end() && it->second->notifier == notifier) Drop(fd);
    });
    open_[fd] = std::move(request);
    ReadRequest(fd);  // the request may have come with the connection
  }
}

void SingleInstance::ReadRequest(int fd) {
  const auto it = open_.find(fd);
  if (it == open_.end()) return;
  std::string& got = it->second->line;
  // One request per connection; anything else is dropped.
  for (;;) {
    std::string path;
    size_t more = 0;
    switch (ParseActivationRequest(got, path, more)) {
      case ActivationRequest::Activate:
        Drop(fd);
        emit activationRequested();
        return;
      case ActivationRequest::Open:
        Drop(fd);
        emit openRequested(QByteArray::fromStdString(path));
        return;
      case ActivationRequest::Bad:
        Drop(fd);
        return;
      case ActivationRequest::More:
        break;
    }
    char buffer[1024];
    const ssize_t n = ::recv(fd, buffer, std::min(more, sizeof buffer), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // more to come
    if (n <= 0) break;                                               // closed, or failed
    got.append(buffer, static_cast<size_t>(n));
  }
  Drop(fd);
}

void SingleInstance::DropLongestWaiting() {
  auto oldest = open_.end();
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    if (oldest == open_.end()) {
      oldest = it;
      continue;
    }
    const bool idle = it->second->line.empty(), oldestIdle = oldest->second->line.empty();
    if (idle != oldestIdle ? idle : it->second->serial < oldest->second->serial) oldest = it;
  }
  if (oldest != open_.end()) Drop(oldest->first);
}

void SingleInstance::Drop(int fd) {
  const auto it = open_.find(fd);
  if (it == open_.end()) return;
  // Deleted later: this may run inside the notifier's own signal.
  it->second->notifier->setEnabled(false);
  it->second->notifier->deleteLater();
  open_.erase(it);
  ::close(fd);
}

bool SingleInstance::ActivateFirst(const std::string& path) {
  const std::string request = ActivationRequestFor(path);
  if (request.empty()) return false;
  // Only a socket of ours is trusted, and only when the peer is us too.
  sockaddr_un addr{};
  if (socketPath_.empty() || OwnerOf(socketPath_) != PathOwner::Ours || !Address(socketPath_, addr))
    return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A first instance that hangs does not hold this one for long.
  const timeval limit{kConnectMs / 1000, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  int connected;
  do connected = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  while (connected != 0 && errno == EINTR);
  bool sent = connected == 0 && PeerIsUs(fd);
  size_t done = 0;
  while (sent && done < request.size()) {
    const ssize_t n = ::send(fd, request.data() + done, request.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    sent = n > 0;
    if (sent) done += static_cast<size_t>(n);
  }
  // The request waits in the socket for the first instance to read it.
  ::close(fd);
  return sent;
}

std::string AbsoluteFrom(const std::string& named) {
  if (named.empty() || named.front() == '/') return named;
  std::string cwd(4096, '\0');
  while (!::getcwd(cwd.data(), cwd.size())) {
    if (errno != ERANGE || cwd.size() > kMaxOpenPath * 4) return {};
    cwd.resize(cwd.size() * 2);
  }
  cwd.resize(std::strlen(cwd.c_str()));
  if (cwd.back() != '/') cwd += '/';
  return cwd + named;
}

}  // namespace tg
