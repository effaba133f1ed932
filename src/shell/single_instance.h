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

namespace tg {

// Who owns the thing at `path` (the link itself, never its target).
enum class PathOwner { Missing, Ours, Foreign };
PathOwner OwnerOf(const std::string& path);

// The per-user folder for the lock and the socket: $XDG_RUNTIME_DIR when it
// is a folder of ours, else <tmpRoot>OndrelTG-<uid>, created with mode 0700
// and accepted only when it is a real folder (no link) owned by us. Empty
// when neither can be had.
std::string UserRuntimeFolder(const std::string& tmpRoot = "/tmp/");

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
  void AcceptConnections();
  void ReadRequest(QLocalSocket* socket);

  std::string lockPath_;
  std::string socketPath_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
};

}  // namespace tg
