#include "playlist/play_list_builder.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <optional>
#include <vector>

#include "engine/flag_scope.h"
#include "engine/format_min_sec.h"
#include "engine/mci_commands.h"
#include "engine/track_bar.h"
#include "platform/file_system.h"
#include "platform/ini_store.h"
#include "platform/path_words.h"
#include "platform/stamp_prefetch.h"
#include "platform/text_codec.h"
#include "playlist/play_time_cache.h"
#include "shell/escape_key.h"
#include "shell/track_menu_view.h"

namespace tg {

namespace {

// Tracks whose length did not need the device let messages run only at
// every 20th index.
constexpr int kPumpEvery = 20;

bool AskQuit(QWidget* parent) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("確認"),
                  QString::fromUtf8(kQuitQuestion).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                  QMessageBox::NoButton, parent);
  QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

}  // namespace

MenuBreak BreakKindOf(const std::string& listBreak) {
  if (listBreak == "Break") return MenuBreak::Break;
  if (listBreak == "BarBreak") return MenuBreak::BarBreak;
  return MenuBreak::None;
}

MenuBreak BreakOfItem(int index, MenuBreak kind, int32_t every) {
  if (kind == MenuBreak::None || index == 0 || every == -1 || every == 0) return MenuBreak::None;
  return index % every == 0 ? kind : MenuBreak::None;
}

bool IsTrackExtension(const std::string& extension) {
  const std::string ext = AsciiUpper(extension);
  return ext == ".MID" || ext == ".MIDI" || ext == ".RMI" || ext == ".MP3" || ext == ".WAV";
}

PlayListBuilder::PlayListBuilder(Engine& engine) : engine_(engine) {
  menuView_ = new TrackMenuView(engine.ui.List1);
  ConfirmQuit = [this] { return AskQuit(engine_.ui.Window); };
  IsEscapeDown = [] { return IsEscapeKeyDown(); };
  IsEscapeKeyDown();  // starts following the key now
  Terminate = [] {
    // Also ends a message loop that has not started yet (a build run from
    // the command line before the window's loop).
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
  };
}

PlayListBuilder::~PlayListBuilder() { delete menuView_; }

void PlayListBuilder::SetControlsEnabled(bool enabled) {
  for (QMenu* m : {controls.File1, controls.List1, controls.P1, controls.History1, controls.Help1})
    if (m) m->setEnabled(enabled);
  for (QToolButton* b :
       {controls.FolderBtn, controls.FileBtn, controls.RepeatBtn, controls.RandomBtn})
    if (b) b->setEnabled(enabled);
}

void PlayListBuilder::StopOnUnopenedTrack(const std::string& path) {
  PlayerState& st = engine_.state;
  engine_.ShowError(path + kCannotOpenSuffix);
  engine_.Close1Click();
  // Close1Click leaves everything when the old track could not be closed;
  // the partial list must go all the same.
  if (!st.TrackList.Empty()) {
    menuView_->Hide();
    engine_.ui.List1->clear();
    st.TrackList.Clear();
    st.LengthList.Clear();
  }
  st.Building = false;
  SetControlsEnabled(true);
}

void PlayListBuilder::LoadPlayList(const std::string& folder, const std::string& fileName) {
  Engine& e = engine_;
  PlayerState& st = e.state;

  e.ProcessMessages();
  e.Close1Click();
  e.SetStatusText({});
  if (folder.empty()) return;

  // A device that could not be closed leaves the old items; they must go
  // so that no two items share a name.
  menuView_->Hide();
  e.ui.List1->clear();
  st.TrackList.Clear();
  st.TrackList.SetSorted(true);
  st.LengthList.Clear();
  st.LengthList.SetSorted(false);

  const bool selectNamed = st.SelectNamedFile == 1;
  std::string namedPath;
  std::string name = fileName;
  if (selectNamed) {
    namedPath = folder + fileName;
    name.clear();
  }

  IniStore ini(e.SettingsPath());
  const int32_t useCache = ReadUseTimeCache(ini);
  MenuBreak breakKind = BreakKindOf(ini.ReadIniString(kIniSection, "ListBreak", "None"));
  const int32_t breakEvery = ini.ReadIniInteger(kIniSection, "ListBreakLine", -1);
  if (breakEvery == -1) breakKind = MenuBreak::None;

  if (!name.empty()) {
    st.TrackList.Add(folder + name);
  } else {
    std::vector<DirEntry> entries;
    ListFolder(folder, entries);
    std::vector<std::string> tracks;
    tracks.reserve(entries.size());
    for (const DirEntry& entry : entries) {
      if (entry.kind == EntryKind::Directory) continue;
      if (IsTrackExtension(ExtractFileExt(entry.name))) tracks.push_back(folder + entry.name);
    }
    st.TrackList.AddStrings(std::move(tracks));
  }
  if (st.TrackList.Empty()) {
    e.ShowError(kNoTracksError);
    return;
  }

  SetControlsEnabled(false);
  PlayTimeCache& cache = cache_;
  if (useCache == 1) {
    cache.Load(st.CacheDir);
  } else {
    cache.Clear();
  }
  // The tracks' stamps, taken alongside for the look-ups.
  std::optional<StampPrefetch> stamps;
  if (useCache == 1 && cache.Count() > 0) stamps.emplace(folder, st.TrackList.Items());

  {
    FlagScope building(st.Building);  // cleared also when an error escapes
    bool postpone = false;
    QString statusText;
    const int count = st.TrackList.Count();
    const QString progress = QString::fromUtf8(kReadingCaption);
    for (int i = 0; i < count; ++i) {
      e.ui.Window->setWindowTitle(progress + QString::number(i + 1) + QLatin1Char('/') +
                                  QString::number(count));
      e.SetStatusText(statusText);
      const std::string path = st.TrackList[i];

      std::string length;
      bool fromCache = false;
      bool postponed = false;
      int remembered = -1;
      if (useCache == 1) {
        const PlayTimeCache::LookUpResult found = cache.LookUp(path, [&stamps, &path, i] {
          return stamps ? stamps->At(static_cast<size_t>(i)) : FileAgeDos(path);
        });
        if (found.found == PlayTimeCache::Found::Usable) {
          length = found.lengthText;
          fromCache = true;
          if (i % kPumpEvery == 0) e.ProcessMessages();
        } else if (found.found == PlayTimeCache::Found::Remembered) {
          remembered = found.index;
        }
      }

      if (!fromCache) {
        if (st.AfterTimeRead == 1) {
          postpone = true;
        } else if (IsEscapeDown && IsEscapeDown()) {
          postpone = true;
          statusText.clear();
        }
        if (postpone) {
          length = "-1";
          postponed = true;
          if (i % kPumpEvery == 0) e.ProcessMessages();
        } else {
          length = MeasureFile(e.port(), path);
          statusText = QString::fromUtf8(kEscapeHint);
          e.ProcessMessages();
          if (st.CloseRequested == 1) {
            if (ConfirmQuit && ConfirmQuit()) {
              st.Building = false;
              if (Terminate) Terminate();
              return;
            }
            st.CloseRequested = 0;
          }
        }
      }

      // A reply that is no length cannot be shown or played either: it is
      // taken as a file that cannot be opened.
      int32_t ms = -1;
      if (length.empty() || (!postponed && (!ParseLength(length, ms) || ms < 0))) {
        StopOnUnopenedTrack(path);
        return;
      }

      st.LengthList.Add(length);
      QString caption = DisplayText(ExtractFileName(path));
      if (!postponed) caption += QStringLiteral("　") + QString::fromStdString(FormatMinSec(ms));
      QAction* item = e.AddPlayFileItem(i, caption);
      // Only breaking items carry the property (an absent one reads as 0).
      if (const MenuBreak brk = BreakOfItem(i, breakKind, breakEvery); brk != MenuBreak::None)
        item->setProperty("Break", static_cast<int>(brk));

      if (useCache == 1 && !fromCache) {
        cache.Bookkeep(path, remembered, length);
      }
    }

    e.SetStatusText({});
    // Files that already hold what saving would write are left alone (a
    // save costs three flushes to disk).
    if (useCache == 1 && !cache.MatchesFiles()) cache.Save(st.CacheDir);
  }

  st.CurrentIndex = 0;
  if (selectNamed) {
    int index = 0;
    if (st.TrackList.Find(namedPath, index)) st.CurrentIndex = index;
    st.SelectNamedFile = 0;
  }
  if (st.RandomMode == 1) {
    e.MakeShuffleOrder();
    if (!st.ShuffleOrder.empty()) st.CurrentIndex = st.ShuffleOrder[st.ShufflePos];
  }

  e.ReadTrackTitle();
  e.SetApplicationTitle(DisplayText(ExtractFileName(st.TrackList[st.CurrentIndex])) +
                        QStringLiteral(" - OndrelTG"));

  // The items are divided into columns only when some item breaks.
  const int64_t rows = breakEvery < 0 ? -int64_t{breakEvery} : int64_t{breakEvery};
  if (breakKind != MenuBreak::None && rows > 0 && rows < st.TrackList.Count())
    menuView_->ShowColumns(static_cast<int>(rows), breakKind == MenuBreak::BarBreak);

  e.ui.PlayBtn->setEnabled(true);
  e.ui.PlayMenu->setEnabled(true);
  e.ui.Property1->setEnabled(true);
  e.ui.TrackBar1->setEnabled(true);
  e.ui.Close1->setEnabled(true);
  SetControlsEnabled(true);

  if (RecordHistoryFolder) RecordHistoryFolder(folder);
  e.StartCurrentTrack();
}

}  // namespace tg
