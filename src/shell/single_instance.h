#pragma once
// One running instance per user. The first start takes a lock file in the
// user's runtime folder and listens on a user-only Unix socket beside it; a
// later start finds the lock taken, asks the first instance over the socket
// to restore and raise its window (or to open the folder or file it was
// given), and ends. One request per connection: "ACTIVATE\n", or
// "OPEN <length>\n" and that many bytes of an absolute path. The check needs no Qt
// application, so a later start never loads the window system.
//
//   tg::SingleInstance instance;            // before the QApplication
//   if (!instance.TryBecomeFirst()) { instance.ActivateFirst(); return 0; }
//   QApplication app(...);
//   instance.WatchRequests();               // once the application exists
//   connect(&instance, &tg::SingleInstance::activationRequested, ...);
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "shell/activation_request.h"

class QSocketNotifier;
class QTimer;

namespace tg {

// Who owns the thing at `path` (the link itself, never its target).
enum class PathOwner { Missing, Ours, Foreign };
PathOwner OwnerOf(const std::string& path);

// The per-user folder for the lock and the socket, the first that is a real
// folder (no link) of ours closed to others (mode 0700):
// $XDG_RUNTIME_DIR; else <tmpRoot>OndrelTG-<uid>, created so (someone else
// may have made it first); else <home>.cache/OndrelTG/, created so. Empty
// when none can be had. home defaults to $HOME with a trailing "/".
std::string UserRuntimeFolder(const std::string& tmpRoot = "/tmp/", std::string home = {});

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // `baseFolder` (with or without a trailing "/") replaces the user's
  // runtime folder; tests pass a temporary folder.
  explicit SingleInstance(std::string baseFolder = {}, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process is the first instance: it holds the lock (a lock
  // is held only as long as its process lives) and, when it can, listens for
  // activation requests. Also true when no lock can be made at all, so the
  // program still runs. False when another live instance holds the lock.
  // When a Qt application exists, requests are watched for at once.
  bool TryBecomeFirst();

  // While first: starts answering requests in the thread's event loop (they
  // wait in the socket until then). Needs the Qt application; repeated
  // calls do nothing.
  void WatchRequests();

  // For a later start: sends the activation request to the first instance,
  // or with a path (absolute, at most kMaxOpenPath bytes) the request to
  // open it. False when no trustworthy first instance answers or the path
  // cannot be sent; either way the caller simply ends.
  bool ActivateFirst(const std::string& path = {});

  // While first: true when activation requests can arrive.
  bool IsListening() const;

  const std::string& LockPath() const { return lockPath_; }
  const std::string& SocketPath() const { return socketPath_; }

 signals:
  // A later start asked for the window to be restored and raised.
  void activationRequested();
  // A later start named a folder or file (an absolute path, bytes).
  void openRequested(const QByteArray& path);

 private:
  struct Request;

  void Listen();
  void StopListening();
  // Looks every few seconds that the socket still is ours and accepting;
  // listens again when it is not.
  void Relisten();
  void AcceptConnections();
  void ReadRequest(int fd);
  void DropLongestWaiting();
  void Drop(int fd);

  std::string lockPath_;
  std::string socketPath_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  unsigned long socketInode_ = 0;  // of the socket file made by Listen
  bool watching_ = false;
  bool acceptStalled_ = false;  // out of descriptors: paused until the watchdog
  QPointer<QSocketNotifier> acceptNotifier_;
  QPointer<QTimer> watchdog_;
  std::map<int, std::unique_ptr<Request>> open_;  // connections being read
  uint64_t accepted_ = 0;
};

// At most this many connections are read at once; a new one takes the place
// of the one waiting longest.
inline constexpr int kMaxOpenRequests = 8;
// A connection that has not sent its request by then is closed.
inline constexpr int kRequestTimeoutMs = 2000;
// How often a socket that stopped is looked for.
inline constexpr int kRelistenMs = 3000;

// named made absolute against the current folder (as it is, when it is
// absolute or empty; empty when the current folder cannot be had).
std::string AbsoluteFrom(const std::string& named);

}  // namespace tg
