#include "shell/open_sources.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "engine/player_state.h"
#include "platform/file_system.h"
#include "platform/path_words.h"
#include "platform/text_codec.h"

namespace tg {

namespace {

// A pattern that matches ext in any letter case: "*.[mM][iI][dD]".
QString AnyCase(const char* ext) {
  QString pattern = QStringLiteral("*.");
  for (const char* c = ext; *c; ++c) {
    const QChar ch = QLatin1Char(*c);
    pattern += QLatin1Char('[') + ch.toLower() + ch.toUpper() + QLatin1Char(']');
  }
  return pattern;
}

QString Filter(const char* shown, std::initializer_list<const char*> exts) {
  QStringList patterns;
  for (const char* e : exts) patterns << AnyCase(e);
  return QString::fromUtf8(shown) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
         QLatin1Char(')');
}

std::string PathOf(const QString& shown) { return QFile::encodeName(shown).toStdString(); }

}  // namespace

QStringList OpenDialogFilters() {
  return {Filter("全ての演奏ファイル(*.mid;*.midi;*.mp3;*.rmi;*.wav)",
                 {"mid", "midi", "mp3", "rmi", "wav"}),
          Filter("MIDIファイル(*.mid;*.midi;*.rmi)", {"mid", "midi", "rmi"}),
          Filter("MP3ファイル(*.mp3)", {"mp3"}), Filter("WAVEファイル(*.wav)", {"wav"})};
}

OpenSources::OpenSources(QMainWindow* window, PlayerState& state,
                         std::function<void(const std::string&, const std::string&)> loadPlayList)
    : QObject(window), window_(window), state_(state), load_(std::move(loadPlayList)) {
  BrowseFolder = [this](const std::string& initDir) {
    QFileDialog dialog(window_);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (initDir.size() >= 2)
      dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(initDir)));
    dialog.adjustSize();
    if (QScreen* screen = window_->screen()) {
      const QRect s = screen->geometry();
      dialog.move(s.x() + (s.width() - dialog.width()) / 2,
                  s.y() + (s.height() - dialog.height()) / 2);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return std::string();
    return PathOf(dialog.selectedFiles().first());
  };
  BrowseFile = [this](const std::string& initDir) {
    QFileDialog dialog(window_);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(OpenDialogFilters());
    if (!initDir.empty())
      dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(initDir)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return std::string();
    return PathOf(dialog.selectedFiles().first());
  };
  BringMainToFront = [this] {
    if (window_->isMinimized()) window_->showNormal();
    window_->raise();
    window_->activateWindow();
  };
  window_->setAcceptDrops(true);
  window_->installEventFilter(this);
}

void OpenSources::Folder1Click() {
  const std::string chosen = BrowseFolder ? BrowseFolder(InitDir) : std::string();
  if (chosen.empty()) return;
  InitDir = chosen;
  std::string folder = chosen;
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  load_(IncludeTrailingPathDelimiter(folder), "");
}

void OpenSources::Open1Click() {
  const std::string chosen = BrowseFile ? BrowseFile(OpenDialogDir) : std::string();
  if (chosen.empty()) return;
  const std::string folder = ExtractFilePath(chosen);
  OpenDialogDir = folder;
  load_(folder, ExtractFileName(chosen));
}

bool OpenSources::WMDropFiles(const std::vector<std::string>& paths) {
  if (state_.Building) return false;
  if (paths.empty() || paths.front().empty()) return false;
  const std::string& path = paths.front();
  if (BringMainToFront) BringMainToFront();
  if (DirectoryExists(path)) {
    load_(IncludeTrailingPathDelimiter(path), "");
  } else {
    const std::string folder = ExtractFilePath(path);
    OpenDialogDir = folder;
    load_(folder, ExtractFileName(path));
  }
  return true;
}

bool OpenSources::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      auto* drag = static_cast<QDropEvent*>(event);
      if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      std::vector<std::string> paths;
      for (const QUrl& url : drop->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(PathOf(url.toLocalFile()));
      drop->acceptProposedAction();
      // Opened once the drop has ended, so the dragging program is not
      // kept waiting while the list is built.
      QTimer::singleShot(0, this, [this, paths] { WMDropFiles(paths); });
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tg
