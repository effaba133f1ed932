#pragma once
// The object exported at /org/mpris/MediaPlayer2. It carries the two
// interface adaptors; a request runs in its context, so an adaptor answers
// a refused request with an error through it.
#include <QDBusContext>
#include <QObject>

namespace tg {

class MprisObject : public QObject, protected QDBusContext {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Answers the request being handled with the error name (such as
  // "org.freedesktop.DBus.Error.Failed") instead of a reply.
  void Refuse(const char* name, const QString& text) {
    sendErrorReply(QString::fromLatin1(name), text);
  }
};

}  // namespace tg
