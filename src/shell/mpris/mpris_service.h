#pragma once
// The player on the user's session bus as org.mpris.MediaPlayer2.OndrelTG,
// object /org/mpris/MediaPlayer2, so media keys, the desktop's sound menu
// and playerctl drive it. Made after the main window and gone before it:
//
//   TForm1 form;  ...  form.show();
//   tg::MprisService mpris(form);
//
// It goes on the bus only once the message loop runs (a zero-time single
// shot), so the window comes up first. With no session bus, or the name
// taken, it says so once on standard error and the player runs as before.
#include <QDBusConnection>
#include <QObject>
#include <memory>
#include <optional>

#include "shell/mpris/media_controls.h"

class TForm1;

namespace tg {

class MprisObject;
class PlayerAdaptor;

inline constexpr const char* kMprisService = "org.mpris.MediaPlayer2.OndrelTG";
inline constexpr const char* kMprisPath = "/org/mpris/MediaPlayer2";

class MprisService : public QObject {
 public:
  explicit MprisService(TForm1& form);
  ~MprisService() override;

  MediaControls& controls() { return controls_; }
  // True once the name is held on the bus.
  bool IsServing() const { return serving_; }

 private:
  void Connect();
  void SendPropertiesChanged(const QVariantMap& changed);

  MediaControls controls_;
  std::optional<QDBusConnection> bus_;
  MprisObject* object_ = nullptr;
  PlayerAdaptor* player_ = nullptr;
  bool serving_ = false;
};

}  // namespace tg
