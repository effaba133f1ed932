/*
 * Turns a chosen folder, a chosen file or a dropped item into a call of load_ with a folder and a
 * file name, the name being empty for a whole folder. The dialogs and the raising of the window go
 * through function members that the constructor fills and callers may replace. Drops reach an
 * event filter on the main window, which only collects the paths and posts them to requests_;
 * WMDropFiles runs later and checks the state as it is then.
 */
#include "shell/open_sources.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QUrl>

#include "engine/player_state.h"
#include "engine/sound_font_setting.h"
#include "platform/file_system.h"
#include "platform/file_url.h"
#include "platform/path_words.h"
#include "shell/file_dialog.h"
#include "shell/folder_listing.h"

namespace tg {

namespace {

// A pattern that matches ext in any letter case: "*.[mM][iI][dD]".
QString AnyCase(const char* ext) {
  QString pattern = QStringLiteral("*.");
  for (const char* c = ext; *c; ++c) {
    const QChar ch = QLatin1Char(*c);
    // A digit has no cases and is simply doubled: "mp3" gives "*.[mM][pP][33]", which still
    // matches.
    pattern += QLatin1Char('[') + ch.toLower() + ch.toUpper() + QLatin1Char(']');
  }
  return pattern;
}

}  // namespace

QStringList OpenDialogFilters() {
  QStringList filters;
  for (const NameFilter& f : MusicFileFilters()) {
    QStringList patterns;
    for (const std::string& ext : f.exts) patterns << AnyCase(ext.c_str());
    filters << f.shown + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

OpenSources::OpenSources(QMainWindow* window, PlayerState& state,
                         std::function<void(const std::string&, const std::string&)> loadPlayList)
    : QObject(window),
      window_(window),
      state_(state),
      load_(std::move(loadPlayList)),
      requests_(new OutsideRequests(state, this)) {
  BrowseFolder = [this](const std::string& initDir) { return ChooseFolder(window_, initDir); };
  BrowseFile = [this](const std::string& initDir) { return ChooseFile(window_, initDir); };
  BringMainToFront = [this] {
    // Raising alone would leave a minimized window minimized.
    if (window_->isMinimized()) window_->showNormal();
    window_->raise();
    window_->activateWindow();
  };
  window_->setAcceptDrops(true);
  window_->installEventFilter(this);
}

std::string OpenSources::StartFolder(const std::string& chosenBefore) const {
  // Only the first entry of each list is tried; when its folder is gone, the search moves on to
  // the next list.
  for (const StringList* list : {&state_.TrackList, &state_.HistoryList})
    if (!list->Empty())
      if (const std::string folder = ExtractFilePath((*list)[0]); DirectoryExists(folder))
        return folder;
  if (chosenBefore.empty() || !DirectoryExists(chosenBefore)) return {};
  return IncludeTrailingPathDelimiter(chosenBefore);
}

void OpenSources::Folder1Click() {
  // The browser shows the folder selected in its parent.
  std::string start = StartFolder(InitDir);
  // "/music/" becomes "/music", while the root "/" and an empty start stay as they are.
  if (start.size() > 1) start.pop_back();
  const std::string chosen = BrowseFolder ? BrowseFolder(start) : std::string();
  if (chosen.empty()) return;
  // Set only after the cancel check, so a cancel keeps the folder remembered before.
  InitDir = chosen;
  std::string folder = chosen;
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  load_(IncludeTrailingPathDelimiter(folder), "");
}

void OpenSources::Open1Click() {
  const std::string chosen = BrowseFile ? BrowseFile(StartFolder(OpenDialogDir)) : std::string();
  if (chosen.empty()) return;
  const std::string folder = ExtractFilePath(chosen);
  OpenDialogDir = folder;
  load_(folder, ExtractFileName(chosen));
}

bool OpenSources::WMDropFiles(const std::vector<std::string>& paths) {
  // Drops come through the idle queue, but this method is public and can also be called directly
  // during a build.
  if (state_.Building) return false;
  if (paths.empty() || paths.front().empty()) return false;
  const std::string& path = paths.front();
  // Only a folder or a regular file can make a list: a device, FIFO or
  // socket is left alone, and so is what plays now.
  if (FileExists(path) && !RegularFileExists(path)) return false;
  if (BringMainToFront) BringMainToFront();
  // A folder named like a soundfont is still opened as a folder. An offered soundfont returns
  // false, since no list was opened.
  if (IsSoundFontFileName(path) && !DirectoryExists(path)) {
    if (OfferSoundFont) OfferSoundFont(path);
    return false;
  }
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
      // Drag enter and drag move events both derive from QDropEvent, so one cast serves both.
      auto* drag = static_cast<QDropEvent*>(event);
      if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      // The list's own bytes: a name that is not UTF-8 keeps its bytes.
      const QMimeData* mime = drop->mimeData();
      std::vector<std::string> paths =
          PathsFromUriList(mime->data(QStringLiteral("text/uri-list")));
      // The decoded URLs are used only when the raw list gave no path; those without a local path
      // are skipped.
      if (paths.empty())
        for (const QUrl& url : mime->urls())
          if (std::string path = PathFromFileUrl(url); !path.empty())
            paths.push_back(std::move(path));
      // Accepted even when no path was found: WMDropFiles then gets an empty list and returns at
      // once.
      drop->acceptProposedAction();
      // Opened once the drop has ended, so the dragging program is not
      // kept waiting while the list is built, and never inside a command.
      requests_->Post([this, paths] { WMDropFiles(paths); });
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tg
