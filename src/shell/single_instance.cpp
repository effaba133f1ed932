#include "shell/single_instance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QtDebug>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tg {
namespace {

constexpr char kActivate[] = "ACTIVATE\n";
constexpr qint64 kMaxRequest = 64;
constexpr int kConnectMs = 2000;

QString ToQt(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// The user id at the other end of a connected local socket.
bool PeerIsUs(qintptr fd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return len == sizeof cred && cred.uid == ::getuid();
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
  if (server_) server_->close();
  lock_.reset();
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
  lock_ = std::make_unique<QLockFile>(ToQt(lockPath_));
  // Stale only when its process is gone, however old the file is.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) {
    Listen();
    return true;
  }
  const QLockFile::LockError error = lock_->error();
  lock_.reset();
  if (error == QLockFile::LockFailedError) return false;
  qWarning("OndrelTG: cannot create %s; running without the single-instance check",
           lockPath_.c_str());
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
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  server_->setMaxPendingConnections(kMaxOpenRequests);
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
  if (!server_->listen(ToQt(socketPath_))) {
    qWarning("OndrelTG: cannot listen on %s: %s", socketPath_.c_str(),
             qPrintable(server_->errorString()));
    delete server_;
    server_ = nullptr;
    return;
  }
  // Qt closes a server (and removes its socket) when an accept fails, for
  // instance with no descriptors left; it is then started again.
  if (!watchdog_) {
    watchdog_ = new QTimer(this);
    watchdog_->setInterval(kRelistenMs);
    connect(watchdog_, &QTimer::timeout, this, &SingleInstance::Relisten);
    watchdog_->start();
  }
}

bool SingleInstance::IsListening() const { return server_ && server_->isListening(); }

void SingleInstance::Relisten() {
  if (!server_ || server_->isListening()) return;
  qWarning("OndrelTG: the activation socket stopped; listening again");
  delete server_;
  server_ = nullptr;
  Listen();
}

void SingleInstance::AcceptConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (!PeerIsUs(socket->socketDescriptor()) || open_ >= kMaxOpenRequests) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    ++open_;
    connect(socket, &QObject::destroyed, this, [this] { --open_; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A connection that sends nothing is not kept.
    QTimer::singleShot(kRequestTimeoutMs, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
    ReadRequest(socket);  // the request may have come with the connection
  }
}

void SingleInstance::ReadRequest(QLocalSocket* socket) {
  // One short line per connection; anything else is dropped.
  if (!socket->canReadLine()) {
    if (socket->bytesAvailable() >= kMaxRequest) {
      socket->abort();
      socket->deleteLater();
    }
    return;
  }
  const QByteArray line = socket->readLine(kMaxRequest);
  socket->abort();
  socket->deleteLater();
  if (line == kActivate) emit activationRequested();
}

bool SingleInstance::ActivateFirst() {
  // Only a socket of ours is trusted, and only when the peer is us too.
  if (socketPath_.empty() || OwnerOf(socketPath_) != PathOwner::Ours) return false;
  QLocalSocket socket;
  socket.connectToServer(ToQt(socketPath_));
  if (!socket.waitForConnected(kConnectMs)) return false;
  if (!PeerIsUs(socket.socketDescriptor())) {
    socket.abort();
    return false;
  }
  const qint64 size = sizeof kActivate - 1;
  bool sent = socket.write(kActivate, size) == size;
  while (sent && socket.bytesToWrite() > 0) sent = socket.waitForBytesWritten(kConnectMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kConnectMs);
  return sent;
}

}  // namespace tg
