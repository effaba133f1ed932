// What shows the playing track: the time label, the status line, the
// window caption and the application title; and the error box.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

#include "engine/engine.h"
#include "engine/format_min_sec.h"
#include "engine/status_line.h"
#include "platform/path_words.h"
#include "platform/text_codec.h"

namespace tg {

void Engine::ShowPlayingStatus() {
  const int32_t count = state.TrackList.Count();
  if (count < 2) {
    SetStatusText(QStringLiteral("再生しています"));
    return;
  }
  QString suffix;
  if (state.PutMusicNo == 1) {
    const int32_t n = state.RandomMode != 0 ? state.ShufflePos + 1 : state.CurrentIndex + 1;
    suffix = QStringLiteral(" (%1/%2)").arg(n).arg(count);
  }
  const std::string folder = ParentFolder(CurrentTrack());
  std::string place = folder;
  if (state.FolderDisplayType != 1) {
    place = LastComponent(folder);
    if (place.empty()) place = "/";  // a track in the root
  }
  SetStatusText(DisplayText(place) + QStringLiteral("を再生中") + suffix);
}

void Engine::ReadTrackTitle() {
  const std::string path = CurrentTrack();
  state.CurrentTitle = hooks.ReadTitle ? hooks.ReadTitle(path) : ExtractFileName(path);
  ApplyWindowCaption();
}

void Engine::ApplyWindowCaption() {
  const std::string shown =
      state.TitleStyle == 1 ? state.CurrentTitle : ExtractFileName(CurrentTrack());
  ui.Window->setWindowTitle(DisplayText(shown) + QStringLiteral(" - OndrelTG"));
}

void Engine::SetApplicationTitle(const QString& title) {
  ui.Window->setProperty("ApplicationTitle", title);
  ui.Window->setWindowIconText(title);
}

QString Engine::ApplicationTitle() const {
  return ui.Window->property("ApplicationTitle").toString();
}

void Engine::SetStatusText(const QString& text) { ui.StatusBar1->SetSimpleText(text); }

void Engine::ShowTime(int32_t positionMs, int32_t lengthMs) {
  ui.TimeLabel->setText(
      QString::fromStdString(FormatMinSec(positionMs) + "/" + FormatMinSec(lengthMs)));
}

void Engine::ShowError(const std::string& text) {
  if (hooks.ShowError) {
    hooks.ShowError(text);
    return;
  }
  if (QWidget* w =
          QApplication::activeModalWidget() ? QApplication::activeModalWidget() : ui.Window) {
    if (w->isVisible() && w->isEnabled()) {
      w->raise();
      w->activateWindow();
    }
  }
  QMessageBox::critical(ui.Window, kProductName, DisplayText(text));
}

}  // namespace tg
