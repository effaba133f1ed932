#pragma once
// One running instance per user. The first start takes a lock file in the
// user's runtime folder and listens on a user-only local socket beside it;
// a later start finds the lock taken, asks the first instance over the
// socket to restore and raise its window, and ends.
//
//   tg::SingleInstance instance;            // after the QApplication
//   if (!instance.TryBecomeFirst()) { instance.ActivateFirst(); return 0; }
//   connect(&instance, &tg::SingleInstance::activationRequested, ...);
#include <QObject>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;
class QLockFile;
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
  // left by a dead process is taken over) and, when it can, listens for
  // activation requests. Also true when no lock can be made at all, so the
  // program still runs. False when another live instance holds the lock.
  bool TryBecomeFirst();

  // For a later start: sends the activation request to the first instance.
  // False when no trustworthy first instance answers; either way the caller
  // simply ends.
  bool ActivateFirst();

  // While first: true when activation requests can arrive.
  bool IsListening() const;

  const std::string& LockPath() const { return lockPath_; }
  const std::string& SocketPath() const { return socketPath_; }

 signals:
  // A later start asked for the window to be restored and raised.
  void activationRequested();

 private:
  void Listen();
  // The server stopped (it may close itself when the process runs out of
  // descriptors): listen again.
  void Relisten();
  void AcceptConnections();
  void ReadRequest(QLocalSocket* socket);

  std::string lockPath_;
  std::string socketPath_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
  int open_ = 0;  // connections being read
  QTimer* watchdog_ = nullptr;
};

// At most this many connections are read at once; more are closed at once.
inline constexpr int kMaxOpenRequests = 8;
// A connection that has not sent its line by then is closed.
inline constexpr int kRequestTimeoutMs = 2000;
// How often a server that stopped is looked for.
inline constexpr int kRelistenMs = 3000;

}  // namespace tg
