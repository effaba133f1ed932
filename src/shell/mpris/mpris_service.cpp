/*
 * Brings the player onto the session bus in a fixed order: connect, build the object and its
 * adaptors, register the object, claim the name, then hook up the callbacks. A step that fails
 * prints one line and ends the attempt, with serving_ still false and no callbacks set. Once
 * serving, changes told by controls_ leave as D-Bus signals, while incoming calls reach it through
 * the adaptors.
 */
#include "shell/mpris/mpris_service.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTimer>
#include <cstdio>

#include "shell/form1.h"
#include "shell/mpris/media_commands.h"
#include "shell/mpris/mpris_object.h"
#include "shell/mpris/player_adaptor.h"
#include "shell/mpris/root_adaptor.h"
#include "shell/mpris/session_bus.h"

namespace tg {

namespace {

const QString kConnectionName = QStringLiteral("OndrelTG-mpris");

void SayOff(const QString& why) {
  std::fprintf(stderr, "OndrelTG: %s; media keys and the desktop's player controls are off\n",
               why.toLocal8Bit().constData());
}

}  // namespace

MprisService::MprisService(TForm1& form) : controls_(form.engine(), FormCommands(form)) {
  // With this as context, the shot is dropped if the service is destroyed before the loop runs.
  QTimer::singleShot(0, this, &MprisService::Connect);
}

MprisService::~MprisService() {
  if (!bus_) return;
  if (serving_) bus_->unregisterService(QString::fromLatin1(kMprisService));
  bus_->unregisterObject(QString::fromLatin1(kMprisPath));
  // Qt closes a named connection only when the last QDBusConnection referring to it is gone, so
  // the handle goes before disconnectFromBus.
  bus_.reset();
  QDBusConnection::disconnectFromBus(kConnectionName);
}

void MprisService::Connect() {
  const QString address = SessionBusAddress();
  if (address.isEmpty()) {
    SayOff(QStringLiteral("no session bus"));
    return;
  }
  bus_ = QDBusConnection::connectToBus(address, kConnectionName);
  if (!bus_->isConnected()) {
    SayOff(QStringLiteral("the session bus cannot be reached (") + bus_->lastError().message() +
           QLatin1Char(')'));
    return;
  }
  object_ = new MprisObject(this);
  // The adaptor is a child of object_, which deletes it, so its pointer need not be kept.
  new RootAdaptor(object_, controls_);
  player_ = new PlayerAdaptor(object_, controls_);
  if (!bus_->registerObject(QString::fromLatin1(kMprisPath), object_,
                            QDBusConnection::ExportAdaptors)) {
    SayOff(QStringLiteral("the object ") + QString::fromLatin1(kMprisPath) +
           QStringLiteral(" cannot be put on the session bus"));
    return;
  }
  // Claimed after the object is registered, so a client that sees the name appear finds the object
  // already there.
  if (!bus_->registerService(QString::fromLatin1(kMprisService))) {
    SayOff(QStringLiteral("the name ") + QString::fromLatin1(kMprisService) +
           QStringLiteral(" is taken on the session bus"));
    bus_->unregisterObject(QString::fromLatin1(kMprisPath));
    return;
  }
  serving_ = true;
  controls_.onPropertiesChanged = [this](const QVariantMap& changed) {
    SendPropertiesChanged(changed);
  };
  controls_.onSeeked = [this](qlonglong position) { emit player_->Seeked(position); };
  controls_.StartReporting();
}

void MprisService::SendPropertiesChanged(const QVariantMap& changed) {
  QDBusMessage signal = QDBusMessage::createSignal(
      QString::fromLatin1(kMprisPath), QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("PropertiesChanged"));
  // The empty third argument is the list of invalidated properties: each changed property travels
  // with its new value.
  signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
  bus_->send(signal);
}

}  // namespace tg
