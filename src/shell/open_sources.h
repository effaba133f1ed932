#pragma once
// The ways of naming what to play: the folder browser (FolderBtn, Folder1),
// the open-file dialog (FileBtn, Open1) and drops on the main window. Each
// ends in one LoadPlayList(folder, name).
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "shell/outside_requests.h"

class QMainWindow;

namespace tg {

class PlayListBuilder;
struct PlayerState;

// The open-file dialog's filters. Qt reads the patterns from the last
// parentheses (separated by blanks); only the text before them is shown.
QStringList OpenDialogFilters();

class OpenSources : public QObject {
 public:
  OpenSources(QMainWindow* window, PlayerState& state,
              std::function<void(const std::string&, const std::string&)> loadPlayList);

  void Folder1Click();
  void Open1Click();
  // The requests from outside the window, drops among them.
  OutsideRequests& Requests() { return *requests_; }

  // The dropped paths, first one used; ignored while a list is built. A
  // soundfont (.sf2, .sf3) is offered for MIDI (OfferSoundFont) instead of
  // being opened. True when a list was opened.
  bool WMDropFiles(const std::vector<std::string>& paths);

  std::string InitDir;        // plBrowseFolder1's folder, for the run only
  std::string OpenDialogDir;  // OpenDialog1's initial folder

  // Where the dialogs start: the folder of the open list, else that of the
  // history's newest entry (the folder opened last), else chosenBefore (the
  // dialog's own folder of this run); the first that exists, with a
  // trailing "/". Empty when none does: the dialogs then start at home.
  std::string StartFolder(const std::string& chosenBefore) const;

  // The dialogs, given the folder to start in (the browser's without its
  // trailing "/"); empty text for a cancel. Replaceable in tests.
  std::function<std::string(const std::string& initDir)> BrowseFolder;
  std::function<std::string(const std::string& initDir)> BrowseFile;
  // Brings the main window to the front before a dropped item is opened.
  std::function<void()> BringMainToFront;
  // A dropped soundfont: asks whether to use it for MIDI. Default: nothing.
  std::function<void(const std::string& path)> OfferSoundFont;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMainWindow* window_;
  PlayerState& state_;
  std::function<void(const std::string&, const std::string&)> load_;
  OutsideRequests* requests_;  // a child
};

}  // namespace tg
