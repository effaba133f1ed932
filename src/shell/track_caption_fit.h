#pragma once
// Track captions that fit the screen. A List1 caption is a file name, or a
// file name followed by "　mm:ss" (a full-width space and the length). One
// wider than the widest item the screen can show has its name elided in
// the middle; the time stays whole, so every item still shows its length.
#include <QFontMetrics>
#include <QString>

class QMenu;

namespace tg {

class TrackCaptionFit {
 public:
  // The room of an item of menu: its screen's available width less the
  // menu's frame and the item's check and margins, in menu's font.
  explicit TrackCaptionFit(const QMenu* menu);
  // The room given directly (for tests).
  TrackCaptionFit(const QFontMetrics& metrics, int room);

  // The caption as it fits (still unescaped: "&" is one character here).
  QString Fit(const QString& caption) const;
  int Room() const { return room_; }

 private:
  QFontMetrics metrics_;
  int room_;
  int surelyFits_;  // captions of at most this many characters need no measuring
};

}  // namespace tg
